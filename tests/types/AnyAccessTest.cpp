// The Any's typed access and navigation: every insert/get pair on its own kind, on the wrong
// kind and on a fresh Any, reached through the positions of nested structs and sequences;
// sequence lengths, string bounds, and the union steps.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orb/transport/cOrbStream.h"
#include "orb/transport/cOrblongdouble.h"
#include "orb/types/TCKind.h"
#include "orb/types/TypeSystem.h"
#include "orb/types/cCBStringValue.h"
#include "orb/types/cOrbAbstractBase.h"
#include "tests/support/FakeOrb.h"
#include "tests/types/FakeOrbTypes.h"
#include "tests/types/TypeCodeSamples.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

using AnyPtr = std::shared_ptr<cOrbAny>;

// The smallest object the Abstract row of pairs() can insert. The row compares shared pointers, so
// the get must hand back this very object and not an equal one.
class AnAbstract : public cOrbAbstractBase {
public:
    std::string_view className() const override { return "AnAbstract"; }
    bool isObjRef() override { return false; }
};

// The helpers are public because the rows of pairs() are free functions that get the fixture as an
// argument and build their TypeCodes through it.
class AnyAccess : public FakeOrbTypes {
public:
    // The Any written with its TypeCode and read back.
    AnyPtr throughWire(const AnyPtr& any) {
        // One stream serves both directions: the Any is written from the start, then the position
        // goes back to 0 so that readAny meets the TypeCode first and the value after it.
        auto out = stream();
        out->writeAny(any);
        out->setPos(0);
        return out->readAny();
    }
    // A long double has no default: its Anys, alone or after an enum, are read from a stream.
    AnyPtr made(const TcPtr& tc, bool afterEnum) {
        // memberType(1) is asked only when afterEnum is set, because only then is tc a struct with
        // a second member. The short-circuit keeps plain types away from that call.
        const bool longdouble = tc->getOrigType(0)->kind() == tk_longdouble ||
                                (afterEnum && tc->memberType(1)->kind() == tk_longdouble);
        if (!longdouble) return anyOfType(tc);
        auto s = stream();
        // The octets must follow the struct's member order. The enum comes first and travels as an
        // unsigned long, here 1 for its second name; without it the read would take the start of
        // the long double for the enum.
        if (afterEnum) s->writeUlong(1);
        s->writeLongdouble(std::make_shared<cOrblongdouble>());
        s->setPos(0);
        auto any = std::make_shared<cOrbAny>();
        any->initByReadValue(tc, *s);
        return any;
    }
    TcPtr pairOf(const TcPtr& first, const TcPtr& second) {
        // The repository id is put together from the ids of both members, so two different pairs
        // do not share one. Creating a struct under an id already in the cache replaces the
        // TypeCode held there, which would pull it from under Anys still using it.
        return f().createStructTc("IDL:Pair" + first->getChId() + second->getChId() + ":1.0", "Pair",
                                  structMembers({{"a", first}, {"b", second}}));
    }
};

// One insert/get pair: its type, an insert of a value unlike the default, and a check that the
// get returns it.
struct Pair {
    const char* name;
    // A function and not a ready TypeCode, because the TypeCodes come from the fixture's own type
    // system, which is set up anew for each test.
    std::function<TcPtr(AnyAccess&)> type;
    std::function<void(cOrbAny&)> insert;
    std::function<void(cOrbAny&)> check;
    // When false, the value is checked only in memory and the write and read back are skipped. The
    // Val and Abstract rows compare object identity, which a value rebuilt from octets could not
    // meet.
    bool travels = true;
};

