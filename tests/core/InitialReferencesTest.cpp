// Initial references that resolve without a remote call: the table of ids and its errors, URL
// entries and ORBDefaultInitRef, registered objects, the NameService rules, and rir: references
// that lead back to themselves.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbObject.h"
#include "orb/foundation/cOrbInvalidName.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/types/c_StringSeq.h"
#include "tests/core/ObjectUrlTesting.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/NamingIds.h"
#include "tests/support/OrbTesting.h"
#include "tests/support/SystemExceptionRecord.h"

using namespace zembra;
using namespace zembra::testing;
using zembra::platform::ErrorRecord;

namespace {

// An application object that is no object reference: it holds no ORB, so registering it makes
// no cycle.
class AppObject : public cOrbObject {
public:
    std::string_view className() const override { return "AppObject"; }
    bool setObjRef(const std::shared_ptr<cOrbObjRef>&, bool) override { return true; }
    // No reference to give: for this object corbaloc:rir: ends in errTypeMismatch, while a plain
    // lookup by id hands the object back unchanged.
    std::shared_ptr<cOrbObjRef> getObjRef() override { return nullptr; }
    std::string getId() override { return "IDL:App/Object:1.0"; }
};

// Reads the items from index 0 to Length() - 1, so comparing the result with a list checks the
// order of the ids as well as their presence. An empty sequence gives an empty vector.
std::vector<std::string> idsOf(c_StringSeq& seq) {
    std::vector<std::string> ids;
    for (int32_t i = 0; i < seq.Length(); ++i) ids.push_back(seq.Item(i));
    return ids;
}

ErrorRecord invalidName(const std::string& detail) {
    return {mZembra::kUserExNumber, "Orb.registerInitialReference",
            "CORBA User Exception: [IDL:omg.org/CORBA/ORB/InvalidName:1.0], cOrbInvalidName, " + detail};
}

class InitialReferences : public ::testing::Test {
protected:
    // Has to run before a test uses the ORB, since the default and the first entries are given
    // here. The second argument holds entries of the form id=URL, separated by blanks; an empty
    // text means none.
    void init(const std::string& defaultInitRef, const std::string& initRefs) {
        orb->init("", "127.0.0.1", "0", 258, defaultInitRef, initRefs, "", 0, false);
    }
    void TearDown() override { orb->shutdown(false); }

    // The reference an id resolves to; fails the test when it is none.
    std::shared_ptr<cOrbObjRef> resolved(const std::string& id) {
        // The cast gives null both for a null result and for an object that is no cOrbObjRef.
        // EXPECT_TRUE records the failure but goes on, so a caller must check the pointer before
        // using it.
        auto ref = std::dynamic_pointer_cast<cOrbObjRef>(orb->resolveInitialReferences(id));
        EXPECT_TRUE(ref) << id;
        return ref;
    }

