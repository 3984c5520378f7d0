// The sequence classes moved into an Any of their IDL type and back: every element through the
// Any's typed member of its kind, the wrong element kind refused, an Any with too few components,
// and sequence<long> as well as sequence<unsigned long> for c_LongSeq.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "orb/transport/cOrbStream.h"
#include "orb/types/TCKind.h"
#include "orb/types/cOrbAny.h"
#include "orb/types/cOrbTypeCode.h"
#include "tests/support/ErrorCapture.h"
#include "tests/types/FakeOrbTypes.h"
#include "tests/types/SequenceSamples.h"
#include "tests/types/TypeCodeSamples.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

using AnyPtr = std::shared_ptr<cOrbAny>;
constexpr int32_t kSubscript = static_cast<int32_t>(0x80040009);

// Per class: the IDL element type, and an element kind that is not it.
template <class Seq>
struct InAny;
template <int32_t Kind, int32_t Wrong>
struct PrimInAny {
    static TcPtr element(FakeOrbTypes& t) { return t.prim(Kind); }
    static constexpr int32_t kWrong = Wrong;
};
template <>
struct InAny<c_StringSeq> {
    static TcPtr element(FakeOrbTypes& t) { return t.f().createStringTc(0); }
    static constexpr int32_t kWrong = tk_wstring;
};
template <>
struct InAny<c_WstringSeq> {
    static TcPtr element(FakeOrbTypes& t) { return t.f().createWstringTc(0); }
    static constexpr int32_t kWrong = tk_string;
};
template <>
struct InAny<c_BooleanSeq> : PrimInAny<tk_boolean, tk_octet> {};
template <>
struct InAny<c_ByteSeq> : PrimInAny<tk_octet, tk_char> {};
template <>
struct InAny<c_CharSeq> : PrimInAny<tk_char, tk_octet> {};
template <>
struct InAny<c_IntegerSeq> : PrimInAny<tk_short, tk_ushort> {};
template <>
struct InAny<c_WcharSeq> : PrimInAny<tk_wchar, tk_short> {};
template <>
struct InAny<c_LongSeq> : PrimInAny<tk_ulong, tk_short> {};
template <>
struct InAny<c_SingleSeq> : PrimInAny<tk_float, tk_double> {};
template <>
struct InAny<c_DoubleSeq> : PrimInAny<tk_double, tk_float> {};
template <>
struct InAny<c_VariantSeq> : PrimInAny<tk_longlong, tk_ulonglong> {};
template <>
struct InAny<c_LongdoubleSeq> : PrimInAny<tk_longdouble, tk_double> {};
template <>
struct InAny<cCBStructMemberSeq> {
    static TcPtr element(FakeOrbTypes& t) {
        return t.f().createStructTc(
            "IDL:omg.org/CORBA/StructMember:1.0", "StructMember",
            structMembers({{"name", t.f().createStringTc(0)},
                           {"type", t.prim(tk_TypeCode)},
                           {"type_def", t.f().createInterfaceTc("IDL:omg.org/CORBA/IDLType:1.0", "IDLType")}}));
    }
    static constexpr int32_t kWrong = tk_long;
};

template <class Seq>
class SequenceAnyTest : public FakeOrbTypes {
protected:
    using S = Sample<Seq>;
    static constexpr bool kRecords = std::is_same_v<Seq, cCBStructMemberSeq>;

