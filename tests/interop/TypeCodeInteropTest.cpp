// TypeCodes and Anys between our client and an omniORB server (tests/interop/idl/Types.idl), in
// GIOP 1.1 and 1.2: the peer's own TypeCodes read by us, ours compared with them by the peer's
// equal, TypeCodes and Anys echoed and written back octet for octet.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbObject.h"
#include "orb/core/cOrbRequest.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/TCKind.h"
#include "orb/types/cCBStructMember.h"
#include "orb/types/cCBStructMemberSeq.h"
#include "orb/types/cCBUnionMember.h"
#include "orb/types/cCBUnionMemberSeq.h"
#include "orb/types/cOrbAny.h"
#include "orb/types/cOrbTypeCode.h"
#include "orb/types/c_StringSeq.h"
#include "tests/interop/EchoServerProcess.h"
#include "tests/interop/OmniTools.h"
#include "tests/support/TempDir.h"

namespace zembra::interop {
namespace {

using TcPtr = std::shared_ptr<cOrbTypeCode>;
using Octets = std::vector<uint8_t>;

// The version is given twice, to the server program as its --giop option and to the base class, so
// both sides work from the same one.
class OmniTypesServer : public EchoServerProcess {
public:
    explicit OmniTypesServer(const std::string& giop)
        : EchoServerProcess(OmniPrograms::typesServer, {"--port", "0", "--key", "Types", "--giop", giop}, giop) {}
};

// The types of Types.idl, made by our factory.
class OurTypes {
public:
    // orb_ is bound through orbPtr_ because the parameter has been moved from by then. This relies
    // on orbPtr_ being declared before orb_.
    explicit OurTypes(std::shared_ptr<cOrbImpl> orb) : orbPtr_(std::move(orb)), orb_(*orbPtr_) {}

    TcPtr lng() { return orb_.createPrimitiveTc(tk_long); }
    TcPtr point() {
        return once("point", [&]() -> TcPtr {
            return orb_.createStructTc(id("Point"), "Point",
                                       members({{"x", lng()}, {"y", lng()}, {"label", orb_.createStringTc(0)}}));
        });
    }
    // The order of the names fixes the ordinals: red 0, green 1, blue 2. The labels of shape() and
    // the Color value in the Any test are written as these numbers.
    TcPtr color() {
        return once("color", [&]() -> TcPtr {
            auto names = std::make_shared<c_StringSeq>();
            names->Length(3);
            names->Item(0, "red");
            names->Item(1, "green");
            names->Item(2, "blue");
            return orb_.createEnumTc(id("Color"), "Color", names);
        });
    }
    TcPtr len() {
        return once("len", [&]() -> TcPtr { return orb_.createAliasTc(id("Len"), "Len", lng()); });
    }
    TcPtr pointSeq() {
        return once("pointSeq", [&]() -> TcPtr {
            return orb_.createAliasTc(id("PointSeq"), "PointSeq", orb_.createSequenceTc(0, point()));
        });
    }
    // The outer array has length 2 and its elements are arrays of 3 longs, so a value is 2 * 3 = 6
    // longs in a row, with no count before them.
    TcPtr grid() {
        return once("grid", [&]() -> TcPtr {
            return orb_.createAliasTc(id("Grid"), "Grid", orb_.createArrayTc(2, orb_.createArrayTc(3, lng())));
        });
    }
    TcPtr shortText() {
        return once("shortText", [&]() -> TcPtr {
            return orb_.createAliasTc(id("ShortText"), "ShortText", orb_.createStringTc(8));
        });
    }
    TcPtr node() {
        return once("node", [&]() -> TcPtr {
            // A placeholder that stands for the struct by its id, needed because the struct does
            // not exist yet when its own member is described. Both must carry the same id for the
            // recursion to close.
            auto self = orb_.createRecursiveTc(id("Node"));
            return orb_.createStructTc(id("Node"), "Node",
                                       members({{"value", lng()}, {"next", orb_.createSequenceTc(0, self)}}));
        });
    }
    // A union switched by Color: red selects p, green selects name, and anything else (blue) falls
    // to the default member code. The labels are Anys of the discriminator's type, so the same
    // Color TypeCode serves for both.
    TcPtr shape() {
        return once("shape", [&]() -> TcPtr {
            auto seq = std::make_shared<cCBUnionMemberSeq>();
            seq->Length(3);
            const TcPtr c = color();
            auto add = [&](int32_t i, const std::string& name, const TcPtr& type, std::shared_ptr<cOrbAny> label) {
                auto m = std::make_shared<cCBUnionMember>();
                m->name(name);
                m->p_type(type);
                m->label(std::move(label));
                seq->Item(i, m);
            };
            add(0, "p", point(), enumValue(c, 0));
            add(1, "name", orb_.createStringTc(0), enumValue(c, 1));
            // CORBA marks the default member by a label that is an Any holding a zero octet,
            // instead of a value of the discriminator's type. It sits at index 2, which the test
            // expects back as defaultIndex.
            auto marker = std::make_shared<cOrbAny>();
            marker->initByDefaultValue(orb_.createPrimitiveTc(tk_octet));
            add(2, "code", lng(), marker);
            return orb_.createUnionTc(id("Shape"), "Shape", c, seq);
        });
    }
    TcPtr typeEcho() {
        return once("typeEcho", [&]() -> TcPtr { return orb_.createInterfaceTc(id("TypeEcho"), "TypeEcho"); });
    }

