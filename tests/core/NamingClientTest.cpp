// The naming client against a naming context and a bootstrap object served by the same ORB: the
// body of "resolve" and "get" as the servant receives it, the replies it gives back, and the
// naming bootstrap's second try at the key INIT.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/mZembraNaming.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"
#include "tests/core/ObjectUrlTesting.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/NamingIds.h"
#include "tests/support/OrbTesting.h"
#include "tests/support/ServingOrb.h"
#include "tests/support/SystemExceptionRecord.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;
using zembra::platform::ErrorRecord;

namespace {

// The status by which a handler marks its output as a user exception; 1 is USER_EXCEPTION in GIOP,
// and 0 is a normal reply.
constexpr int32_t kUserException = 1;

// Every octet of a request's arguments.
Octets rest(cOrbStream& in) {
    // The octets are taken raw, padding included, so the expected bodies must hold the padding
    // too. Without arguments the result is empty.
    Octets out(static_cast<size_t>(in.Available()));
    in.readOctets(out, static_cast<int32_t>(out.size()));
    return out;
}

// How the context answers "resolve".
using Answer = std::function<int32_t(cOrbStream& out)>;

class NamingClient : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook looks up answer at each request, so a test can replace it later without
        // touching the servant. The request is recorded first and is therefore on record even when
        // the answer is an exception.
        context->onExecute = [this](const std::string& op, cOrbStream& in, cOrbStream& out) {
            received.push_back({op, rest(in)});
            return answer(out);
        };
    }
    void TearDown() override { EXPECT_EQ(mZembra::errStackDepth(), 0); }

    // No leading colon: the callers put corbaloc::, corbaname:: or :1.2@ before it. The port is
    // asked of the ORB that is listening.
    std::string address() const { return "127.0.0.1:" + orb->listenPoint().sPort; }
    std::string corbaname(const std::string& keyAndName) const {
        return "corbaname::" + address() + keyAndName;
    }
    std::shared_ptr<cOrbObjRef> contextRef() const { return context->ObjRef(); }

    struct Received {
        std::string operation;
        Octets arguments;
    };

    // Must stay ahead of the next two members: orb is a reference into serving and context is
    // connected through it, and members are initialised in the order they are declared.
    ServingOrb serving;
    const std::shared_ptr<cOrbImpl>& orb = serving.orb;
    std::shared_ptr<TestServant> context = serving.connected("Ctx", {kNamingContextId});
    std::vector<Received> received;
    // By default the context resolves every name to itself.
    Answer answer = [this](cOrbStream& out) {
        out.writeObject(contextRef());
        return 0;
    };
};

// --- resolve ---

struct BodyCase {
    std::string name;
    Octets arguments;
};

// A slash parts the components and a dot parts the id from the kind, so a/b.c gives the pairs a,
// empty and b, c. The empty name still gives one component with both strings empty. A backslash
// takes away the meaning of the next character: x\.y.z is the id x.y with the kind z.
const BodyCase kBodies[] = {
    {"a/b.c", countedStrings(2, {"a", "", "b", "c"})},
    {"", countedStrings(1, {"", ""})},
    {"x\\.y.z/a\\\\/b", countedStrings(3, {"x.y", "z", "a\\", "", "b", ""})},
};

TEST_F(NamingClient, SendsTheNameAndReadsTheObject) {
    for (const BodyCase& c : kBodies) {
        SCOPED_TRACE(c.name);
        received.clear();
        std::shared_ptr<cOrbObject> obj = mZembra::nameContextResolveName(contextRef(), c.name);
        ASSERT_TRUE(obj);
        EXPECT_EQ(obj->getObjRef()->objectKey(), "Ctx");
        EXPECT_EQ(obj->getId(), kNamingContextId);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].operation, "resolve");
        EXPECT_EQ(received[0].arguments, c.arguments);
    }
}

struct ExceptionCase {
    const char* name;
    // self is handed in because the table is built before the fixture's context exists;
    // CannotProceed needs a context to write.
    std::function<void(cOrbStream& out, const std::shared_ptr<cOrbObjRef>& self)> write;
    std::string detail;
    bool unknown;  // UNKNOWN minor 1, MAYBE, instead of BAD_PARAM minor 10
};