    // An Any of sequence<element> with n components, standing on the first. A long double has
    // no default: those components are read from a stream.
    AnyPtr seqAny(const TcPtr& element, int32_t n) {
        const auto tc = f().createSequenceTc(0, element);
        if (element->kind() != tk_longdouble) {
            auto any = anyOfType(tc);
            any->seqSetLength(n);
            return any;
        }
        auto s = stream();
        s->writeUlong(static_cast<uint32_t>(n));
        for (int32_t i = 0; i < n; ++i) s->writeLongdouble(std::make_shared<cOrblongdouble>());
        s->setPos(0);
        auto any = std::make_shared<cOrbAny>();
        any->initByReadValue(tc, *s);
        return any;
    }
    // The Any written and read again, so that what it holds is its own; the fake ORB reads no
    // object references, so a record's Any is only rewound.
    AnyPtr throughWire(const AnyPtr& any) {
        if constexpr (kRecords) {
            any->rewind();
            return any;
        }
        auto s = stream();
        s->writeAny(any);
        s->setPos(0);
        return s->readAny();
    }
    // Records of their own, with the type that they need to travel.
    void fill(Seq& seq, int32_t n) {
        seq.Length(n);
        for (int32_t i = 0; i < n; ++i) {
            if constexpr (kRecords) {
                auto r = std::make_shared<cCBStructMember>();
                r->name("m" + std::to_string(i));
                r->p_type(prim(i % 2 ? tk_string : tk_long));
                seq.Item(i, r);
            } else {
                seq.Item(i, S::make(i));
            }
        }
    }
    static bool sameAfterAny(const typename Seq::Elem& a, const typename Seq::Elem& b) {
        if constexpr (kRecords) return a && b && a->name() == b->name() && a->p_type()->kind() == b->p_type()->kind();
        else return S::sameValue(a, b);
    }
};

using SequencesInAnys =
    ::testing::Types<c_StringSeq, c_WstringSeq, c_BooleanSeq, c_ByteSeq, c_CharSeq, c_IntegerSeq, c_WcharSeq,
                     c_LongSeq, c_SingleSeq, c_DoubleSeq, c_VariantSeq, c_LongdoubleSeq, cCBStructMemberSeq>;
TYPED_TEST_SUITE(SequenceAnyTest, SequencesInAnys, SampleNames);

