// Our client and omniORB's Boxes server (idl/Boxes.idl), under GIOP 1.1 and 1.2: the value boxes
// CORBA::StringValue and CORBA::WStringValue echoed (the null box, one box as two arguments, two
// different boxes), boxes that omniORB makes read without an instance only once their factory is
// registered, and the RMI-IIOP boxed arrays of ints, booleans and bytes echoed under their RMI ids.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>

#include "orb/transport/cOrbStream.h"
#include "orb/types/cCBStringValue.h"
#include "orb/types/cCBStringValueVF.h"
#include "orb/types/cCBWStringValue.h"
#include "orb/types/cCBWStringValueVF.h"
#include "orb/types/c_BooleanSeq.h"
#include "orb/types/c_BooleanSeqVF.h"
#include "orb/types/c_ByteSeq.h"
#include "orb/types/c_ByteSeqVF.h"
#include "orb/types/c_LongSeq.h"
#include "orb/types/c_LongSeqVF.h"
#include "tests/interop/EchoServerProcess.h"
#include "tests/interop/PeerClient.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/SystemExceptionRecord.h"

namespace zembra::interop {
namespace {

using testing::raisedBy;
using testing::sysExNo;

constexpr int32_t kMarshal = 0x40208;
using ValuePtr = std::shared_ptr<cOrbValueBase>;

// An omniORB server whose references carry the GIOP version given, so that our requests go out in
// it.
class BoxInterop : public ::testing::TestWithParam<std::string> {
protected:
    BoxInterop() : server(ZEMBRA_OMNI_BOX_SERVER, {"--port", "0", "--giop", GetParam()}, GetParam()) {}

    std::shared_ptr<cOrbStream> call(const std::string& op, const std::function<void(cOrbStream&)>& args) {
        return client.call(op, args);
    }

    EchoServerProcess server;
    PeerClient client{server.ior()};
    cOrbImpl& orb = *client.orb;
};

std::string versionName(const ::testing::TestParamInfo<std::string>& info) {
    return "GIOP_" + std::string(1, info.param[0]) + "_" + std::string(1, info.param[2]);
}

// --- The boxes ---

// One of the two boxes: its operations, its id, how one is made and read.
struct BoxKind {
    const char* echoOp;
    const char* makeOp;
    std::string id;
    std::function<ValuePtr(const std::string&)> box;
    std::function<std::string(const ValuePtr&)> text;
    std::function<std::shared_ptr<cOrbValueFactory>()> factory;
};

template <class Box, class Factory>
BoxKind boxKind(const char* echoOp, const char* makeOp) {
    return {echoOp,
            makeOp,
            std::string(Box::kRepositoryId),
            [](const std::string& text) {
                auto b = std::make_shared<Box>();
                b->Value(text);
                return ValuePtr(b);
            },
            [](const ValuePtr& v) { return platform::deref(std::dynamic_pointer_cast<Box>(v)).Value(); },
            [] { return std::make_shared<Factory>(); }};
}

const BoxKind& stringBox() {
    static const BoxKind k = boxKind<cCBStringValue, cCBStringValueVF>("echoStrings", "makeString");
    return k;
}
const BoxKind& wstringBox() {
    static const BoxKind k = boxKind<cCBWStringValue, cCBWStringValueVF>("echoWStrings", "makeWString");
    return k;
}

class BoxEcho : public BoxInterop {
protected:
    struct Echoed {
        bool arrivedAsOne;
        ValuePtr a, b;
    };
    // a and b sent, both back; each read into a new instance of the box.
    Echoed echo(const BoxKind& k, const ValuePtr& a, const ValuePtr& b) {
        auto out = call(k.echoOp, [&](cOrbStream& s) {
            s.writeValue(a);
            s.writeValue(b);
        });
        Echoed e{out->readBoolean(), nullptr, nullptr};
        e.a = out->readValue(k.box(""));
        e.b = out->readValue(k.box(""));
        EXPECT_EQ(out->Available(), 0);
        return e;
    }

    void echoesEveryShape(const BoxKind& k, const std::string& one, const std::string& two) {
        const Echoed none = echo(k, nullptr, nullptr);
        EXPECT_TRUE(none.arrivedAsOne);
        EXPECT_EQ(none.a, nullptr);
        EXPECT_EQ(none.b, nullptr);

        const ValuePtr shared = k.box(one);
        const Echoed same = echo(k, shared, shared);
        EXPECT_TRUE(same.arrivedAsOne) << "written once, then as an indirection";
        ASSERT_TRUE(same.a);
        EXPECT_EQ(k.text(same.a), one);
        EXPECT_EQ(same.b, same.a) << "omniORB's indirection gives the box read before";

        const Echoed different = echo(k, k.box(one), k.box(two));
        EXPECT_FALSE(different.arrivedAsOne);
        ASSERT_TRUE(different.a && different.b);
        EXPECT_NE(different.a, different.b);
        EXPECT_EQ(k.text(different.a), one);
        EXPECT_EQ(k.text(different.b), two);

        const Echoed halfNull = echo(k, k.box(""), nullptr);
        ASSERT_TRUE(halfNull.a);
        EXPECT_EQ(k.text(halfNull.a), "");
        EXPECT_EQ(halfNull.b, nullptr);
    }