std::vector<Pair> pairs() {
    // These objects are static so that the lambdas below can use them without capturing them, and
    // so that insert and check, run at different times, mean the same object.
    static auto stringValue = std::make_shared<cCBStringValue>();
    static auto abstract = std::make_shared<AnAbstract>();
    // The long double is filled as raw octets, all alike, so that the row's check can build the
    // expected content again from the size and one value.
    static auto longdouble = [] {
        auto ld = std::make_shared<cOrblongdouble>();
        std::vector<uint8_t> bytes(cOrblongdouble::kSize, 0x5A);
        ld->setBytes(bytes);
        return ld;
    }();
    // Built directly and not through prim(), since this static outlives the test that first calls
    // pairs(), while prim() takes its TypeCode from that test's type system.
    static auto longType = [] {
        auto tc = std::make_shared<cOrbTypeCode>();
        tc->init2PrimitiveTc("T#3", tk_long);
        return tc;
    }();
    // The kind is captured by value, so the returned function stays valid after p and its argument
    // are gone.
    auto p = [](int32_t kind) { return [kind](AnyAccess& t) { return t.prim(kind); }; };
    // Unsigned values go in and come out through signed parameters of the same width, so the
    // checks cast back before comparing. For Ushort, 0xFFFE goes in as -2 and is compared as
    // 65534; for Ulong, 0xFFFFFFF0 goes in as -16 and is cast back the same way.
    return {
        {"Boolean", p(tk_boolean), [](cOrbAny& a) { a.insertBoolean(true); },
         [](cOrbAny& a) { EXPECT_TRUE(a.getBoolean()); }},
        {"Octet", p(tk_octet), [](cOrbAny& a) { a.insertOctet(0xFE); },
         [](cOrbAny& a) { EXPECT_EQ(a.getOctet(), 0xFE); }},
        {"Char", p(tk_char), [](cOrbAny& a) { a.insertChar('Q'); }, [](cOrbAny& a) { EXPECT_EQ(a.getChar(), 'Q'); }},
        {"Short", p(tk_short), [](cOrbAny& a) { a.insertShort(-12345); },
         [](cOrbAny& a) { EXPECT_EQ(a.getShort(), -12345); }},
        {"Ushort", p(tk_ushort), [](cOrbAny& a) { a.insertUshort(static_cast<int16_t>(0xFFFE)); },
         [](cOrbAny& a) { EXPECT_EQ(static_cast<uint16_t>(a.getUshort()), 0xFFFE); }},
        {"Long", p(tk_long), [](cOrbAny& a) { a.insertLong(-7654321); },
         [](cOrbAny& a) { EXPECT_EQ(a.getLong(), -7654321); }},
        {"Ulong", p(tk_ulong), [](cOrbAny& a) { a.insertUlong(static_cast<int32_t>(0xFFFFFFF0u)); },
         [](cOrbAny& a) { EXPECT_EQ(static_cast<uint32_t>(a.getUlong()), 0xFFFFFFF0u); }},
        {"Float", p(tk_float), [](cOrbAny& a) { a.insertFloat(1.5f); },
         [](cOrbAny& a) { EXPECT_EQ(a.getFloat(), 1.5f); }},
        {"Double", p(tk_double), [](cOrbAny& a) { a.insertDouble(-2.25e100); },
         [](cOrbAny& a) { EXPECT_EQ(a.getDouble(), -2.25e100); }},
        {"String", [](AnyAccess& t) { return t.f().createStringTc(0); },
         [](cOrbAny& a) { a.insertString("h\xC3\xA9llo"); },
         [](cOrbAny& a) {
             EXPECT_EQ(a.getString(), "h\xC3\xA9llo");
             // isString tells the narrow string from the wide one: the Wstring row expects false
             // for the same question.
             EXPECT_TRUE(a.isString());
         }},
        {"Reference", [](AnyAccess& t) { return t.f().createInterfaceTc("IDL:Echo:1.0", "Echo"); },
         [](cOrbAny& a) { a.insertReference(nullptr); },
         [](cOrbAny& a) { EXPECT_EQ(a.getReference(), nullptr); }, false},
        {"Typecode", p(tk_TypeCode), [](cOrbAny& a) { a.insertTypecode(longType); },
         [](cOrbAny& a) { EXPECT_EQ(a.getTypecode()->kind(), tk_long); }},
        {"Longlong", p(tk_longlong), [](cOrbAny& a) { a.insertLonglong(platform::Variant(INT64_MIN)); },
         [](cOrbAny& a) { EXPECT_EQ(static_cast<int64_t>(a.getLonglong()), INT64_MIN); }},
        {"Ulonglong", p(tk_ulonglong), [](cOrbAny& a) { a.insertUlonglong(platform::Variant(UINT64_MAX)); },
         [](cOrbAny& a) { EXPECT_EQ(static_cast<uint64_t>(a.getUlonglong()), UINT64_MAX); }},
        {"Longdouble", p(tk_longdouble), [](cOrbAny& a) { a.insertLongdouble(longdouble); },
         [](cOrbAny& a) {
             std::vector<uint8_t> bytes(cOrblongdouble::kSize);
             a.getLongdouble()->getBytes(bytes);
             EXPECT_EQ(bytes, std::vector<uint8_t>(cOrblongdouble::kSize, 0x5A));
         }},
        {"Wchar", p(tk_wchar), [](cOrbAny& a) { a.insertWchar(0x20AC); },
         [](cOrbAny& a) { EXPECT_EQ(a.getWchar(), 0x20AC); }},
        {"Wstring", [](AnyAccess& t) { return t.f().createWstringTc(0); },
         [](cOrbAny& a) { a.insertWstring("\xE2\x82\xAC 5"); },
         [](cOrbAny& a) {
             EXPECT_EQ(a.getWstring(), "\xE2\x82\xAC 5");
             EXPECT_FALSE(a.isString());
         }},
        {"Any", p(tk_any),
         [](cOrbAny& a) {
             // A new inner Any is made on each call, because the test runs one row's insert on
             // several Anys. The check therefore looks at the number inside and not at the
             // pointer.
             auto inner = anyOfType(longType);
             inner->insertLong(7);
             a.insertAny(inner);
         },
         [](cOrbAny& a) { EXPECT_EQ(a.getAny()->getLong(), 7); }},
        {"Val", [](AnyAccess& t) { return t.f().createValueBoxTc("IDL:omg.org/CORBA/StringValue:1.0", "StringValue",
                                                                 t.f().createStringTc(0)); },
         [](cOrbAny& a) { a.insertVal(stringValue); }, [](cOrbAny& a) { EXPECT_EQ(a.getVal(), stringValue); },
         false},
        {"Abstract", [](AnyAccess& t) { return t.f().createAbstractInterfaceTc("IDL:Abs:1.0", "Abs"); },
         [](cOrbAny& a) { a.insertAbstract(abstract); }, [](cOrbAny& a) { EXPECT_EQ(a.getAbstract(), abstract); },
         false},
    };
}

