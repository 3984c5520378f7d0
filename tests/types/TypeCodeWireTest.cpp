// TypeCodes and Anys on the wire, through the type system of a fake ORB: each kind written and
// read back in both byte orders, indirections for recursive and repeated TypeCodes, TypeCodes
// read that leave the cache alone, and hostile input refused with MARSHAL.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orb/transport/cOrbStream.h"
#include "orb/types/TCKind.h"
#include "orb/types/TypeSystem.h"
#include "tests/support/FakeOrb.h"
#include "tests/types/FakeOrbTypes.h"
#include "tests/types/TypeCodeSamples.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

using Octets = std::vector<uint8_t>;

// Adds to the fake ORB's type system the two moves that the tests repeat: reading given octets
// from their start, and sending a TypeCode out and back.
class TypeCodeWire : public FakeOrbTypes {
protected:
    // A stream holding the octets, positioned at 0.
    std::shared_ptr<cOrbStream> loaded(const Octets& octets) {
        auto s = stream();
        s->writeOctets(octets, static_cast<int32_t>(octets.size()));
        // Writing leaves the position at the end, so without this the first read would find
        // nothing.
        s->setPos(0);
        return s;
    }
    // The TypeCode written, in an encapsulation of the byte order asked for, and read back.
    TcPtr roundTrip(const TcPtr& tc, bool little) {
        auto out = stream();
        // The encapsulation carries its own byte order, so the reader takes it from the octets and
        // need not be told. The outer length is read first, as readEncapOpen wants the number of
        // octets to open.
        out->writeEncapOpen(little);
        out->writeTypeCode(tc);
        out->writeEncapClose();
        auto in = loaded(contents(*out));
        in->readEncapOpen(in->readUlong());
        return in->readTypeCode();
    }
};

// The same structure, compared member by member.
void expectSameShape(const TcPtr& a, const TcPtr& b, int depth = 0) {
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->kind(), b->kind());
    // Recursive types have no end, so the walk stops: depths 0 to 4 are compared in full, and at
    // depth 5 only the kind.
    if (depth > 4) return;
    const int32_t k = a->kind();
    // Sequences and arrays are complex too but have neither id nor name; asking them would raise
    // BadKind.
    if (a->isComplex() && k != tk_sequence && k != tk_array) {
        EXPECT_EQ(a->id(), b->id());
        EXPECT_EQ(a->name(), b->name());
    }
    if (k == tk_struct || k == tk_except || k == tk_union || k == tk_value || k == tk_enum) {
        ASSERT_EQ(a->memberCount(), b->memberCount());
        for (int32_t i = 0; i < a->memberCount(); ++i) {
            EXPECT_EQ(a->memberName(i), b->memberName(i));
            // Enum members are bare names without a type.
            if (k != tk_enum) expectSameShape(a->memberType(i), b->memberType(i), depth + 1);
        }
    }
    if (k == tk_union) {
        EXPECT_EQ(a->defaultIndex(), b->defaultIndex());
    }
    if (k == tk_string || k == tk_wstring || k == tk_sequence || k == tk_array) {
        EXPECT_EQ(a->Length(), b->Length());
    }
    if (k == tk_sequence || k == tk_array || k == tk_alias || k == tk_value_box)
        expectSameShape(a->contentType(), b->contentType(), depth + 1);
    if (k == tk_fixed) {
        EXPECT_EQ(a->fixedDigits(), b->fixedDigits());
        EXPECT_EQ(a->fixedScale(), b->fixedScale());
    }
}