    // A box omniORB makes. Declared as ValueBase it comes with its id, and is read without an
    // instance once its factory is registered; declared as itself it comes without type
    // information, which only an instance handed to the read can take.
    void madeBoxes(const BoxKind& k, const std::string& text) {
        auto made = [&](const std::string& op, const ValuePtr& handed) {
            return call(op, [&](cOrbStream& s) { s.writeString(text); })->readValue(handed);
        };
        EXPECT_EQ(raisedBy([&] { made(k.makeOp, nullptr); }),
                  sysExNo(kMarshal, "MARSHAL", 1, "Need a ValueFactory for " + k.id, "readValue"));
        EXPECT_EQ(orb.registerValueFactory(k.id, k.factory()), nullptr);
        const ValuePtr v = made(k.makeOp, nullptr);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->getIds(0), k.id);
        EXPECT_EQ(k.text(v), text);

        const std::string typedOp = std::string("makeTyped") + (k.makeOp + 4);
        const ValuePtr handed = k.box("");
        EXPECT_EQ(made(typedOp, handed), handed);
        EXPECT_EQ(k.text(handed), text);
        EXPECT_EQ(raisedBy([&] { made(typedOp, nullptr); }),
                  sysExNo(kMarshal, "MARSHAL", 1, "Missing valuetype info", "readValue"));
    }

    // Below GIOP 1.2 omniORB announces no wide code set, so it refuses wide characters: the
    // null boxes go and come back, a box with text is refused by the peer.
    bool wideRefusedHere(const BoxKind& k) {
        if (&k != &wstringBox() || GetParam() != "1.1") return false;
        EXPECT_TRUE(echo(k, nullptr, nullptr).arrivedAsOne);
        const auto refused = raisedBy([&] { echo(k, k.box("x"), nullptr); });
        EXPECT_EQ(refused ? refused->Number : 0, static_cast<int32_t>(0x80040201u)) << "BAD_PARAM";
        EXPECT_NE(refused ? refused->Description.find("minor code [1330446359]") : std::string::npos, std::string::npos)
            << "omniORB's WCharTCSNotKnown";
        return true;
    }
};

TEST_P(BoxEcho, StringValue) { echoesEveryShape(stringBox(), "Grüße", "zwei"); }
TEST_P(BoxEcho, WStringValue) {
    if (!wideRefusedHere(wstringBox())) echoesEveryShape(wstringBox(), "€ \U0001D11E", "два");
}
TEST_P(BoxEcho, MadeStringValue) { madeBoxes(stringBox(), "made by omniORB"); }
TEST_P(BoxEcho, MadeWStringValue) {
    if (!wideRefusedHere(wstringBox())) madeBoxes(wstringBox(), "made by omniORB, \u00E9");
}

INSTANTIATE_TEST_SUITE_P(Versions, BoxEcho, ::testing::Values("1.1", "1.2"), versionName);

// --- The boxed arrays ---

class ArrayEcho : public BoxInterop {
protected:
    // The array sent as a value and echoed: read into a handed instance, then, once its factory is
    // registered, without one.
    template <class Seq, class Factory>
    void echoes(const char* op, std::initializer_list<int32_t> elems) {
        auto sent = std::make_shared<Seq>();
        sent->Length(static_cast<int32_t>(elems.size()));
        int32_t i = 0;
        for (int32_t e : elems) sent->Item(i++, static_cast<typename Seq::Elem>(e));
        auto back = [&](const ValuePtr& handed) {
            auto out = call(op, [&](cOrbStream& s) { s.writeValue(sent); });
            auto v = out->readValue(handed);
            EXPECT_EQ(out->Available(), 0);
            return std::dynamic_pointer_cast<Seq>(v);
        };
        auto same = [&](const std::shared_ptr<Seq>& got) {
            ASSERT_TRUE(got);
            ASSERT_EQ(got->Length(), sent->Length());
            for (int32_t k = 0; k < got->Length(); ++k) EXPECT_EQ(got->Item(k), sent->Item(k)) << op << " " << k;
            EXPECT_EQ(got->Boundary(), 0);
        };
        auto handed = std::make_shared<Seq>();
        EXPECT_EQ(back(handed), handed);
        same(handed);
        const std::string id(Seq::kRepositoryId);
        EXPECT_EQ(raisedBy([&] { back(nullptr); }),
                  sysExNo(kMarshal, "MARSHAL", 1, "Need a ValueFactory for " + id, "readValue"));
        orb.registerValueFactory(id, std::make_shared<Factory>());
        same(back(nullptr));
    }
};

TEST_P(ArrayEcho, Ints) { echoes<c_LongSeq, c_LongSeqVF>("echoInts", {0, -1, 7, INT32_MIN, INT32_MAX}); }
TEST_P(ArrayEcho, Booleans) { echoes<c_BooleanSeq, c_BooleanSeqVF>("echoBooleans", {1, 0, 0, 1}); }
TEST_P(ArrayEcho, Bytes) { echoes<c_ByteSeq, c_ByteSeqVF>("echoBytes", {0, 0xFF, 0x80, 7, 1}); }
TEST_P(ArrayEcho, EmptyInts) { echoes<c_LongSeq, c_LongSeqVF>("echoInts", {}); }

INSTANTIATE_TEST_SUITE_P(Versions, ArrayEcho, ::testing::Values("1.1", "1.2"), versionName);

}  // namespace
}  // namespace zembra::interop
