// Our naming client against omniORB: names bound in omniNames with nameclt, resolved through
// corbaname URLs and the NameService initial reference, the naming exceptions omniNames raises,
// and a naming context that omniORB publishes only through the bootstrap object INIT. Every
// process a test starts is stopped by its pid when the test ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbObject.h"
#include "orb/core/cOrbRequest.h"
#include "orb/core/mZembraNaming.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"
#include "tests/interop/OmniBootstrapNaming.h"
#include "tests/interop/OmniEchoServer.h"
#include "tests/interop/OmniNameService.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/NamingIds.h"
#include "tests/support/SystemExceptionRecord.h"

namespace zembra::interop {
namespace {

using testing::kNamingContextId;
using testing::raisedBy;
using testing::sysExNo;

// Our ORB on loopback, destroyed at the end, which drops its initial references and connections.
class OurOrb {
public:
    explicit OurOrb(const std::string& defaultInitRef = "", const std::string& initRefs = "") {
        orb->init("", "127.0.0.1", "0", 258, defaultInitRef, initRefs, "", 0, false);
    }
    ~OurOrb() { orb->destroy(); }
    OurOrb(const OurOrb&) = delete;
    OurOrb& operator=(const OurOrb&) = delete;

    std::shared_ptr<cOrbImpl> orb = std::make_shared<cOrbImpl>();
};

// Demo::Echo add(a, b) through our ORB.
int32_t add(cOrbObjRef& echo, int32_t a, int32_t b) {
    std::shared_ptr<cOrbRequest> request = echo.Request("add", false);
    request->InArg()->writeLong(a);
    request->InArg()->writeLong(b);
    request->invokeReqst(false);
    return request->OutRes()->readLong();
}

std::string corbaname(uint16_t port, const std::string& rest) {
    return "corbaname::127.0.0.1:" + std::to_string(port) + rest;
}

std::vector<std::string> operations(const std::vector<std::string>& requests) {
    std::vector<std::string> ops;
    for (const std::string& r : requests) ops.push_back(r.substr(0, r.find(' ')));
    return ops;
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// --- omniNames ---

enum class Way { Corbaname, CorbanameRir, InitRef, DefaultInitRef };

struct BoundCase {
    const char* name;
    std::string bound;    // as nameclt binds it
    Way way;
    std::string resolve;  // the fragment of a corbaname URL, or the name resolved in the root
    friend void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }
};

const BoundCase kBound[] = {
    {"Corbaname", "a.ctx/b.obj", Way::Corbaname, "a.ctx/b.obj"},
    {"CorbanameEscaped", "a.ctx/b.obj", Way::Corbaname, "a.ctx%2Fb%2Eobj"},
    {"CorbanameRir", "a.ctx/b.obj", Way::CorbanameRir, "a.ctx/b.obj"},
    {"InitRef", "a.ctx/b.obj", Way::InitRef, "a.ctx/b.obj"},
    {"DefaultInitRef", "a.ctx/b.obj", Way::DefaultInitRef, "a.ctx/b.obj"},
    {"EscapesInIds", "dot\\.ted.k/back\\\\slash.obj", Way::Corbaname, "dot\\.ted.k/back\\\\slash.obj"},
    // The id of the context ends in a backslash: the "/" after it separates.
    {"IdEndingInBackslash", "back\\\\/leaf.obj", Way::Corbaname, "back\\\\/leaf.obj"},
    {"EmptyKind", "plain", Way::InitRef, "plain"},
};

class OmniNamesBound : public ::testing::TestWithParam<BoundCase> {};

// The name bound with nameclt resolves to the echo server's reference, which answers a call.
TEST_P(OmniNamesBound, ResolvesTheBoundObject) {
    const BoundCase& c = GetParam();
    OmniNameService names;
    OmniEchoServer echo;
    names.bind(c.bound, echo.ior());

    const std::string rootUrl = names.corbaloc();
    const std::string initRef = c.way == Way::InitRef || c.way == Way::CorbanameRir ? "NameService=" + rootUrl : "";
    const std::string defaultInitRef = c.way == Way::DefaultInitRef ? rootUrl.substr(0, rootUrl.rfind('/')) : "";
    OurOrb ours(defaultInitRef, initRef);

    std::shared_ptr<cOrbObject> obj;
    switch (c.way) {
        case Way::Corbaname: obj = ours.orb->stringToObject(corbaname(names.port(), "#" + c.resolve)); break;
        case Way::CorbanameRir: obj = ours.orb->stringToObject("corbaname:rir:#" + c.resolve); break;
        case Way::InitRef:
        case Way::DefaultInitRef: {
            std::shared_ptr<cOrbObject> root = ours.orb->resolveInitialReferences("NameService");
            ASSERT_TRUE(root);
            EXPECT_EQ(root->getId(), kNamingContextId);
            obj = mZembra::nameContextResolveName(root->getObjRef(), c.resolve);
            break;
        }
    }
    ASSERT_TRUE(obj);
    std::shared_ptr<cOrbObjRef> ref = obj->getObjRef();
    EXPECT_EQ(ref->TypeId(), "IDL:Demo/Echo:1.0");
    EXPECT_EQ(ref->objectKey(), echo.key());
    EXPECT_EQ(ref->IIOPAddress(), ":1.2@127.0.0.1:" + std::to_string(echo.port()));
    EXPECT_EQ(add(*ref, 40, 2), 42);
}

INSTANTIATE_TEST_SUITE_P(Ways, OmniNamesBound, ::testing::ValuesIn(kBound),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::string resolve;
    std::string detail;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

const RefusedCase kRefused[] = {
    {"MissingLeaf", "a.ctx/c.obj", "NameNotFound,why=missing_node,rest_of_name=c.obj"},
    {"MissingFirst", "x/y", "NameNotFound,why=missing_node,rest_of_name=x/y"},
    {"KindDiffers", "a.ctx/b.other", "NameNotFound,why=missing_node,rest_of_name=b.other"},
    {"ObjectIsNoContext", "a.ctx/b.obj/c", "NameNotFound,why=not_context,rest_of_name=b.obj/c"},
    // The empty text is one component with an empty id and kind, which omniNames looks for.
    {"EmptyName", "", "NameNotFound,why=missing_node,rest_of_name="},
    {"EmptyComponent", "a.ctx//b.obj", "NameNotFound,why=missing_node,rest_of_name=/b.obj"},
};

class OmniNamesRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(OmniNamesRefused, RaisesTheNamingException) {
    const RefusedCase& c = GetParam();
    OmniNameService names;
    OmniEchoServer echo;
    names.bind("a.ctx/b.obj", echo.ior());
    OurOrb ours;
    EXPECT_EQ(raisedBy([&] { ours.orb->stringToObject(corbaname(names.port(), "#" + c.resolve)); }),
              sysExNo(0x40201, "BAD_PARAM", 10, c.detail, "stringToObject:urlCorbaname:nameContextResolveName"));
}

INSTANTIATE_TEST_SUITE_P(Names, OmniNamesRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// No stringified name has zero components; a Name of none, sent by hand, is what omniNames
// refuses as invalid.
TEST(OmniNamesTest, ANameOfNoComponentsIsInvalid) {
    OmniNameService names;
    OurOrb ours("", "NameService=" + names.corbaloc());
    std::shared_ptr<cOrbObject> root = ours.orb->resolveInitialReferences("NameService");
    ASSERT_TRUE(root);
    std::shared_ptr<cOrbRequest> request = root->getObjRef()->Request("resolve", false);
    request->InArg()->writeUlong(0);
    ASSERT_TRUE(request->invokeReqst(true));
    EXPECT_EQ(raisedBy([&] { mZembra::readRaiseNamingException(*request->OutRes()); }),
              sysExNo(0x40201, "BAD_PARAM", 10, "InvalidName"));
}

// --- A context behind the bootstrap object ---

TEST(OmniBootstrapTest, InitRefAsksTheBootstrapObject) {
    OmniBootstrapNaming naming;
    OurOrb ours("", "NameService=" + naming.corbaloc("NameService"));
    std::shared_ptr<cOrbObject> root = ours.orb->resolveInitialReferences("NameService");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getId(), kNamingContextId);
    EXPECT_EQ(root->getObjRef()->objectKey(), naming.key());
    EXPECT_EQ(operations(naming.takeRequests()), std::vector<std::string>{"get"});
}

struct BootstrapCase {
    const char* name;
    std::string fragment;
    std::string detail;  // "" when the name resolves; PORT stands for the server's port
    friend void PrintTo(const BootstrapCase& c, std::ostream* os) { *os << c.name; }
};

const BootstrapCase kBootstrapCases[] = {
    {"Resolves", "#x.k/y", ""},
    {"CannotProceed", "#proceed/x.y", "CannotProceed,cxt=:1.2@127.0.0.1:PORT,rest_of_name=x.y"},
    {"CannotProceedWithoutContext", "#proceed-nil/x", "CannotProceed,cxt=,rest_of_name=x"},
};

class OmniBootstrapCorbaname : public ::testing::TestWithParam<BootstrapCase> {};

TEST_P(OmniBootstrapCorbaname, ResolvesInTheAnsweredContext) {
    const BootstrapCase& c = GetParam();
    OmniBootstrapNaming naming;
    OurOrb ours;
    const std::string url = corbaname(naming.port(), c.fragment);
    if (c.detail.empty()) {
        std::shared_ptr<cOrbObject> obj = ours.orb->stringToObject(url);
        ASSERT_TRUE(obj);
        EXPECT_EQ(obj->getObjRef()->objectKey(), naming.key());
    } else {
        std::string detail = c.detail;
        if (size_t at = detail.find("PORT"); at != std::string::npos)
            detail.replace(at, 4, std::to_string(naming.port()));
        EXPECT_EQ(raisedBy([&] { ours.orb->stringToObject(url); }),
                  sysExNo(0x40201, "BAD_PARAM", 10, detail, "stringToObject:urlCorbaname:nameContextResolveName"));
    }
    EXPECT_EQ(operations(naming.takeRequests()), (std::vector<std::string>{"get", "resolve"}));
}

INSTANTIATE_TEST_SUITE_P(Names, OmniBootstrapCorbaname, ::testing::ValuesIn(kBootstrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the key NameService has the bootstrap object asked.
TEST(OmniBootstrapTest, AnotherKeyIsNotRetried) {
    OmniBootstrapNaming naming;
    OurOrb ours;
    auto e = raisedBy([&] { ours.orb->stringToObject(corbaname(naming.port(), "/Other#x")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, static_cast<int32_t>(0x80040219u)) << e->Description;
    EXPECT_FALSE(contains(operations(naming.takeRequests()), "get"));
}

// A server without either object: what the caller learns is the failure at NameService, the
// LocateRequest's answer, not the failure of the bootstrap's "get".
TEST(OmniBootstrapTest, FailingBootstrapGivesTheFirstFailure) {
    OmniEchoServer echo;
    OurOrb ours;
    auto e = raisedBy([&] { ours.orb->stringToObject(corbaname(echo.port(), "#x")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, static_cast<int32_t>(0x80040219u));
    EXPECT_EQ(e->Description, "CORBA System Exception: [IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0] minor code [1][NO], "
                              "UNKNOWN_OBJECT at 127.0.0.1:" + std::to_string(echo.port()));
    EXPECT_TRUE(e->Source.starts_with("stringToObject:urlCorbaname:str2NmCtxRef:")) << e->Source;
}

}  // namespace
}  // namespace zembra::interop