TEST_F(TypeCodeWire, EveryKindTravelsInBothByteOrders) {
    auto lng = prim(tk_long);
    auto color = f().createEnumTc("IDL:Color:1.0", "Color", names({"red", "green"}));
    auto point = f().createStructTc("IDL:Point:1.0", "Point", structMembers({{"x", lng}, {"y", prim(tk_double)}}));
    // Covers the special shapes as well: bounds of 0 and above, an array of arrays, a union whose
    // second label is an octet and so gives default index 1, and a struct without members.
    const std::vector<TcPtr> samples = {
        prim(tk_null),
        prim(tk_short),
        lng,
        prim(tk_ulonglong),
        prim(tk_wchar),
        prim(tk_any),
        prim(tk_TypeCode),
        prim(tk_objref),
        f().createStringTc(0),
        f().createStringTc(7),
        f().createWstringTc(3),
        f().createFixedTc(9, 2),
        color,
        point,
        f().createSequenceTc(0, point),
        f().createSequenceTc(5, f().createStringTc(0)),
        f().createArrayTc(4, f().createArrayTc(10, lng)),
        f().createAliasTc("IDL:Len:1.0", "Len", lng),
        f().createExceptionTc("IDL:Oops:1.0", "Oops", structMembers({{"why", f().createStringTc(0)}})),
        f().createUnionTc("IDL:U:1.0", "U", color,
                          unionMembers({{"a", lng, color}, {"b", point, prim(tk_octet)}, {"c", lng, color}})),
        f().createValueTc("IDL:V:1.0", "V", 0, nullptr, valueMembers({{"p", point, nullptr, 1}})),
        f().createValueBoxTc("IDL:B:1.0", "B", f().createStringTc(0)),
        f().createNativeTc("IDL:N:1.0", "N"),
        f().createAbstractInterfaceTc("IDL:AI:1.0", "AI"),
        f().createLocalInterfaceTc("IDL:LI:1.0", "LI"),
        f().createStructTc("IDL:Empty:1.0", "Empty", structMembers({})),
    };
    for (bool little : {false, true}) {
        for (const auto& tc : samples) {
            SCOPED_TRACE(tc->getChId() + (little ? " little-endian" : " big-endian"));
            TcPtr back;
            ASSERT_FALSE(raisedBy([&] { back = roundTrip(tc, little); }));
            expectSameShape(tc, back);
        }
    }
}

TEST_F(TypeCodeWire, ExactOctetsOfASequenceOfLong) {
    auto out = stream();
    out->writeTypeCode(f().createSequenceTc(5, prim(tk_long)));
    // Kind 19, then an encapsulation of 12 octets: the byte-order octet 0 with three of padding,
    // the element's kind 3, and the bound 5. Kind long has no parameters, so its kind number is
    // all there is of it.
    const Octets expected = {0, 0, 0, 19, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 5};
    EXPECT_EQ(contents(*out), expected);
    EXPECT_EQ(out->typeCodeTable(), nullptr) << "the top-level write drops its table";
}

// A struct that holds a sequence of itself: one indirection, to the struct's own kind long.
TEST_F(TypeCodeWire, ARecursiveStructIsWrittenOnceAndReadAsACycle) {
    // createStructTc finds the placeholder by its id and completes it, so the sequence made from p
    // already holds the struct when node is returned.
    auto p = f().createRecursiveTc("IDL:Node:1.0");
    auto node = f().createStructTc("IDL:Node:1.0", "Node", structMembers({{"next", f().createSequenceTc(0, p)}}));
    auto out = stream();
    out->writeTypeCode(node);
    const Octets octets = contents(*out);
    int indirections = 0;
    // Looks for the marker -1 on long boundaries, where it must lie; i + 8 leaves room for the
    // offset after it.
    for (size_t i = 0; i + 8 <= octets.size(); i += 4) {
        if (octets[i] == 0xFF && octets[i + 1] == 0xFF && octets[i + 2] == 0xFF && octets[i + 3] == 0xFF) {
            ++indirections;
            // Offsets count from the position of the offset long itself, i + 4, so one that leads
            // to the struct's kind long at 0 equals -(i + 4). The unsigned shifts avoid overflow
            // into the sign bit before the cast.
            const int32_t offset = static_cast<int32_t>(uint32_t{octets[i + 4]} << 24 | uint32_t{octets[i + 5]} << 16 |
                                                        uint32_t{octets[i + 6]} << 8 | octets[i + 7]);
            EXPECT_EQ(static_cast<int64_t>(i + 4) + offset, 0) << "to the struct's kind long";
        }
    }
    EXPECT_EQ(indirections, 1);

    auto back = loaded(octets)->readTypeCode();
    EXPECT_EQ(back->kind(), tk_struct);
    EXPECT_EQ(back->memberType(0)->contentType(), back);
    EXPECT_NE(back, node) << "a struct read is the stream's own";
    EXPECT_EQ(node->kind(), tk_struct) << "and leaves the cached one alone";
}

