// Our client and omniORB's Values server (idl/Values.idl): a plain value both ways, one value as
// two arguments (written once, then as an indirection), a value that refers to itself, the null
// value, a truncatable value (chunked, with a list of ids) holding a nested value, and a large
// one.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orb/transport/cOrbStream.h"
#include "orb/types/cOrbValueBase.h"
#include "tests/interop/EchoServerProcess.h"
#include "tests/interop/PeerClient.h"
#include "tests/support/TestValue.h"

namespace zembra::interop {
namespace {

using testing::TestValue;

const std::string kPointId = "IDL:ValueTest/Point:1.0";
const std::string kNodeId = "IDL:ValueTest/Node:1.0";
const std::string kBaseId = "IDL:ValueTest/Base:1.0";
const std::string kDerivedId = "IDL:ValueTest/Derived:1.0";
const std::string kBigId = "IDL:ValueTest/Big:1.0";

class OmniValueServer : public EchoServerProcess {
public:
    OmniValueServer()
        : EchoServerProcess(ZEMBRA_OMNI_VALUE_SERVER, {"--port", "0", "--key", "Values", "--giop", "1.2"}, "1.2") {}
};

// The value classes of idl/Values.idl, our side.
class Point : public TestValue {
public:
    Point() : TestValue({kPointId}) {}
    int32_t x = 0, y = 0;
    void initByRead(cOrbStream& in) override {
        x = in.readLong();
        y = in.readLong();
    }
    void writeMe(cOrbStream& out) override {
        out.writeLong(x);
        out.writeLong(y);
    }
};

class Node : public TestValue {
public:
    Node() : TestValue({kNodeId}) {}
    int32_t id = 0;
    std::shared_ptr<cOrbValueBase> next;
    void initByRead(cOrbStream& in) override {
        id = in.readLong();
        next = in.readValue(std::make_shared<Node>());
    }
    void writeMe(cOrbStream& out) override {
        out.writeLong(id);
        out.writeValue(next);
    }
};

// Truncatable to Base: omniORB sends it chunked with the list of its ids.
class Derived : public TestValue {
public:
    Derived() : TestValue({kDerivedId, kBaseId}) {}
    int32_t n = 0, m = 0;
    std::shared_ptr<Point> p;
    void initByRead(cOrbStream& in) override {
        n = in.readLong();
        p = std::dynamic_pointer_cast<Point>(in.readValue(std::make_shared<Point>()));
        m = in.readLong();
    }
    void writeMe(cOrbStream&) override {}
};

class Big : public TestValue {
public:
    Big() : TestValue({kBigId, kBaseId}) {}
    int32_t n = 0;
    std::vector<int32_t> data;
    void initByRead(cOrbStream& in) override {
        n = in.readLong();
        const int32_t count = in.readUlong();
        ASSERT_GE(count, 0);
        ASSERT_LE(count, 1 << 20);
        data.resize(static_cast<size_t>(count));
        for (int32_t& v : data) v = in.readLong();
    }
    void writeMe(cOrbStream&) override {}
};

class ValueInterop : public ::testing::Test {
protected:
    std::shared_ptr<cOrbStream> call(const std::string& op, const std::function<void(cOrbStream&)>& args) {
        return client.call(op, args);
    }

    OmniValueServer server;
    PeerClient client{server.ior()};
};

TEST_F(ValueInterop, PlainValueBothWays) {
    auto p = std::make_shared<Point>();
    p->x = 3;
    p->y = -4;
    auto back = std::dynamic_pointer_cast<Point>(
        call("echoPoint", [&](cOrbStream& s) { s.writeValue(p); })->readValue(std::make_shared<Point>()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, 3);
    EXPECT_EQ(back->y, -4);
}

TEST_F(ValueInterop, OneValueAsTwoArgumentsArrivesAsOne) {
    auto p = std::make_shared<Point>();
    EXPECT_TRUE(call("samePoint", [&](cOrbStream& s) {
                    s.writeValue(p);
                    s.writeValue(p);
                })->readBoolean());
    EXPECT_FALSE(call("samePoint", [&](cOrbStream& s) {
                     s.writeValue(p);
                     s.writeValue(std::make_shared<Point>());
                 })->readBoolean());
}

TEST_F(ValueInterop, SelfReferringValueComesBackAsACycle) {
    auto n = std::make_shared<Node>();
    n->id = 9;
    n->next = n;
    auto back = std::dynamic_pointer_cast<Node>(
        call("echoNode", [&](cOrbStream& s) { s.writeValue(n); })->readValue(std::make_shared<Node>()));
    n->next.reset();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, 9);
    EXPECT_EQ(back->next, back);
    back->next.reset();
}

TEST_F(ValueInterop, NullValue) {
    EXPECT_EQ(call("nullPoint", [](cOrbStream&) {})->readValue(std::make_shared<Point>()), nullptr);
}

TEST_F(ValueInterop, TruncatableValueWithANestedValue) {
    auto d = std::make_shared<Derived>();
    auto got = call("makeDerived", [](cOrbStream& s) { s.writeLong(10); })->readValue(d);
    EXPECT_EQ(got, d);
    EXPECT_EQ(d->n, 10);
    ASSERT_TRUE(d->p);
    EXPECT_EQ(d->p->x, 11);
    EXPECT_EQ(d->p->y, 12);
    EXPECT_EQ(d->m, 13);
}

// omniORB writes this state as one chunk of 80000 octets (state split over chunks is read from
// octets made here, in the type system's tests).
TEST_F(ValueInterop, LargeTruncatableValue) {
    constexpr int32_t kCount = 20000;
    auto b = std::make_shared<Big>();
    auto out = call("makeBig", [](cOrbStream& s) { s.writeLong(kCount); });
    EXPECT_EQ(out->readValue(b), b);
    EXPECT_EQ(b->n, kCount);
    ASSERT_EQ(b->data.size(), static_cast<size_t>(kCount));
    for (int32_t i = 0; i < kCount; ++i) ASSERT_EQ(b->data[static_cast<size_t>(i)], i) << "at " << i;
}

}  // namespace
}  // namespace zembra::interop