TYPED_TEST(SequenceAnyTest, RoundTripsThroughAnAnyOfItsType) {
    TypeParam seq;
    this->fill(seq, 3);
    auto any = this->seqAny(InAny<TypeParam>::element(*this), 3);
    seq.insertIntoAny(any);
    EXPECT_EQ(any->seqGetLength(), 3) << "the length is the caller's";
    EXPECT_EQ(numberRaisedBy([&] { any->currentComponent(); }), platform::errSubscript) << "past the last";

    auto read = this->throughWire(any);
    TypeParam back;
    back.Length(read->seqGetLength());
    back.initByAny(read);
    ASSERT_EQ(back.Length(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(this->sameAfterAny(back.Item(i), seq.Item(i))) << i;
    EXPECT_EQ(numberRaisedBy([&] { read->currentComponent(); }), platform::errSubscript) << "past the last";

    // An empty sequence touches nothing.
    TypeParam none;
    auto empty = this->seqAny(InAny<TypeParam>::element(*this), 0);
    EXPECT_FALSE(raisedBy([&] { none.insertIntoAny(empty); }));
    EXPECT_FALSE(raisedBy([&] { none.initByAny(empty); }));
}

TYPED_TEST(SequenceAnyTest, RefusesTheWrongElementKind) {
    TypeParam seq;
    this->fill(seq, 2);
    auto any = this->seqAny(this->prim(InAny<TypeParam>::kWrong), 2);
    const auto first = any->currentComponent();
    const std::pair<std::string, std::function<void()>> steps[] = {{"insertIntoAny", [&] { seq.insertIntoAny(any); }},
                                                                   {"initByAny", [&] { seq.initByAny(any); }}};
    for (const auto& [label, step] : steps) {
        const auto raised = raisedBy(step);
        ASSERT_TRUE(raised) << label;
        EXPECT_EQ(raised->Number, badParam("", label).Number) << label;
        // A record's own label follows the sequence's.
        if constexpr (TestFixture::kRecords) EXPECT_EQ(raised->Source.rfind(label + ":", 0), 0u) << raised->Source;
        else EXPECT_EQ(*raised, badParam("", label));
        EXPECT_EQ(any->currentComponent(), first) << "still on the element it refused";
    }
}

TYPED_TEST(SequenceAnyTest, AnAnyWithTooFewComponentsFailsAtTheFirstMissing) {
    TypeParam seq;
    this->fill(seq, 3);
    const auto element = InAny<TypeParam>::element(*this);
    auto shortAny = this->seqAny(element, 2);
    const auto raisedIn = raisedBy([&] { seq.insertIntoAny(shortAny); });
    auto shortRead = this->throughWire(shortAny);
    TypeParam back;
    back.Length(3);
    const auto raisedOut = raisedBy([&] { back.initByAny(shortRead); });
    ASSERT_TRUE(raisedIn && raisedOut);
    if constexpr (TestFixture::kRecords) {
        // A record takes the component itself, which is missing.
        EXPECT_EQ(raisedIn->Number, kSubscript);
        EXPECT_EQ(raisedIn->Source, "insertIntoAny");
        EXPECT_EQ(raisedOut->Number, kSubscript);
        EXPECT_EQ(raisedOut->Source, "initByAny");
    } else {
        // Past its components the Any answers for itself, a sequence.
        EXPECT_EQ(*raisedIn, badParam("", "insertIntoAny"));
        EXPECT_EQ(*raisedOut, badParam("", "initByAny"));
    }
    for (int32_t i = 0; i < 2; ++i) EXPECT_TRUE(this->sameAfterAny(back.Item(i), seq.Item(i))) << i;
}

class LongSeqAny : public FakeOrbTypes {};

// sequence<long> is the class's own IDL type; sequence<unsigned long> carries the same bits.
TEST_F(LongSeqAny, TakesAndGivesLongAndUnsignedLongElements) {
    c_LongSeq seq;
    seq.Length(2);
    seq.Item(0, -7);
    seq.Item(1, INT32_MIN);
    for (const int32_t kind : {tk_long, tk_ulong}) {
        auto any = anyOfType(f().createSequenceTc(0, prim(kind)));
        any->seqSetLength(2);
        seq.insertIntoAny(any);
        any->rewind();
        if (kind == tk_long) EXPECT_EQ(any->getLong(), -7);
        else EXPECT_EQ(any->getUlong(), -7);
        any->rewind();
        c_LongSeq back;
        back.Length(2);
        back.initByAny(any);
        EXPECT_EQ(back.Item(0), -7) << kind;
        EXPECT_EQ(back.Item(1), INT32_MIN) << kind;
    }
    // Through an alias of long, too.
    auto alias = f().createAliasTc("IDL:MyLong:1.0", "MyLong", prim(tk_long));
    auto any = anyOfType(f().createSequenceTc(0, alias));
    any->seqSetLength(2);
    EXPECT_FALSE(raisedBy([&] { seq.insertIntoAny(any); }));
}

// Any elements are shared: the Any stores the caller's Any and gives back the one it holds.
TEST_F(LongSeqAny, AnySeqSharesItsElements) {
    c_AnySeq seq;
    seq.Length(2);
    for (int32_t i = 0; i < 2; ++i) {
        auto e = anyOfType(prim(tk_long));
        e->insertLong(40 + i);
        seq.Item(i, e);
    }
    auto any = anyOfType(f().createSequenceTc(0, prim(tk_any)));
    any->seqSetLength(2);
    seq.insertIntoAny(any);
    any->rewind();
    EXPECT_EQ(any->getAny(), seq.Item(0));
    any->rewind();
    c_AnySeq back;
    back.Length(2);
    back.initByAny(any);
    EXPECT_EQ(back.Item(1), seq.Item(1));
    EXPECT_EQ(back.Item(1)->getLong(), 41);

    auto wrong = anyOfType(f().createSequenceTc(0, prim(tk_long)));
    wrong->seqSetLength(2);
    EXPECT_EQ(raisedBy([&] { back.initByAny(wrong); }), badParam("", "initByAny"));
}

}  // namespace