// Every row runs through the same four situations. A new insert/get pair needs only a row in
// pairs(), provided that its kind is not enum, which serves below as the member that refuses them
// all.
TEST_F(AnyAccess, EveryPairOnItsKindTheWrongKindAndAFreshAny) {
    const auto badKind = badParam("", "");
    for (const Pair& c : pairs()) {
        SCOPED_TRACE(c.name);
        const TcPtr type = c.type(*this);
        // On the Any itself, and through the wire.
        auto any = made(type, false);
        // Checked in memory before the trip through the stream, so that a failure here points to
        // the slot and a later one to writing or reading.
        c.insert(*any);
        c.check(*any);
        if (c.travels) c.check(*throughWire(any));

        // Reached through a struct's position: the second member, then back at the first.
        auto pair = made(pairOf(f().createEnumTc("IDL:E:1.0", "E", names({"e0", "e1"})), type), true);
        ASSERT_TRUE(pair->setPos(1));
        c.insert(*pair);
        // The insert went through the struct, but the check asks the member directly. This shows
        // that the value landed in the second member and not in the struct itself.
        c.check(*pair->currentComponent());
        if (c.travels) {
            auto back = throughWire(pair);
            // Positions do not travel: a struct that was read stands on its first member, the
            // enum, so the second must be chosen again.
            back->setPos(1);
            c.check(*back);
        }
        pair->rewind();
        EXPECT_EQ(raisedBy([&] { c.insert(*pair); }), badKind) << "the first member is an enum";

        // The wrong kind: refused, the slot unchanged.
        auto wrong = anyOfType(c.type(*this)->kind() == tk_long ? prim(tk_short) : prim(tk_long));
        const bool holdsLong = wrong->getOrigType()->kind() == tk_long;
        if (holdsLong) wrong->insertLong(42);
        EXPECT_EQ(raisedBy([&] { c.insert(*wrong); }), badKind);
        // The getter raises before the comparison inside the check is reached, so only the error
        // is seen here.
        EXPECT_EQ(raisedBy([&] { c.check(*wrong); }), badKind);
        if (holdsLong) {
            EXPECT_EQ(wrong->getLong(), 42);
        }

        // A fresh Any: position 0 with no components.
        cOrbAny fresh;
        // With no component to look up, the call fails on the subscript before a kind could be
        // compared, so the error differs from the BAD_PARAM above. Only its number is compared.
        EXPECT_EQ(numberRaisedBy([&] { c.insert(fresh); }), platform::errSubscript);
        EXPECT_EQ(numberRaisedBy([&] { c.check(fresh); }), platform::errSubscript);
    }
}