const ExceptionCase kExceptions[] = {
    {"NotFound",
     [](cOrbStream& out, const auto&) {
         out.writeString(kNotFoundId);
         out.writeUlong(1);
         mZembra::nameServiceNameWrite(out, "b.obj/c");
     },
     "NameNotFound,why=not_context,rest_of_name=b.obj/c", false},
    {"CannotProceed",
     [](cOrbStream& out, const auto& self) {
         out.writeString(kCannotProceedId);
         out.writeObject(self);
         mZembra::nameServiceNameWrite(out, "c");
     },
     "", false},
    {"CannotProceed without context",
     [](cOrbStream& out, const auto&) {
         out.writeString(kCannotProceedId);
         out.writeObject(nullptr);
         mZembra::nameServiceNameWrite(out, "c");
     },
     "CannotProceed,cxt=,rest_of_name=c", false},
    {"InvalidName", [](cOrbStream& out, const auto&) { out.writeString(kInvalidNameId); }, "InvalidName", false},
    {"AlreadyBound",
     [](cOrbStream& out, const auto&) { out.writeString("IDL:omg.org/CosNaming/NamingContext/AlreadyBound:1.0"); },
     "Undefined CORBA User Exception: [IDL:omg.org/CosNaming/NamingContext/AlreadyBound:1.0]", true},
};

TEST_F(NamingClient, TurnsNamingExceptionsIntoErrors) {
    for (const ExceptionCase& c : kExceptions) {
        SCOPED_TRACE(c.name);
        // The hook installed in SetUp calls this from now on. It holds the row by reference, so
        // the request must be made within the same pass of the loop.
        answer = [&](cOrbStream& out) {
            c.write(out, contextRef());
            return kUserException;
        };
        // An empty detail marks the row whose text holds the port, which is known only while the
        // test runs. The context is shown with its version, as :1.2@ and the address.
        const std::string detail =
            c.detail.empty() ? "CannotProceed,cxt=:1.2@" + address() + ",rest_of_name=c" : c.detail;
        const ErrorRecord expected =
            c.unknown ? ErrorRecord{static_cast<int32_t>(0x80042200u), "nameContextResolveName",
                                    "CORBA System Exception: [IDL:omg.org/CORBA/UNKNOWN:1.0] minor code [1][MAYBE], " +
                                        detail}
                      : badParam(10, detail, "nameContextResolveName");
        EXPECT_EQ(raisedBy([&] { mZembra::nameContextResolveName(contextRef(), "a/b"); }), expected);
    }
}

// --- corbaname: and the bootstrap ---

TEST_F(NamingClient, CorbanameResolvesInTheContextOfItsKey) {
    std::shared_ptr<cOrbObject> obj = orb->stringToObject(corbaname("/Ctx#a.ctx%2Fb"));
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->getObjRef()->objectKey(), "Ctx");
    // The narrow asks the context what it is; then the name, its escape decoded, is resolved.
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().operation, "resolve");
    // The escape is decoded before the name is split: a.ctx%2Fb becomes a.ctx/b, so the slash
    // parts two components, a of kind ctx and b without a kind.
    EXPECT_EQ(received.back().arguments, countedStrings(2, {"a", "ctx", "b", ""}));
}

// The argument of "get".
Octets nameServiceArgument() {
    const std::string id = "NameService";
    // A CORBA string: the length 12 counts the 11 letters and the zero octet that ends them.
    return cat({bigEndianLong(12), Octets(id.begin(), id.end()), {0}});
}