    std::shared_ptr<cOrbImpl> orb = std::make_shared<cOrbImpl>();
};

// --- The table ---

TEST_F(InitialReferences, ListsTheIdsInRegistrationOrder) {
    init("", "A=corbaloc::h:1/a b=corbaloc::h:1/b");
    orb->registerInitRefStr("MyService", "corbaloc::h:2/m");
    orb->registerInitialReference("Obj", std::make_shared<AppObject>());
    // The ids from the init text come first, then the two registered later. Sorting by character
    // code would have put b last, after Obj, so the expected list shows that registration order
    // counts, whichever of the three ways an id came in.
    auto ids = orb->listInitialServices();
    EXPECT_EQ(ids->Length(), 4);
    EXPECT_EQ(idsOf(*ids), (std::vector<std::string>{"A", "b", "MyService", "Obj"}));
}

TEST_F(InitialReferences, NothingRegisteredListsNothing) {
    init("corbaloc::h:1", "");
    auto ids = orb->listInitialServices();
    EXPECT_EQ(ids->Length(), 0);
    EXPECT_TRUE(raisedBy([&] { ids->Item(0); })) << "an empty list has no storage";
}

struct RegistrationCase {
    const char* name;
    std::function<void(cOrbImpl&)> call;
    ErrorRecord error;
    bool userException;
};

// Each runs after MyService was registered as text and Obj as an object.
const RegistrationCase kRefusedRegistrations[] = {
    {"empty id", [](cOrbImpl& o) { o.registerInitRefStr("", "x"); },
     badParam(0, "InitRefId is empty", "registerInitRefStr"), false},
    {"empty id before empty text", [](cOrbImpl& o) { o.registerInitRefStr("", ""); },
     badParam(0, "InitRefId is empty", "registerInitRefStr"), false},
    {"empty text", [](cOrbImpl& o) { o.registerInitRefStr("X", ""); },
     badParam(0, "InitRef is empty", "registerInitRefStr"), false},
    {"text under a taken id", [](cOrbImpl& o) { o.registerInitRefStr("myservice", "corbaloc::h:3/x"); },
     badParam(0, "Id myservice already registered", "registerInitRefStr"), false},
    {"text under an object's id", [](cOrbImpl& o) { o.registerInitRefStr("OBJ", "corbaloc::h:3/x"); },
     badParam(0, "Id OBJ already registered", "registerInitRefStr"), false},
    {"object under an empty id", [](cOrbImpl& o) { o.registerInitialReference("", nullptr); },
     invalidName("Id is empty"), true},
    {"null object", [](cOrbImpl& o) { o.registerInitialReference("X", nullptr); },
     badParam(24, "Obj parameter is null", "Orb.registerInitialReference"), false},
    {"object under a taken id", [](cOrbImpl& o) { o.registerInitialReference("MYSERVICE", std::make_shared<AppObject>()); },
     invalidName("Id MYSERVICE already registered"), true},
};

TEST_F(InitialReferences, RefusesRegistrations) {
    init("", "");
    orb->registerInitRefStr("MyService", "corbaloc::h:2/m");
    orb->registerInitialReference("Obj", std::make_shared<AppObject>());
    // Two rows break two rules at once and so fix the order of the checks: an empty id is reported
    // before an empty text and before a null object. The rows share one ORB, so a refusal that
    // changed the table could upset a later row.
    for (const RegistrationCase& c : kRefusedRegistrations) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(raisedBy([&] { c.call(*orb); }), c.error);
        auto pending = std::dynamic_pointer_cast<cOrbInvalidName>(mZembra::takeUserException());
        EXPECT_EQ(pending != nullptr, c.userException);
    }
    // X was refused once as text and once as an object, and it is not listed: a refused
    // registration leaves no entry behind.
    EXPECT_EQ(idsOf(*orb->listInitialServices()), (std::vector<std::string>{"MyService", "Obj"}));
}

// --- Resolution ---

struct ResolvedCase {
    std::string id;
    std::string address;  // IIOPAddress
    // For an id without an entry the default, a slash and the id form the URL: Trader gives
    // corbaloc:iiop:host:2809/Trader, so the key is Trader. The empty id leaves nothing after the
    // slash and so an empty key.
    std::string key;
};

// With ORBDefaultInitRef corbaloc:iiop:host:2809 and the entries of the test below.
const ResolvedCase kResolved[] = {
    {"Trader", ":host:2809", "Trader"},
    {"Svc", ":h:1", "k"},
    {"sVC", ":h:1", "k"},
    // The lookup ignores case, the NameService rule does not: no naming bootstrap here, whose
    // narrow would have asked the unreachable host.
    {"nameservice", ":h:5", "NS"},
    {"Chain", ":h:1", "k"},
    {"", ":host:2809", ""},
};

TEST_F(InitialReferences, ResolvesUrlsAndTheDefault) {
    init("corbaloc:iiop:host:2809", "Svc=corbaloc::h:1/k Chain=corbaloc:rir:/Svc NameService=corbaloc::h:5/NS");
    for (const ResolvedCase& c : kResolved) {
        SCOPED_TRACE("id \"" + c.id + "\"");
        std::shared_ptr<cOrbObjRef> ref = resolved(c.id);
        if (!ref) continue;
        EXPECT_EQ(ref->IIOPAddress(), c.address);
        EXPECT_EQ(ref->objectKey(), c.key);
        EXPECT_EQ(ref->TypeId(), "");
    }
    // Resolved anew each time.
    EXPECT_NE(resolved("Svc"), resolved("Svc"));
    EXPECT_EQ(orb->stringToObject("corbaloc:rir:/Svc")->getObjRef()->objectKey(), "k");
}