// The position rules through a struct read from a stream, and a nested struct two levels down.
TEST_F(AnyAccess, PositionsThroughNestedStructs) {
    auto inner = f().createStructTc("IDL:In:1.0", "In", structMembers({{"s", prim(tk_short)}, {"l", prim(tk_long)}}));
    auto outer = f().createStructTc("IDL:Out:1.0", "Out", structMembers({{"a", prim(tk_long)}, {"in", inner}}));
    auto any = anyOfType(outer);
    // Only direct members count: the two fields of the inner struct do not make it 3.
    EXPECT_EQ(any->componentCount(), 2);
    any->insertLong(11);
    ASSERT_TRUE(any->nextPos());
    // Each level keeps its own position. The outer one now stays on the inner struct while the
    // inner one moves from s to l, so insertShort and insertLong, both called on the outer Any,
    // reach different fields.
    any->currentComponent()->rewind();
    any->insertShort(22);
    any->currentComponent()->nextPos();
    any->insertLong(33);
    auto back = throughWire(any);
    EXPECT_EQ(back->getLong(), 11) << "a struct read starts at its first member";
    EXPECT_TRUE(back->nextPos());
    EXPECT_EQ(back->getShort(), 22) << "the inner struct starts at its first member too";
    EXPECT_EQ(back->currentComponent()->getOrigType()->id(), "IDL:In:1.0");
    // Moving the component moves what the outer Any sees, because currentComponent hands out the
    // member itself and not a copy.
    EXPECT_TRUE(back->currentComponent()->setPos(1));
    EXPECT_EQ(back->getLong(), 33);
    // Stepping past the end returns false and leaves the position at -1. From there a getter is
    // answered by the struct, which is no long, while currentComponent has nothing to return and
    // raises the subscript error.
    EXPECT_FALSE(back->nextPos()) << "past the last member";
    EXPECT_EQ(raisedBy([&] { back->getLong(); }), badParam("", "")) << "asks the struct itself";
    EXPECT_EQ(numberRaisedBy([&] { back->currentComponent(); }), platform::errSubscript);
    EXPECT_TRUE(back->nextPos()) << "from -1 to the first member";
    EXPECT_FALSE(back->setPos(2));
    EXPECT_FALSE(back->setPos(-1));
    // The rewind makes the last check independent of where the two refused setPos calls left the
    // position.
    back->rewind();
    EXPECT_EQ(back->getLong(), 11);
}