// Without an object under NameService nor a bootstrap object, the reference's own failure is
// what the caller learns.
TEST_F(NamingClient, UnknownNameServiceWithoutBootstrapObject) {
    // The URL leads back to this ORB under a key no servant is connected to, so the request made
    // for it comes back as UNKNOWN_OBJECT.
    orb->registerInitRefStr("NameService", "corbaloc::" + address() + "/NameService");
    auto e = raisedBy([&] { orb->resolveInitialReferences("NameService"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, static_cast<int32_t>(0x80040219u));
    EXPECT_EQ(e->Description, "CORBA System Exception: [IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0] minor code [1][NO], "
                              "UNKNOWN_OBJECT");
    EXPECT_TRUE(e->Source.starts_with("Orb.resolveInitialReferences:str2NmCtxRef:")) << e->Source;
    EXPECT_TRUE(received.empty());
}

class Bootstrap : public NamingClient {
protected:
    void SetUp() override {
        // The override replaces the base version; without this call the context would have no
        // handler.
        NamingClient::SetUp();
        init->onExecute = [this](const std::string& op, cOrbStream& in, cOrbStream& out) {
            initReceived.push_back({op, rest(in)});
            out.writeObject(initAnswersNil ? nullptr : contextRef());
            return 0;
        };
    }
    std::shared_ptr<TestServant> init = serving.connected("INIT", {"IDL:omg.org/CORBA/InitialReferences:1.0"});
    std::vector<Received> initReceived;
    bool initAnswersNil = false;
};

struct BootstrapCase {
    const char* name;
    std::string url;  // ADDR stands for the ORB's own address, IOR for an IOR of its key NameService
    bool resolves;
    bool initAsked;
    // GoogleTest finds this through the argument's type and then shows a failing case by its name
    // rather than by its raw bytes.
    friend void PrintTo(const BootstrapCase& c, std::ostream* os) { *os << c.name; }
};

// INIT is asked when three things meet: the URL is a corbaloc one, its key is NameService in just
// this case, and the ORB does not know that key. Ctx is known, Other and nameservice are different
// keys, and the IOR row has the right key but is no corbaloc URL.
const BootstrapCase kBootstrapCases[] = {
    {"NameService unknown", "corbaloc::ADDR/NameService", true, true},
    {"iiop with version", "corbaloc:iiop:1.0@ADDR/NameService", true, true},
    {"context found at once", "corbaloc::ADDR/Ctx", true, false},
    {"another key", "corbaloc::ADDR/Other", false, false},
    {"key in other case", "corbaloc::ADDR/nameservice", false, false},
    {"no corbaloc URL", "IOR", false, false},
};

class BootstrapCases : public Bootstrap, public ::testing::WithParamInterface<BootstrapCase> {};

TEST_P(BootstrapCases, AsksInitOnlyForAnUnknownCorbalocNameService) {
    const BootstrapCase& c = GetParam();
    std::string url = c.url;
    if (url == "IOR") {
        auto ref = std::make_shared<cOrbObjRef>();
        // The key NameService is as unknown to the ORB as in the first row, so the different
        // result comes from the form of the text alone.
        ref->initByURL(orb, ":1.2@" + address() + "/NameService", "2809", "", 0, 0);
        url = iorTextOf(orb, *ref, "");
    } else {
        // 4 is the length of ADDR. A row other than IOR must contain it, since replace throws
        // out_of_range when find has found nothing.
        url.replace(url.find("ADDR"), 4, address());
    }
    orb->registerInitRefStr("NameService", url);

    if (c.resolves) {
        std::shared_ptr<cOrbObject> root = orb->resolveInitialReferences("NameService");
        ASSERT_TRUE(root);
        EXPECT_EQ(root->getObjRef()->objectKey(), "Ctx");
        EXPECT_EQ(root->getId(), kNamingContextId);
    } else {
        auto e = raisedBy([&] { orb->resolveInitialReferences("NameService"); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Number, static_cast<int32_t>(0x80040219u)) << e->Description;
    }
    if (c.initAsked) {
        ASSERT_EQ(initReceived.size(), 1u);
        EXPECT_EQ(initReceived[0].operation, "get");
        EXPECT_EQ(initReceived[0].arguments, nameServiceArgument());
    } else {
        EXPECT_TRUE(initReceived.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Urls, BootstrapCases, ::testing::ValuesIn(kBootstrapCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest wants names of letters, digits and underscores, so the
                             // blanks go: another key becomes anotherkey. The names must still
                             // differ from one another afterwards.
                             std::erase(n, ' ');
                             return n;
                         });

TEST_F(Bootstrap, CorbanameTakesTheSameWay) {
    // Without a key the URL means NameService, which is unknown here; INIT supplies the context,
    // and x is then resolved in it.
    EXPECT_EQ(orb->stringToObject(corbaname("#x"))->getObjRef()->objectKey(), "Ctx");
    EXPECT_EQ(initReceived.size(), 1u);
    EXPECT_EQ(received.back().arguments, countedStrings(1, {"x", ""}));
    // A key of its own is no naming service's root: INIT is not asked.
    EXPECT_TRUE(raisedBy([&] { orb->stringToObject(corbaname("/Other#x")); }));
    EXPECT_EQ(initReceived.size(), 1u);
}

// When the answer of INIT is no naming context either, the caller learns the first failure.
TEST_F(Bootstrap, FailedBootstrapGivesTheFirstFailure) {
    // INIT then replies without an error but with a nil reference, so the OBJECT_NOT_EXIST
    // expected below can come only from the request made before it.
    initAnswersNil = true;
    auto e = raisedBy([&] { orb->stringToObject(corbaname("#x")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Description, "CORBA System Exception: [IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0] minor code [1][NO], "
                              "UNKNOWN_OBJECT");
    EXPECT_TRUE(e->Source.starts_with("stringToObject:urlCorbaname:str2NmCtxRef:")) << e->Source;
    EXPECT_EQ(initReceived.size(), 1u);
}

// The bootstrap request on its own: "get" without user exceptions declared.
TEST_F(Bootstrap, GetDeclaresNoUserExceptions) {
    init->onExecute = [](const std::string&, cOrbStream&, cOrbStream& out) {
        out.writeString(kNotFoundId);
        // resolve turns this id into BAD_PARAM. get declares no exceptions, so here the same id
        // becomes UNKNOWN with minor code 0 and the id in its text.
        return kUserException;
    };
    EXPECT_EQ(raisedBy([&] { mZembra::sunInitGetNameService(init->ObjRef()); }),
              (ErrorRecord{static_cast<int32_t>(0x80042200u), "sunInitGetNameService",
                           "CORBA System Exception: [IDL:omg.org/CORBA/UNKNOWN:1.0] minor code [0][MAYBE], Unknown "
                           "USER_EXCEPTION [" + kNotFoundId + "] received"}));
}

}  // namespace