// A TypeCode met again within one top-level write becomes an indirection; separate writes are
// each written whole.
TEST_F(TypeCodeWire, RepeatsWithinOneWriteAreIndirections) {
    auto point = f().createStructTc("IDL:Point:1.0", "Point", structMembers({{"x", prim(tk_long)}}));
    auto line = f().createStructTc("IDL:Line:1.0", "Line", structMembers({{"a", point}, {"b", point}}));
    auto out = stream();
    out->writeTypeCode(line);
    auto back = loaded(contents(*out))->readTypeCode();
    EXPECT_EQ(back->memberType(0), back->memberType(1)) << "the indirection gives the very object read";

    auto twice = stream();
    twice->writeTypeCode(point);
    const size_t once = contents(*twice).size();
    // Sets the position to the end of the first write, where the second is to start. A Point ends
    // with its member's kind, a long, so no padding comes between the two and the total is exactly
    // twice the first size.
    twice->setPos(static_cast<int32_t>(once));
    twice->writeTypeCode(point);
    EXPECT_EQ(contents(*twice).size(), 2 * once);
}

// An offset into the alignment octets before a kind long resolves to it.
TEST_F(TypeCodeWire, AnIndirectionMayLandOnThePaddingBeforeTheKind) {
    auto out = stream();
    // The octet at 0 pushes the kind long to 4, with padding at 1 to 3.
    out->writeOctet(7);
    out->writeTypeCode(f().createEnumTc("IDL:E:1.0", "E", names({"a"})));  // its kind long at 4
    out->writeLong(-1);
    // getPos() is the place of this offset long, since the marker before it ended on a boundary;
    // the target is therefore octet 2, in the padding, and the reader must round it up to 4.
    out->writeLong(2 - out->getPos());
    auto in = loaded(contents(*out));
    in->readOctet();
    auto first = in->readTypeCode();
    EXPECT_EQ(first->kind(), tk_enum);
    EXPECT_EQ(in->readTypeCode(), first);
}

struct Hostile {
    // Becomes part of the test's name, so letters and digits only, and no name twice.
    std::string name;
    Octets octets;
    std::string detail;
    int32_t minor;
};
// Google Test finds this by its name and prints a failing case by name instead of dumping its
// octets.
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

// Nested sequences of long, each level 16 octets around the one inside.
Octets deepSequences(int depth) {
    Octets out;
    for (int i = 0; i < depth; ++i) {
        // A body holds 4 octets of byte order and padding, the element and 4 of bound. Innermost
        // that is 4 + 4 + 4 = 12, and each level outwards adds 16: the kind and length of the one
        // inside, plus its own order and bound. For depth 2 the lengths are 28 and 12.
        const uint32_t len = static_cast<uint32_t>(12 + 16 * (depth - i - 1));
        out.insert(out.end(),
                   {0, 0, 0, 19, uint8_t(len >> 24), uint8_t(len >> 16), uint8_t(len >> 8), uint8_t(len), 0, 0, 0, 0});
    }
    out.insert(out.end(), {0, 0, 0, 3});
    // The bounds come after the elements, so they gather at the end, one per level, all zero.
    for (int i = 0; i < depth; ++i) out.insert(out.end(), {0, 0, 0, 0});
    return out;
}