TEST_F(AnyAccess, SequenceLengths) {
    // A bound of 0 means no limit, so any length may be set here; the sequence with a bound of 5
    // further down refuses 6.
    auto any = anyOfType(f().createSequenceTc(0, prim(tk_long)));
    EXPECT_EQ(any->seqGetLength(), 0);
    any->seqSetLength(3);
    EXPECT_EQ(any->seqGetLength(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(any->setPos(i));
        EXPECT_EQ(any->getLong(), 0);
        any->insertLong(100 + i);
    }
    any->setPos(2);
    // Cutting from 3 to 2 drops the element 102 on which the position stood. Growing to 5
    // afterwards keeps 100 and 101 and fills the rest with defaults, so index 4 reads 0.
    any->seqSetLength(2);
    EXPECT_EQ(numberRaisedBy([&] { any->currentComponent(); }), platform::errSubscript)
        << "the position is past the new count: -1";
    any->seqSetLength(5);
    EXPECT_EQ(any->seqGetLength(), 5);
    any->setPos(1);
    EXPECT_EQ(any->getLong(), 101) << "growing keeps the elements";
    any->setPos(4);
    EXPECT_EQ(any->getLong(), 0);
    // A negative length is taken as 0 and not refused, and the empty sequence then has no position
    // to step to.
    any->seqSetLength(-3);
    EXPECT_EQ(any->seqGetLength(), 0);
    EXPECT_FALSE(any->nextPos());
    any->seqSetLength(1);
    EXPECT_EQ(any->getLong(), 0) << "from -1 the position moves to the first new element";

    auto bounded = anyOfType(f().createSequenceTc(5, prim(tk_long)));
    EXPECT_EQ(raisedBy([&] { bounded->seqSetLength(6); }), badParam("", "seqSetLength"));
    EXPECT_EQ(bounded->seqGetLength(), 0);
    // The bound itself is still allowed, and the refused 6 before it left the length at 0.
    bounded->seqSetLength(5);
    EXPECT_EQ(bounded->seqGetLength(), 5);

    // A default that fails leaves no half-grown sequence.
    auto ld = f().createSequenceTc(0, prim(tk_longdouble));
    // The sequence can be made although its element has no default, because an empty one needs no
    // element. The failure comes only when it grows.
    auto lds = anyOfType(ld);
    // The empty record stands in when nothing was raised, so that the test fails on the comparison
    // and does not read an empty optional. The Source shows the path of the failure, outer method
    // first.
    EXPECT_EQ(raisedBy([&] { lds->seqSetLength(2); }).value_or(platform::ErrorRecord{}).Source,
              "seqSetLength:initByDefaultValue");
    EXPECT_EQ(lds->seqGetLength(), 0);
    EXPECT_EQ(lds->componentCount(), 0);

    EXPECT_EQ(raisedBy([&] { anyOfType(prim(tk_long))->seqGetLength(); }), badParam("", "seqGetLength"));
    EXPECT_EQ(raisedBy([&] { anyOfType(prim(tk_long))->seqSetLength(1); }), badParam("", "seqSetLength"));
}

TEST_F(AnyAccess, StringBoundsAndIsString) {
    struct Case {
        bool wide;
        int32_t bound;
        std::string text;
        bool accepted;
    };
    const std::string ten = "0123456789";
    // The bound is inclusive and 0 means none: with 10, ten characters pass and eleven are
    // refused, while 5000 pass with 0. The last row shows that characters are counted, since four
    // octets fit a bound of 2.
    const Case cases[] = {
        {false, 10, ten, true},         {false, 10, ten + "x", false}, {false, 0, std::string(5000, 'z'), true},
        {true, 10, ten, true},          {true, 10, ten + "x", false},  {true, 0, std::string(5000, 'z'), true},
        {false, 2, "\xC3\xA9\xC3\xA9", true},  // two characters, four octets
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bound) + (c.wide ? " wide" : "") + " " + std::to_string(c.text.size()));
        auto any = anyOfType(c.wide ? f().createWstringTc(c.bound) : f().createStringTc(c.bound));
        auto insert = [&] { c.wide ? any->insertWstring(c.text) : any->insertString(c.text); };
        if (c.accepted) {
            EXPECT_EQ(raisedBy(insert), std::nullopt);
            EXPECT_EQ(c.wide ? any->getWstring() : any->getString(), c.text);
        } else {
            EXPECT_EQ(raisedBy(insert), badParam("", ""));
            EXPECT_EQ(c.wide ? any->getWstring() : any->getString(), "") << "a refused insert leaves the slot";
        }
        EXPECT_EQ(any->isString(), !c.wide);
    }
    EXPECT_FALSE(anyOfType(prim(tk_long))->isString()) << "no BAD_PARAM";
    // Like the getters, isString follows the position: the pair stands on its first member, so the
    // string in the second does not count.
    EXPECT_FALSE(anyOfType(pairOf(prim(tk_long), f().createStringTc(0)))->isString()) << "at the long";
}

// An Any inside itself is refused by the nesting limit when written, not followed forever.
TEST_F(AnyAccess, AnAnyInsideItselfStopsTheWriter) {
    auto any = anyOfType(prim(tk_any));
    // The Any now holds a shared pointer to itself, so writing its value leads back to the same
    // Any at every level until the nesting limit raises.
    any->insertAny(any);
    auto out = stream();
    const auto raised = raisedBy([&] { out->writeAny(any); });
    EXPECT_EQ(raised.value_or(platform::ErrorRecord{}).Number, kImpLimit | mZembra::kLibraryBits);
    // Without this the Any would keep its own reference count above zero and outlive the test.
    any->insertAny(nullptr);  // breaks the cycle
}

TEST_F(AnyAccess, UnionStepsNeedAUnion) {
    auto any = anyOfType(prim(tk_long));
    // Each label is both the trace text and the method name expected in the error, so it must
    // match the method called beside it.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"unionGetDiscriminator", [&] { any->unionGetDiscriminator(); }},
        {"unionSetDiscriminator", [&] { any->unionSetDiscriminator(anyOfType(prim(tk_long))); }},
        {"unionSetToDefaultMember", [&] { any->unionSetToDefaultMember(); }},
        {"unionSetToNoActiveMember", [&] { any->unionSetToNoActiveMember(); }},
        {"unionHasNoActiveMember", [&] { any->unionHasNoActiveMember(); }},
        {"unionMember", [&] { any->unionMember(); }},
    };
    for (const auto& [label, step] : steps) {
        EXPECT_EQ(raisedBy(step), badParam("", label));
        // A refused step must not leave a component behind in the plain long.
        EXPECT_EQ(any->componentCount(), 0) << label;
    }
}