    // An Any of the type read from octets written by fill.
    std::shared_ptr<cOrbAny> anyFrom(const TcPtr& tc, const std::function<void(cOrbStream&)>& fill) {
        // The value is encoded and then decoded by the TypeCode, so fill must write the parts in
        // the order of the type. Without the rewind the read would start behind the last octet
        // written.
        auto s = stream();
        fill(*s);
        s->setPos(0);
        auto any = std::make_shared<cOrbAny>();
        any->initByReadValue(tc, *s);
        return any;
    }
    std::shared_ptr<cOrbAny> defaultOf(const TcPtr& tc) {
        auto any = std::make_shared<cOrbAny>();
        any->initByDefaultValue(tc);
        return any;
    }
    // The stream is GIOP 1.2 whatever version the test runs in. Two Anys written through it are
    // thus encoded alike and can be compared.
    std::shared_ptr<cOrbStream> stream() {
        auto s = std::make_shared<cOrbStream>();
        s->initStream(orbPtr_, cOrbStream::kGIOP_1_2);
        return s;
    }

private:
    // Each type is made once: a second create call for its id would replace (destroy) the first.
    TcPtr once(const std::string& name, const std::function<TcPtr()>& make) {
        // make may call once again for another name, as pointSeq does for point. The reference
        // stays good across that insertion because a std::map does not move its entries.
        TcPtr& tc = made_[name];
        if (!tc) tc = make();
        return tc;
    }
    // For "Point" this gives "IDL:TypesDemo/Point:1.0". The ids must equal the peer's, since the
    // tests compare them.
    static std::string id(const std::string& name) { return "IDL:TypesDemo/" + name + ":1.0"; }
    // Members keep the order of the list, which is also the order their values are encoded in; in
    // node(), next is therefore member 1.
    std::shared_ptr<cCBStructMemberSeq> members(const std::vector<std::pair<std::string, TcPtr>>& list) {
        auto seq = std::make_shared<cCBStructMemberSeq>();
        seq->Length(static_cast<int32_t>(list.size()));
        for (size_t i = 0; i < list.size(); ++i) {
            auto m = std::make_shared<cCBStructMember>();
            m->name(list[i].first);
            m->p_type(list[i].second);
            seq->Item(static_cast<int32_t>(i), m);
        }
        return seq;
    }
    // CDR encodes an enum as the unsigned long of its ordinal, so enumValue(c, 1) is the Any for
    // green.
    std::shared_ptr<cOrbAny> enumValue(const TcPtr& tc, int32_t ordinal) {
        return anyFrom(tc, [&](cOrbStream& s) { s.writeUlong(ordinal); });
    }