// A NameService reference that names the naming context's type passes the narrow without a call.
TEST_F(InitialReferences, NameServiceOfTheContextTypeNeedsNoCall) {
    init("", "");
    auto typed = std::make_shared<cOrbObjRef>();
    // A narrow that had to call host h would fail here. The type id is still empty in this
    // reference and comes in with the IOR text below.
    typed->initByURL(orb, ":h:5/NS", "2809", "", 0, 0);
    orb->registerInitRefStr("NameService", iorTextOf(orb, *typed, kNamingContextId));
    std::shared_ptr<cOrbObjRef> ref = resolved("NameService");
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->TypeId(), kNamingContextId);
    EXPECT_EQ(ref->IIOPAddress(), ":h:5");
    EXPECT_EQ(ref->objectKey(), "NS");
}

TEST_F(InitialReferences, RegisteredObjectsComeBackAsTheyAre) {
    // With a default set, an object that was not found would come back as a corbaloc reference,
    // and the pointer comparisons below would notice.
    init("corbaloc:iiop:host:2809", "");
    auto app = std::make_shared<AppObject>();
    auto naming = std::make_shared<AppObject>();
    orb->registerInitialReference("App", app);
    orb->registerInitialReference("NameService", naming);
    // Ids of registered objects are matched without regard to case as well: App is found under
    // app.
    EXPECT_EQ(orb->resolveInitialReferences("app"), app);
    // Not narrowed: it is no reference at all.
    EXPECT_EQ(orb->resolveInitialReferences("NameService"), naming);
    // corbaloc:rir: wants a reference.
    EXPECT_EQ(raisedBy([&] { orb->stringToObject("corbaloc:rir:/App"); }),
              platformError(platform::errTypeMismatch, "stringToObject:urlCorbaloc"));
}

TEST_F(InitialReferences, WithoutADefaultAnUnknownIdIsNoUrl) {
    init("", "");
    // The empty default, a slash and X make /X, which stringToObject refuses because it starts
    // with no schema it knows.
    EXPECT_EQ(raisedBy([&] { orb->resolveInitialReferences("X"); }),
              badParam(7, "Unknown URL schema name: /X", "Orb.resolveInitialReferences:stringToObject"));
}

// --- rir: references that lead back to themselves ---

struct LoopCase {
    const char* name;
    std::string defaultInitRef;
    std::string initRefs;
    std::string url;  // resolved with stringToObject
    // The id of the lookup that goes too deep. With two entries A is lookup 1 and B lookup 2, so
    // the odd ones are A; the first one deeper than 8 is the ninth, and the error names A.
    std::string namedId;
};

// A default of corbaloc:rir: turns an unknown X into corbaloc:rir:/X, the URL it started from. The
// last row gets there from corbaname:, which looks up NameService when the URL has no key.
const LoopCase kLoops[] = {
    {"default of rir:", "corbaloc:rir:", "", "corbaloc:rir:/X", "X"},
    {"entry naming itself", "", "X=corbaloc:rir:/X", "corbaloc:rir:/X", "X"},
    {"two entries", "", "A=corbaloc:rir:/B B=corbaloc:rir:/A", "corbaloc:rir:/A", "A"},
    {"NameService naming itself", "", "NameService=corbaloc:rir:/NameService", "corbaloc:rir:/NameService",
     "NameService"},
    {"corbaname through a default of rir:", "corbaloc:rir:", "", "corbaname:rir:#a", "NameService"},
};

TEST_F(InitialReferences, RefusesRirLoops) {
    for (const LoopCase& c : kLoops) {
        SCOPED_TRACE(c.name);
        orb = std::make_shared<cOrbImpl>();
        init(c.defaultInitRef, c.initRefs.empty() ? "Good=corbaloc::h:1/g" : c.initRefs + " Good=corbaloc::h:1/g");
        auto e = raisedBy([&] { orb->stringToObject(c.url); });
        ASSERT_TRUE(e);
        const ErrorRecord expected =
            badParam(0, "Initial reference " + c.namedId + " nests rir: references deeper than 8", "");
        // The source is not compared as a whole, since it spells out the path through the nested
        // calls; one passage through resolveInitialReferences is enough.
        EXPECT_EQ(e->Number, expected.Number);
        EXPECT_EQ(e->Description, expected.Description);
        EXPECT_NE(e->Source.find("urlCorbaloc:Orb.resolveInitialReferences:"), std::string::npos) << e->Source;
        // The count of nested references is back at zero.
        EXPECT_EQ(orb->stringToObject("corbaloc:rir:/Good")->getObjRef()->objectKey(), "g");
        // TearDown shuts the last ORB down once more, so a second shutdown has to be harmless. If
        // an ASSERT leaves the loop early, TearDown is what ends the current ORB.
        orb->shutdown(false);
    }
}

}  // namespace