// The member records stored into the struct Any of their IDL type and taken back; the Any
// stands on the record's first field, as the member sequences hand it.
TEST_F(AnyAccess, MemberRecordsThroughAnAny) {
    // The fields must stand in the order in which the records store and fetch them, because both
    // walk the struct by position and not by field name.
    auto str = f().createStringTc(0);
    auto tc = prim(tk_TypeCode);
    auto idlType = f().createInterfaceTc("IDL:omg.org/CORBA/IDLType:1.0", "IDLType");
    auto structMember = f().createStructTc("IDL:omg.org/CORBA/StructMember:1.0", "StructMember",
                                           structMembers({{"name", str}, {"type", tc}, {"type_def", idlType}}));
    auto unionMember = f().createStructTc(
        "IDL:omg.org/CORBA/UnionMember:1.0", "UnionMember",
        structMembers({{"name", str}, {"label", prim(tk_any)}, {"type", tc}, {"type_def", idlType}}));
    auto valueMember = f().createStructTc("IDL:omg.org/CORBA/ValueMember:1.0", "ValueMember",
                                          structMembers({{"name", str},
                                                         {"id", str},
                                                         {"defined_in", str},
                                                         {"version", str},
                                                         {"type", tc},
                                                         {"type_def", idlType},
                                                         {"access", prim(tk_short)}}));
    {
        cCBStructMember m;
        m.name("x");
        m.p_type(prim(tk_long));
        auto any = anyOfType(structMember);
        m.insertIntoAny(any);
        EXPECT_EQ(any->componentCount(), 3);
        EXPECT_EQ(numberRaisedBy([&] { any->currentComponent(); }), platform::errSubscript) << "past the last";
        // insertIntoAny steps on after each field and ends past the third, so the Any must be
        // rewound before it is read. initByAny walks the same way and ends at the same place.
        any->rewind();
        EXPECT_EQ(any->getString(), "x");
        cCBStructMember r;
        r.initByAny(any);
        EXPECT_EQ(r.name(), "x");
        EXPECT_EQ(r.p_type()->kind(), tk_long);
        EXPECT_EQ(numberRaisedBy([&] { any->currentComponent(); }), platform::errSubscript) << "past the last";
    }
    {
        cCBUnionMember m;
        m.name("u");
        // The label is an Any of its own and brings its type along, so the record must return both
        // the long and its value -4.
        auto label = anyOfType(prim(tk_long));
        label->insertLong(-4);
        m.label(label);
        m.p_type(str);
        auto any = anyOfType(unionMember);
        m.insertIntoAny(any);
        cCBUnionMember r;
        any->rewind();
        r.initByAny(any);
        EXPECT_EQ(r.name(), "u");
        EXPECT_EQ(r.label()->getLong(), -4);
        EXPECT_EQ(r.p_type()->kind(), tk_string);
    }
    {
        cCBValueMember m;
        // The four string fields get four different texts, so two fields stored or fetched in the
        // wrong order would show.
        m.name("v");
        m.id("IDL:V:1.0");
        m.defined_in("IDL:M:1.0");
        m.version("1.0");
        m.p_type(prim(tk_double));
        m.access(1);
        auto any = anyOfType(valueMember);
        m.insertIntoAny(any);
        cCBValueMember r;
        any->rewind();
        r.initByAny(any);
        EXPECT_EQ(r.name(), "v");
        EXPECT_EQ(r.id(), "IDL:V:1.0");
        EXPECT_EQ(r.defined_in(), "IDL:M:1.0");
        EXPECT_EQ(r.version(), "1.0");
        EXPECT_EQ(r.p_type()->kind(), tk_double);
        EXPECT_EQ(r.access(), 1);
    }
    // A struct of other fields: the getter's failure passes up through the record's label.
    cCBStructMember r;
    // The record expects its name, a string, in the first field but meets a long, so the very
    // first access raises. The error then carries the name of the record's method.
    EXPECT_EQ(raisedBy([&] { r.initByAny(anyOfType(pairOf(prim(tk_long), str))); }), badParam("", "initByAny"));
    EXPECT_EQ(raisedBy([&] { r.insertIntoAny(anyOfType(pairOf(prim(tk_long), str))); }),
              badParam("", "insertIntoAny"));
}

}  // namespace