    // Shared ownership keeps the object behind orb_ alive, and the streams are initialised with
    // this pointer.
    std::shared_ptr<cOrbImpl> orbPtr_;
    cOrbImpl& orb_;
    std::map<std::string, TcPtr> made_;
};

// Takes the current position as the end of the data, so call it directly after writing, before
// anything moves the position.
Octets octetsOf(cOrbStream& s) {
    const int32_t end = s.getPos();
    s.setPos(0);
    Octets out(static_cast<size_t>(end));
    s.readOctets(out, end);
    return out;
}

// The parameter is the GIOP version. GoogleTest builds a new fixture for each test, so server, ORB
// and made types are not shared between tests.
class TypeCodeInterop : public ::testing::TestWithParam<std::string> {
protected:
    // The ORB is initialised here, before a test body makes its first type; constructing OurTypes
    // merely keeps the pointer.
    void SetUp() override {
        orb->init("", "127.0.0.1", "0", 258, "", "", dir.file("orb.log"), 4, false);
        peer = orb->stringToObject(server.ior())->getObjRef();
    }
    void TearDown() override { orb->shutdown(false); }

    TcPtr typeOf(const std::string& which) {
        auto r = peer->Request("typeOf", false);
        r->InArg()->writeString(which);
        r->invokeReqst(false);
        return r->OutRes()->readTypeCode();
    }
    // The peer decides: it gets our encoding of the TypeCode first and then the name of its own
    // type to compare with, and the answer is its verdict.
    bool sameAs(const TcPtr& tc, const std::string& which) {
        auto r = peer->Request("sameAs", false);
        r->InArg()->writeTypeCode(tc);
        r->InArg()->writeString(which);
        r->invokeReqst(false);
        return r->OutRes()->readBoolean();
    }
    TcPtr echoTc(const TcPtr& tc) {
        auto r = peer->Request("echoTc", false);
        r->InArg()->writeTypeCode(tc);
        r->invokeReqst(false);
        return r->OutRes()->readTypeCode();
    }
    std::shared_ptr<cOrbAny> echoAny(const std::shared_ptr<cOrbAny>& a) {
        auto r = peer->Request("echoAny", false);
        r->InArg()->writeAny(a);
        r->invokeReqst(false);
        return r->OutRes()->readAny();
    }
    // Encodes type and value together, which gives two Anys a common form that can be compared
    // octet for octet.
    Octets written(const std::shared_ptr<cOrbAny>& a) {
        auto s = types.stream();
        s->writeAny(a);
        return octetsOf(*s);
    }

