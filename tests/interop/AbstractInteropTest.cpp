// Abstract interfaces between our client and omniORB's Abstracts server (idl/Abstract.idl), in
// GIOP 1.1 and 1.2: an object reference (the peer's own, and one we made from a corbaloc), a
// value, and the nil form, each sent to the peer (which says what it received and echoes it) and
// received from it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbObject.h"
#include "orb/core/cOrbRequest.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/OneIdValue.h"
#include "orb/types/cOrbAbstractBase.h"
#include "tests/interop/EchoServerProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestValue.h"

namespace zembra::interop {
namespace {

// AbstractTest::Box, our side: a value that supports the abstract interface Shape.
class Box : public OneIdValue, public cOrbAbstractBase {
public:
    static constexpr std::string_view kRepositoryId = "IDL:AbstractTest/Box:1.0";
    explicit Box(int32_t width = 0, int32_t height = 0) : OneIdValue(kRepositoryId), w(width), h(height) {}
    int32_t w, h;

    std::string_view className() const override { return "Box"; }
    bool isObjRef() override { return false; }
    void initByRead(cOrbStream& in) override {
        w = in.readLong();
        h = in.readLong();
    }
    void writeMe(cOrbStream& out) override {
        out.writeLong(w);
        out.writeLong(h);
    }
};

class AbstractInterop : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        orb->init("", "127.0.0.1", "0", 258, "", "", dir.file("orb.log"), 4, false);
        orb->registerValueFactory(std::string(Box::kRepositoryId), std::make_shared<testing::TestFactoryOf<Box>>());
        ref = orb->stringToObject(server.ior())->getObjRef();
    }
    void TearDown() override {
        ref->releaseMe();
        orb->shutdown(false);
    }

    // A call on the Abstracts object; its reply stream, positioned at the result.
    std::shared_ptr<cOrbStream> call(const std::string& op, const std::function<void(cOrbStream&)>& args = {}) {
        auto request = ref->Request(op, false);
        if (args) args(*request->InArg());
        request->invokeReqst(false);
        return request->OutRes();
    }
    // The result of op, an abstract interface; the reply must end with it.
    std::shared_ptr<cOrbAbstractBase> shapeOf(const std::string& op, const std::function<void(cOrbStream&)>& args,
                                              const std::shared_ptr<cOrbValueBase>& expected = nullptr) {
        auto out = call(op, args);
        auto shape = out->readAbstract(expected);
        EXPECT_EQ(out->Available(), 0) << op << ": octets left after the result";
        return shape;
    }
    std::shared_ptr<cOrbAbstractBase> echo(const std::shared_ptr<cOrbAbstractBase>& s,
                                           const std::shared_ptr<cOrbValueBase>& expected = nullptr) {
        return shapeOf("echoShape", [&](cOrbStream& in) { in.writeAbstract(s); }, expected);
    }
    // What the peer made of s.
    std::string describe(const std::shared_ptr<cOrbAbstractBase>& s) {
        return call("describe", [&](cOrbStream& in) { in.writeAbstract(s); })->readString();
    }
    // The peer's Thing answers id() with 7.
    int32_t thingId(const std::shared_ptr<cOrbAbstractBase>& s) {
        auto obj = std::dynamic_pointer_cast<cOrbObject>(s);
        if (!obj) return -1;
        auto request = obj->getObjRef()->Request("id", false);
        request->invokeReqst(false);
        return request->OutRes()->readLong();
    }
    // The peer takes thing for its own Thing, and echoes it as a reference that answers.
    void expectThingBothWays(const std::shared_ptr<cOrbAbstractBase>& thing) {
        EXPECT_EQ(describe(thing), "object thing");
        auto back = echo(thing);
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->isObjRef());
        EXPECT_EQ(thingId(back), 7);
    }
    std::string corbaloc(const std::string& key) const {
        return "corbaloc::" + GetParam() + "@127.0.0.1:" + std::to_string(server.port()) + "/" + key;
    }

    EchoServerProcess server{ZEMBRA_OMNI_ABSTRACT_SERVER,
                             {"--port", "0", "--key", "Abstracts", "--giop", GetParam()},
                             GetParam()};
    testing::TempDir dir;
    std::shared_ptr<cOrbImpl> orb = std::make_shared<cOrbImpl>();
    std::shared_ptr<cOrbObjRef> ref;
};

TEST_P(AbstractInterop, ObjectReferenceFromThePeer) {
    auto thing = shapeOf("makeThing", {});
    ASSERT_TRUE(thing);
    EXPECT_TRUE(thing->isObjRef());
    EXPECT_EQ(thingId(thing), 7);
    expectThingBothWays(thing);
}

// A reference that never came from the peer: made here from a URL, it carries no type id.
TEST_P(AbstractInterop, ObjectReferenceMadeHere) {
    auto made = std::dynamic_pointer_cast<cOrbAbstractBase>(orb->stringToObject(corbaloc("Thing"))->getObjRef());
    ASSERT_TRUE(made);
    expectThingBothWays(made);
}

TEST_P(AbstractInterop, ValueFromThePeer) {
    auto box = std::dynamic_pointer_cast<Box>(shapeOf("makeBox", [](cOrbStream& in) {
        in.writeLong(5);
        in.writeLong(-6);
    }));
    ASSERT_TRUE(box) << "made by the registered factory";
    EXPECT_FALSE(box->isObjRef());
    EXPECT_EQ(box->w, 5);
    EXPECT_EQ(box->h, -6);
}

TEST_P(AbstractInterop, ValueToThePeerAndBack) {
    auto sent = std::make_shared<Box>(3, 4);
    EXPECT_EQ(describe(sent), "value 3x4");
    auto back = std::dynamic_pointer_cast<Box>(echo(sent));
    ASSERT_TRUE(back);
    EXPECT_NE(back, sent) << "a new instance from the factory";
    EXPECT_EQ(back->w, 3);
    EXPECT_EQ(back->h, 4);
    // With an instance expected, that one takes the state.
    auto expected = std::make_shared<Box>();
    EXPECT_EQ(echo(sent, expected), expected);
    EXPECT_EQ(expected->w, 3);
    EXPECT_EQ(expected->h, 4);
}

// We send nil as FALSE and the null value; omniORB sends it as TRUE and a nil reference.
TEST_P(AbstractInterop, NilBothWays) {
    EXPECT_EQ(describe(nullptr), "nil");
    EXPECT_EQ(echo(nullptr), nullptr);
    EXPECT_EQ(shapeOf("nullShape", {}), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Giop, AbstractInterop, ::testing::Values("1.1", "1.2"),
                         [](const auto& info) { return "Giop" + info.param.substr(0, 1) + info.param.substr(2); });

}  // namespace
}  // namespace zembra::interop