class HostileTypeCode : public TypeCodeWire, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileTypeCode, IsRefusedWithMarshal) {
    auto in = loaded(GetParam().octets);
    auto e = raisedBy([&] { in->readTypeCode(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, static_cast<int32_t>(0x80040000u | 0x40208)) << e->Description;
    EXPECT_NE(e->Description.find("minor code [" + std::to_string(GetParam().minor) + "]"), std::string::npos)
        << e->Description;
    EXPECT_NE(e->Description.find(GetParam().detail), std::string::npos) << e->Description;
}

// Offsets count from the offset long. With the marker at 0 it lies at 4, so -4 leads to the marker
// itself, 0 to the offset, and -8 to -4, before the stream. In SelfMember the marker is at 40 and
// the offset at 44; its last octet 0xD4 makes it -44, which leads to 0, the kind of the struct
// being read. EncapsulationPastTheEnd claims 256 octets where one follows. Seventy nested
// sequences pass the limit of 64.
const Hostile kHostile[] = {
    {"Component", {0, 0, 0, 34}, "lTCKind = 34", 0},
    {"Home", {0, 0, 0, 35}, "lTCKind = 35", 0},
    {"Event", {0, 0, 0, 36}, "lTCKind = 36", 0},
    {"Fresh", {0xFF, 0xFF, 0xFF, 0xFE}, "lTCKind = -2", 0},
    {"OffsetMinusFour", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFC}, "Invalid <indirection> = -4", 0},
    {"OffsetZero", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, "Invalid <indirection> = 0", 0},
    {"NothingThere", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF8}, "nothing found at -4", 0},
    // A struct of 2^31 - 1 members in 20 octets.
    {"HugeMemberCount",
     {0, 0, 0, 15, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF},
     "Unexpected count",
     1},
    {"NegativeMemberCount",
     {0, 0, 0, 17, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
     "Unexpected count",
     1},
    // A struct whose member is an indirection to the struct itself.
    {"SelfMember",
     {0, 0, 0, 15, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1, 0,    0,    0,    0,    0,    0,    0,    1,
      0, 0, 0, 0,  0, 0, 0, 1,  0, 0, 0, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xD4},
     "Member of its own type",
     0},
    {"DeepNesting", deepSequences(70), "Nesting deeper than 64", 1},
    {"EncapsulationPastTheEnd", {0, 0, 0, 19, 0, 0, 1, 0, 0}, "Unexpected seqlen", 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostileTypeCode, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<Hostile>& info) { return info.param.name; });

// A named TypeCode read whose id the cache holds with other parameters does not destroy it.
TEST_F(TypeCodeWire, AReadNeverDestroysACachedTypeCode) {
    auto alias = f().createAliasTc("IDL:T:1.0", "T", prim(tk_long));
    auto out = stream();
    out->writeTypeCode(alias);
    EXPECT_EQ(loaded(contents(*out))->readTypeCode(), alias) << "same kind and parameters: the cached one";

    // Built without the cache, so that the alias cached under the same id stays out of it: a
    // placeholder gets the id, the completion the rest.
    auto other = std::make_shared<cOrbTypeCode>();
    other->init2RecursiveTc("IDL:T:1.0");
    other->setRecTc2AliasTc("T", prim(tk_short));
    auto out2 = stream();
    out2->writeTypeCode(other);
    auto read = loaded(contents(*out2))->readTypeCode();
    // The parameters on the wire win over the cached ones: the id matches but short is not long,
    // so the reader makes a TypeCode of its own.
    EXPECT_NE(read, alias);
    EXPECT_EQ(read->contentType(), prim(tk_short));
    EXPECT_EQ(alias->kind(), tk_alias) << "the cached alias lives on";
    EXPECT_EQ(alias->contentType(), prim(tk_long));
}

// Two Anys of one alias type in one message: both come back intact, and both write again.
TEST_F(TypeCodeWire, TwoAnysOfOneAliasType) {
    auto len = f().createAliasTc("IDL:Len:1.0", "Len", prim(tk_long));
    auto out = stream();
    for (int i = 0; i < 2; ++i) {
        auto any = std::make_shared<cOrbAny>();
        any->initByDefaultValue(len);
        out->writeAny(any);
    }
    auto in = loaded(contents(*out));
    auto a = in->readAny();
    auto b = in->readAny();
    EXPECT_EQ(a->getType()->kind(), tk_alias);
    EXPECT_EQ(a->getOrigType()->kind(), tk_long);
    // One shared TypeCode for both, so anything the second read did to it would show in a.
    EXPECT_EQ(a->getType(), b->getType());
    EXPECT_EQ(a->getType()->kind(), tk_alias) << "not destroyed by the second";
    auto again = stream();
    EXPECT_FALSE(raisedBy([&] {
        again->writeAny(a);
        again->writeAny(b);
    }));
}

TEST_F(TypeCodeWire, AnyValuesRoundTrip) {
    auto point = f().createStructTc("IDL:Point:1.0", "Point",
                                    structMembers({{"x", prim(tk_long)}, {"s", f().createStringTc(0)}}));
    const std::vector<TcPtr> types = {prim(tk_null),
                                      prim(tk_long),
                                      prim(tk_double),
                                      prim(tk_boolean),
                                      prim(tk_any),
                                      prim(tk_TypeCode),
                                      f().createStringTc(0),
                                      point,
                                      f().createSequenceTc(0, point),
                                      f().createArrayTc(3, prim(tk_short))};
    for (const auto& tc : types) {
        SCOPED_TRACE(tc->getChId());
        auto any = std::make_shared<cOrbAny>();
        any->initByDefaultValue(tc);
        auto out = stream();
        out->writeAny(any);
        const Octets first = contents(*out);
        auto back = loaded(first)->readAny();
        EXPECT_EQ(back->getType()->kind(), tc->kind());
        // The values are not compared directly: what was read is written again and must give the
        // same octets.
        auto again = stream();
        again->writeAny(back);
        EXPECT_EQ(contents(*again), first);
    }
}

// Huge counts are refused before they size anything: elements that take no octets (structs
// without members) by the component budget, huge elements (arrays of arrays) without the size
// product overflowing.
TEST_F(TypeCodeWire, HugeCountsAreRefused) {
    // An empty struct takes no octets, so the octets left in the stream set no limit to its count.
    // One element of huge is about 4.6e18 longs, and its size in octets, about 1.8e19, is already
    // above the signed 64-bit range.
    auto empty = f().createStructTc("IDL:E:1.0", "E", structMembers({}));
    auto huge = f().createArrayTc(0x7FFFFFFF, f().createArrayTc(0x7FFFFFFF, prim(tk_long)));
    for (const TcPtr& element : {empty, huge}) {
        SCOPED_TRACE(element->getChId());
        auto out = stream();
        // An Any is its TypeCode followed by the value; writing both by hand lets the count claim
        // elements that never come.
        out->writeTypeCode(f().createSequenceTc(0, element));
        out->writeUlong(0x7FFFFFFF);
        auto in = loaded(contents(*out));
        auto e = raisedBy([&] { in->readAny(); });
        ASSERT_TRUE(e);
        EXPECT_NE(e->Description.find("MARSHAL:1.0] minor code [1]"), std::string::npos) << e->Description;
    }
}

// Many elements that pay their octets are fine: the budgets bound only what a message does not
// pay for.
TEST_F(TypeCodeWire, AThousandStructsAreRead) {
    auto point = f().createStructTc("IDL:Point:1.0", "Point",
                                    structMembers({{"x", prim(tk_long)}, {"y", prim(tk_long)}, {"z", prim(tk_long)}}));
    auto out = stream();
    out->writeTypeCode(f().createSequenceTc(0, point));
    out->writeUlong(5000);
    // 5000 structs of three longs make 15000 longs, 60000 octets, all of them present.
    for (int i = 0; i < 15000; ++i) out->writeLong(i);
    auto any = loaded(contents(*out))->readAny();
    auto again = stream();
    again->writeAny(any);
    EXPECT_EQ(contents(*again), contents(*out));
}

// A failed init leaves the Any as it was.
TEST_F(TypeCodeWire, AFailedInitLeavesTheAnyAsItWas) {
    auto any = std::make_shared<cOrbAny>();
    any->initByDefaultValue(prim(tk_long));
    // The second member cannot be read: the first is, then the read fails.
    auto point = f().createStructTc("IDL:P:1.0", "P", structMembers({{"x", prim(tk_long)}, {"y", prim(tk_Principal)}}));
    // x reads as 1 and the second long stays unread, since y's kind cannot be read. The kept Any
    // still writes 0, so the 1 has not leaked into it.
    auto in = loaded({0, 0, 0, 1, 0, 0, 0, 0});
    EXPECT_TRUE(raisedBy([&] { any->initByReadValue(point, *in); }));
    EXPECT_EQ(any->getType(), prim(tk_long));
    EXPECT_EQ(any->getOrigType(), prim(tk_long));
    auto out = stream();
    out->writeAny(any);
    EXPECT_EQ(contents(*out), (Octets{0, 0, 0, 3, 0, 0, 0, 0}));
}

// Received recursive TypeCodes are freed with their last holder (LeakSanitizer watches).
TEST_F(TypeCodeWire, ReceivedCyclesAreFreed) {
    auto p = f().createRecursiveTc("IDL:Node:1.0");
    auto node = f().createStructTc("IDL:Node:1.0", "Node", structMembers({{"next", f().createSequenceTc(0, p)}}));
    auto out = stream();
    out->writeTypeCode(node);
    const Octets octets = contents(*out);
    const int32_t cached = f().count();
    for (int i = 0; i < 200; ++i) {
        std::weak_ptr<cOrbTypeCode> watch;
        {
            auto in = loaded(octets);
            // read holds a sequence that leads back to read. If both links owned their target the
            // pair would outlive the block, so letting go of in and read has to be enough to free
            // them, with no destroy called here.
            auto read = in->readTypeCode();
            EXPECT_EQ(read->memberType(0)->contentType(), read);
            watch = read;
        }
        EXPECT_TRUE(watch.expired());
    }
    EXPECT_EQ(f().count(), cached) << "nothing received went into the cache";
}

}  // namespace