    // The order of declaration matters. types needs orb to exist, and destruction runs backwards,
    // so the ORB goes before the directory with its log and before the server process.
    OmniTypesServer server{GetParam()};
    testing::TempDir dir;
    std::shared_ptr<cOrbImpl> orb = std::make_shared<cOrbImpl>();
    OurTypes types{orb};
    std::shared_ptr<cOrbObjRef> peer;
};

// One type to check: the name the peer knows it by, the kind expected at its outermost level, and
// how to make ours. The factory is an argument because the table outlives the fixtures.
struct Named {
    std::string which;
    int32_t kind;
    std::function<TcPtr(OurTypes&)> make;
};

// The kind is that of the TypeCode itself, not of what it resolves to: PointSeq is tk_alias
// although it names a sequence.
const std::vector<Named> kNamed = {
    {"Point", tk_struct, [](OurTypes& t) { return t.point(); }},
    {"Color", tk_enum, [](OurTypes& t) { return t.color(); }},
    {"Len", tk_alias, [](OurTypes& t) { return t.len(); }},
    {"PointSeq", tk_alias, [](OurTypes& t) { return t.pointSeq(); }},
    {"Grid", tk_alias, [](OurTypes& t) { return t.grid(); }},
    {"ShortText", tk_alias, [](OurTypes& t) { return t.shortText(); }},
    {"Node", tk_struct, [](OurTypes& t) { return t.node(); }},
    {"Shape", tk_union, [](OurTypes& t) { return t.shape(); }},
    {"TypeEcho", tk_objref, [](OurTypes& t) { return t.typeEcho(); }},
};

TEST_P(TypeCodeInterop, ThePeersTypeCodesAndOursAgree) {
    for (const auto& n : kNamed) {
        SCOPED_TRACE(n.which);
        // Ours first: an application's create call replaces what a read left in the cache.
        const TcPtr ours = n.make(types);
        const TcPtr theirs = typeOf(n.which);
        ASSERT_NE(theirs, nullptr);
        EXPECT_EQ(theirs->kind(), n.kind);
        EXPECT_EQ(theirs->id(), ours->id());
        EXPECT_TRUE(sameAs(ours, n.which)) << "the peer's equal";
        EXPECT_TRUE(sameAs(theirs, n.which)) << "theirs, read and written again by us";
        const TcPtr back = echoTc(ours);
        EXPECT_EQ(back->kind(), n.kind);
        EXPECT_EQ(back->id(), ours->id());
    }
    const TcPtr node = typeOf("Node");
    // Member 1 is next, a sequence whose element type must be the very same object as node. The
    // comparison is of pointers, so an equal copy would fail.
    EXPECT_EQ(node->memberType(1)->contentType(), node) << "the peer's recursion, read as a cycle";
    const TcPtr shape = typeOf("Shape");
    EXPECT_EQ(shape->defaultIndex(), 2);
    // Label 1 belongs to name and holds green, an Any of the enum; the default's label would be an
    // octet.
    EXPECT_EQ(shape->memberLabel(1)->getType()->kind(), tk_enum);
}

TEST_P(TypeCodeInterop, AnysComeBackAsSent) {
    const std::vector<std::pair<std::string, std::shared_ptr<cOrbAny>>> anys = {
        {"Point", types.anyFrom(types.point(),
                                [](cOrbStream& s) {
                                    s.writeLong(3);
                                    s.writeLong(-4);
                                    s.writeString("here");
                                })},
        {"Color", types.anyFrom(types.color(), [](cOrbStream& s) { s.writeUlong(2); })},
        {"Len", types.anyFrom(types.len(), [](cOrbStream& s) { s.writeLong(77); })},
        {"PointSeq", types.anyFrom(types.pointSeq(),
                                   [](cOrbStream& s) {
                                       // A sequence starts with its count. The two points that
                                       // follow are {0, 1, "p0"} and {1, 2, "p1"}.
                                       s.writeUlong(2);
                                       for (int i = 0; i < 2; ++i) {
                                           s.writeLong(i);
                                           s.writeLong(i + 1);
                                           s.writeString("p" + std::to_string(i));
                                       }
                                   })},
        {"Grid", types.anyFrom(types.grid(),
                               [](cOrbStream& s) {
                                   for (int i = 0; i < 6; ++i) s.writeLong(i * 10);
                               })},
        {"ShortText", types.anyFrom(types.shortText(), [](cOrbStream& s) { s.writeString("short"); })},
        {"Node", types.anyFrom(types.node(),
                               [](cOrbStream& s) {
                                   // Value 1 with one child, whose value is 2 and whose own
                                   // sequence is empty; that zero count ends the recursion.
                                   s.writeLong(1);
                                   s.writeUlong(1);
                                   s.writeLong(2);
                                   s.writeUlong(0);
                               })},
        {"nested any", types.defaultOf(orb->createPrimitiveTc(tk_any))},
        {"TypeCode",
         types.anyFrom(orb->createPrimitiveTc(tk_TypeCode), [&](cOrbStream& s) { s.writeTypeCode(types.point()); })},
        {"nil objref", types.defaultOf(types.typeEcho())},
        {"string", types.anyFrom(orb->createStringTc(0),
                                 [](cOrbStream& s) {
                                     // The literal is split because a hex escape takes in all hex
                                     // digits that follow: joined, the last escape would swallow
                                     // the "e".
                                     s.writeString(
                                         "Gr\xc3\xbc\xc3\x9f"
                                         "e");
                                 })},
    };
    for (const auto& [name, any] : anys) {
        SCOPED_TRACE(name);
        std::shared_ptr<cOrbAny> back;
        // An exception ends the test here, before the null back would be used below.
        ASSERT_NO_THROW(back = echoAny(any));
        EXPECT_EQ(back->getType()->kind(), any->getType()->kind());
        // Equal octets cover the type's description and the value at once, which the comparison of
        // kinds above does not.
        EXPECT_EQ(written(back), written(any));
    }
}

INSTANTIATE_TEST_SUITE_P(Giop, TypeCodeInterop, ::testing::Values("1.1", "1.2"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Test names may not contain a dot, so "1.1" becomes "Giop11": the
                             // first character, then what follows the dot.
                             return "Giop" + info.param.substr(0, 1) + info.param.substr(2);
                         });

}  // namespace
}  // namespace zembra::interop
