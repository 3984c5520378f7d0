// What every sequence class shares, run over each class: the capacity rules of Length let, the
// index test against the storage, the bound, getItems/setItems with short arrays, the CDR form in
// both byte orders and both wide-character forms, hostile counts and the labels.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "tests/support/ErrorCapture.h"
#include "tests/transport/StreamTesting.h"
#include "tests/types/SequenceSamples.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

constexpr int32_t kSubscript = static_cast<int32_t>(0x80040009);
constexpr int32_t kObjectNotSet = static_cast<int32_t>(0x8004005B);

template <class Seq>
class SequenceTest : public ::testing::Test {
protected:
    using Elem = typename Seq::Elem;
    using S = Sample<Seq>;

    static std::string label(std::string_view ending) { return std::string(S::kPrefix) + std::string(ending); }

    // The number of slots: the first index that Item refuses.
    static int32_t capacityOf(const Seq& seq) {
        int32_t n = 0;
        while (!raisedBy([&] { seq.Item(n); })) ++n;
        return n;
    }
    // Sets the first n elements to the samples 0 to n - 1.
    static void fill(Seq& seq, int32_t n) {
        for (int32_t i = 0; i < n; ++i) seq.Item(i, S::make(i));
    }
    // A caller's array of n empty elements (a vector of bool has no span).
    static std::unique_ptr<Elem[]> array(size_t n) { return std::make_unique<Elem[]>(n); }

    Seq seq;
};

// Every class: the shape of the storage, the bound and the count checks need no elements.
template <class Seq>
class SequenceShapeTest : public SequenceTest<Seq> {};
using AllSequences =
    ::testing::Types<c_StringSeq, c_WstringSeq, c_BooleanSeq, c_ByteSeq, c_CharSeq, c_IntegerSeq, c_WcharSeq,
                     c_LongSeq, c_SingleSeq, c_DoubleSeq, c_VariantSeq, c_LongdoubleSeq, c_AnySeq, cCBWStringValueSeq,
                     cCBStructMemberSeq, cCBUnionMemberSeq, cCBValueMemberSeq>;
TYPED_TEST_SUITE(SequenceShapeTest, AllSequences, SampleNames);

TYPED_TEST(SequenceShapeTest, NewSequenceHasNoStorage) {
    using S = typename TestFixture::S;
    EXPECT_EQ(this->seq.Length(), 0);
    EXPECT_EQ(this->seq.Boundary(), 0);
    auto e = raisedBy([&] { this->seq.Item(0); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, kSubscript);
    EXPECT_EQ(e->Source, this->label(".Item.Get"));
    e = raisedBy([&] { this->seq.Item(0, typename TestFixture::Elem{}); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, kSubscript);
    EXPECT_EQ(e->Source, this->label(S::kShared ? ".Item.Set" : ".Item.Let"));
    auto none = this->array(0);
    EXPECT_EQ(this->seq.getItems({none.get(), 0}), 0);
}

// Lengthening one by one: the first storage is exact, then each growth adds half; a jump past
// half the capacity grows to the length itself.
TYPED_TEST(SequenceShapeTest, GrowsByHalfTheCapacity) {
    const int32_t kCapacities[] = {1, 2, 3, 4, 6, 9, 13, 19, 28};
    size_t step = 0;
    for (int32_t n = 1; n <= 28; ++n) {
        this->seq.Length(n);
        EXPECT_EQ(this->seq.Length(), n);
        int32_t capacity = this->capacityOf(this->seq);
        if (capacity != kCapacities[step]) {
            ++step;
            ASSERT_EQ(capacity, kCapacities[step]) << "length " << n;
        }
    }
    EXPECT_EQ(step, std::size(kCapacities) - 1);
    this->seq.Length(100);
    EXPECT_EQ(this->capacityOf(this->seq), 100);
}

TYPED_TEST(SequenceShapeTest, LengthZeroOrLessReleasesTheStorage) {
    for (int32_t none : {0, -1, INT32_MIN}) {
        this->seq.Length(3);
        this->seq.Length(none);
        EXPECT_EQ(this->seq.Length(), 0);
        EXPECT_EQ(this->capacityOf(this->seq), 0);
        // Made afresh, and exactly.
        this->seq.Length(2);
        EXPECT_EQ(this->capacityOf(this->seq), 2);
        this->seq.Length(0);
    }
}

// With a bound of 12, a storage of 10 slots lengthened to 11 grows to 12, not 15; beyond the
// bound Length let fails and changes nothing.
TYPED_TEST(SequenceShapeTest, BoundCapsGrowthAndLength) {
    auto in = loaded(bigEndianLong(0));
    this->seq.initByRead(*in, 12);
    EXPECT_EQ(this->seq.Boundary(), 12);
    this->seq.Length(10);
    this->seq.Length(11);
    EXPECT_EQ(this->capacityOf(this->seq), 12);
    auto e = raisedBy([&] { this->seq.Length(13); });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, systemError(SysEx::BAD_PARAM, 1, "13 > 12", this->label(".Length.Let")));
    EXPECT_EQ(this->seq.Length(), 11);
    this->seq.Length(12);
    EXPECT_EQ(this->seq.Length(), 12);
}

// Bounds on the wire: a count over maxLen sizes nothing, a write over it writes nothing and
// leaves the sequence bounded until written again.
TYPED_TEST(SequenceShapeTest, BoundOnTheWire) {
    this->seq.Length(4);
    auto in = loaded(bigEndianLong(4));
    auto e = raisedBy([&] { this->seq.initByRead(*in, 3); });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, systemError(SysEx::MARSHAL, 1, "4 > 3", this->label(".read")));
    EXPECT_EQ(this->seq.Length(), 4);
    EXPECT_EQ(this->capacityOf(this->seq), 4);
    EXPECT_EQ(this->seq.Boundary(), 3);

    auto out = newStream();
    e = raisedBy([&] { this->seq.writeMe(*out, 3); });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, systemError(SysEx::MARSHAL, 1, "4 > 3", this->label(".write")));
    EXPECT_EQ(out->getPos(), 0);
    EXPECT_EQ(this->seq.Boundary(), 3);
    e = raisedBy([&] { this->seq.Length(5); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Source, this->label(".Length.Let"));
}

TYPED_TEST(SequenceShapeTest, EmptyOnTheWireIsTheCountAlone) {
    auto out = newStream();
    this->seq.writeMe(*out, 0);
    EXPECT_EQ(contents(*out), bigEndianLong(0));
    this->seq.Length(2);
    out->setPos(0);
    this->seq.initByRead(*out, 0);
    EXPECT_EQ(this->seq.Length(), 0);
    EXPECT_EQ(this->capacityOf(this->seq), 0);
    EXPECT_EQ(out->getPos(), 4);
}

// Counts a peer could send to make us allocate, or that do not fit a signed long: refused before
// anything is sized, the sequence as it was.
TYPED_TEST(SequenceShapeTest, RefusesCountsTheStreamCannotHold) {
    for (uint32_t count : {0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x20000000u, 9u}) {
        this->seq.Length(1);
        auto in = loaded(cat({bigEndianLong(count), Octets(8, 0)}));
        auto e = raisedBy([&] { this->seq.initByRead(*in, 0); });
        ASSERT_TRUE(e) << count;
        EXPECT_EQ(*e, systemError(SysEx::MARSHAL, 1, "Unexpected seqLen: " + std::to_string(count),
                                  this->label(".read")));
        EXPECT_EQ(this->seq.Length(), 1);
        EXPECT_EQ(this->capacityOf(this->seq), 1);
    }
}

// Every class whose elements can be made here: what the slots hold.
template <class Seq>
class SequenceElementTest : public SequenceTest<Seq> {};
using SequencesWithElements =
    ::testing::Types<c_StringSeq, c_WstringSeq, c_BooleanSeq, c_ByteSeq, c_CharSeq, c_IntegerSeq, c_WcharSeq,
                     c_LongSeq, c_SingleSeq, c_DoubleSeq, c_VariantSeq, c_LongdoubleSeq, cCBWStringValueSeq,
                     cCBStructMemberSeq, cCBUnionMemberSeq, cCBValueMemberSeq>;
TYPED_TEST_SUITE(SequenceElementTest, SequencesWithElements, SampleNames);

TYPED_TEST(SequenceElementTest, ShorteningKeepsTheStorageAndItsElements) {
    using S = typename TestFixture::S;
    this->seq.Length(5);
    this->fill(this->seq, 5);
    this->seq.Length(2);
    EXPECT_EQ(this->capacityOf(this->seq), 5);
    // Slots past the length are still the storage's.
    EXPECT_TRUE(S::same(this->seq.Item(4), S::make(4)));
    this->seq.Length(4);
    EXPECT_TRUE(S::same(this->seq.Item(2), S::make(2)));
    EXPECT_TRUE(S::same(this->seq.Item(3), S::make(3)));
    // Grown storage keeps what it held and adds empty slots.
    this->seq.Length(6);
    EXPECT_TRUE(S::same(this->seq.Item(4), S::make(4)));
    EXPECT_TRUE(S::same(this->seq.Item(6), typename TestFixture::Elem{}));
    // Released storage is made afresh and empty.
    this->seq.Length(0);
    this->seq.Length(1);
    EXPECT_TRUE(S::same(this->seq.Item(0), typename TestFixture::Elem{}));
}

TYPED_TEST(SequenceElementTest, IndexIsTestedAgainstTheStorage) {
    using S = typename TestFixture::S;
    this->seq.Length(3);
    this->seq.Length(2);
    this->seq.Item(2, S::make(7));
    EXPECT_TRUE(S::same(this->seq.Item(2), S::make(7)));
    for (int32_t bad : {3, -1, INT32_MAX, INT32_MIN}) {
        auto e = raisedBy([&] { this->seq.Item(bad); });
        ASSERT_TRUE(e) << bad;
        EXPECT_EQ(e->Number, kSubscript);
        e = raisedBy([&] { this->seq.Item(bad, S::make(1)); });
        ASSERT_TRUE(e) << bad;
        EXPECT_EQ(e->Number, kSubscript);
    }
}

TYPED_TEST(SequenceElementTest, GetItemsFillsWhatFits) {
    using S = typename TestFixture::S;
    using Elem = typename TestFixture::Elem;
    this->seq.Length(3);
    this->fill(this->seq, 3);
    // An array whose lower bound is 1: element i goes to its slot 1 + i.
    auto arr = this->array(4);
    EXPECT_EQ(this->seq.getItems(std::span<Elem>(arr.get(), 4).subspan(1)), 3);
    EXPECT_TRUE(S::same(arr[0], Elem{}));
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(S::same(arr[i + 1], S::make(static_cast<int32_t>(i))));
    auto shorter = this->array(2);
    auto e = raisedBy([&] { this->seq.getItems({shorter.get(), 2}); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, kSubscript);
    EXPECT_EQ(e->Source, "getItems");
    EXPECT_TRUE(S::same(shorter[1], S::make(1)));
}

TYPED_TEST(SequenceElementTest, SetItemsTakesWhatFitsAndKeepsTheLength) {
    using S = typename TestFixture::S;
    using Elem = typename TestFixture::Elem;
    auto arr = this->array(3);
    for (size_t i = 0; i < 3; ++i) arr[i] = S::make(static_cast<int32_t>(i));
    // From the slot at the array's lower bound 1 on.
    this->seq.setItems(std::span<const Elem>(arr.get(), 3).subspan(1), 2);
    EXPECT_EQ(this->capacityOf(this->seq), 2);
    EXPECT_TRUE(S::same(this->seq.Item(0), S::make(1)));
    EXPECT_TRUE(S::same(this->seq.Item(1), S::make(2)));
    auto e = raisedBy([&] { this->seq.setItems({arr.get(), 2}, 3); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, kSubscript);
    EXPECT_EQ(e->Source, "setItems");
    EXPECT_EQ(this->seq.Length(), 3);
    EXPECT_TRUE(S::same(this->seq.Item(1), S::make(1)));
    // Length let's own failure carries both labels, the outer one first; nothing changes.
    auto in = loaded(bigEndianLong(0));
    this->seq.initByRead(*in, 2);
    this->seq.setItems({arr.get(), 1}, 1);
    e = raisedBy([&] { this->seq.setItems({arr.get(), 3}, 3); });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, systemError(SysEx::BAD_PARAM, 1, "3 > 2", "setItems:" + this->label(".Length.Let")));
    EXPECT_EQ(this->seq.Length(), 1);
}

// The classes whose elements travel now: writeMe gives what the element operations give after
// the count, from any alignment, in both byte orders and both wide-character forms; initByRead
// takes it back and stops behind it.
template <class Seq>
class SequenceWireTest : public SequenceTest<Seq> {};
using SequencesOnTheWire = ::testing::Types<c_StringSeq, c_WstringSeq, c_BooleanSeq, c_ByteSeq, c_CharSeq, c_IntegerSeq,
                                            c_WcharSeq, c_LongSeq, c_SingleSeq, c_DoubleSeq, c_VariantSeq,
                                            c_LongdoubleSeq>;
TYPED_TEST_SUITE(SequenceWireTest, SequencesOnTheWire, SampleNames);

TYPED_TEST(SequenceWireTest, WritesAndReadsTheStandardForm) {
    using S = typename TestFixture::S;
    for (int16_t giop : {cOrbStream::kGIOP_1_1, cOrbStream::kGIOP_1_2})
        for (bool little : {false, true})
            for (int32_t lead : {0, 1, 3, 6})
                for (int32_t n : {0, 1, 2, 7, 300, 1100}) {
                    SCOPED_TRACE(::testing::Message() << "GIOP " << giop << (little ? " little" : " big") << " lead "
                                                      << lead << " count " << n);
                    auto framed = [&](auto&& body) {
                        auto s = newStream(giop);
                        s->writeOctet(0xEE);
                        s->writeEncapOpen(little);
                        for (int32_t k = 0; k < lead; ++k) s->writeOctet(0xAA);
                        body(*s);
                        s->writeOctet(0xBB);
                        s->writeEncapClose();
                        return contents(*s);
                    };
                    TypeParam written;
                    written.Length(n);
                    this->fill(written, n);
                    Octets reference = framed([&](cOrbStream& s) {
                        s.writeUlong(n);
                        for (int32_t i = 0; i < n; ++i) S::writeRef(s, S::make(i));
                    });
                    Octets ours = framed([&](cOrbStream& s) { written.writeMe(s, 0); });
                    ASSERT_EQ(ours, reference);

                    auto in = loaded(reference, giop);
                    in->readOctet();
                    in->readEncapOpen(in->readUlong());
                    in->readSkip(lead);
                    TypeParam back;
                    back.Length(3);
                    back.initByRead(*in, n);
                    EXPECT_EQ(back.Boundary(), n);
                    ASSERT_EQ(back.Length(), n);
                    EXPECT_EQ(this->capacityOf(back), n);
                    for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(S::sameValue(back.Item(i), S::make(i))) << i;
                    EXPECT_EQ(in->readOctet(), 0xBB);
                }
}

// A count the stream seems to hold, whose elements run out or are bad: Length is the count, the
// elements before the failing one are filled, the rest empty, and the labels are the class's and
// then the stream's.
struct FailingRead {
    const char* name;
    Octets octets;
    std::function<void(cOrbStream&)> read;  // reads and checks what was filled
};

class FailingReadTest : public ::testing::TestWithParam<FailingRead> {};

TEST_P(FailingReadTest, KeepsWhatWasReadAndLabelsTheFailure) {
    auto in = loaded(GetParam().octets);
    GetParam().read(*in);
}

// The octets a body writes on a new big-endian stream.
Octets written(const std::function<void(cOrbStream&)>& body) {
    auto s = newStream();
    body(*s);
    return contents(*s);
}

template <class Seq>
std::function<void(cOrbStream&)> failsAt(int32_t count, int32_t filled, const std::string& source) {
    return [=](cOrbStream& in) {
        Seq seq;
        auto e = raisedBy([&] { seq.initByRead(in, 0); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Source, source);
        ASSERT_EQ(seq.Length(), count);
        using S = Sample<Seq>;
        for (int32_t i = 0; i < count; ++i)
            EXPECT_TRUE(S::sameValue(seq.Item(i), i < filled ? S::make(i) : typename Seq::Elem{})) << i;
    };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingReadTest,
    ::testing::Values(
        FailingRead{"String", written([](cOrbStream& s) {
                        s.writeUlong(2);
                        s.writeString(Sample<c_StringSeq>::make(0));
                        s.writeUlong(40);
                        s.writeOctet('x');
                    }),
                    failsAt<c_StringSeq>(2, 1, "StringSeq.read:readString")},
        FailingRead{"Boolean", cat({bigEndianLong(3), {1, 7, 1}}),
                    failsAt<c_BooleanSeq>(3, 1, "BooleanSeq.read:readBoolean")},
        FailingRead{"Wchar", cat({bigEndianLong(2), {2, 0x20, 0xAC, 1, 0}}),
                    failsAt<c_WcharSeq>(2, 1, "WcharSeq.read")}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty slot below Length fails the write at that element, after the count.
struct EmptySlotWrite {
    const char* name;
    std::function<void(cOrbStream&)> write;
    std::string source;
};

class EmptySlotWriteTest : public ::testing::TestWithParam<EmptySlotWrite> {};

TEST_P(EmptySlotWriteTest, FailsWithObjectNotSet) {
    auto out = newStream();
    auto e = raisedBy([&] { GetParam().write(*out); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, kObjectNotSet);
    EXPECT_EQ(e->Source, GetParam().source);
    EXPECT_EQ(contents(*out), bigEndianLong(2));
}

template <class Seq>
std::function<void(cOrbStream&)> writeTwoEmpty() {
    return [](cOrbStream& out) {
        Seq seq;
        seq.Length(2);
        seq.writeMe(out, 0);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmptySlotWriteTest,
    ::testing::Values(EmptySlotWrite{"Longdouble", writeTwoEmpty<c_LongdoubleSeq>(),
                                     "LongdoubleSeq.write:writeLongdouble"},
                      EmptySlotWrite{"StructMember", writeTwoEmpty<cCBStructMemberSeq>(), "CBStructMemberSeq.write"},
                      EmptySlotWrite{"UnionMember", writeTwoEmpty<cCBUnionMemberSeq>(), "CBUnionMemberSeq.write"},
                      EmptySlotWrite{"ValueMember", writeTwoEmpty<cCBValueMemberSeq>(), "CBValueMemberSeq.write"}),
    [](const auto& info) { return std::string(info.param.name); });

// A variant is stored as it was given and converted only by the stream when written.
TEST(VariantSeqTest, KeepsTheVariantItWasGiven) {
    c_VariantSeq seq;
    seq.Length(2);
    seq.Item(0, platform::Variant(int32_t{5}));
    seq.Item(1, platform::Variant("-7"));
    EXPECT_EQ(seq.Item(0).type(), platform::VarType::Long);
    EXPECT_EQ(seq.Item(1).type(), platform::VarType::String);
    auto out = newStream();
    seq.writeMe(*out, 0);
    out->setPos(0);
    c_VariantSeq back;
    back.initByRead(*out, 0);
    EXPECT_EQ(back.Item(0).toInt64(), 5);
    EXPECT_EQ(back.Item(1).toInt64(), -7);
}

// The sequence holds the caller's record itself: a change to it shows in the sequence.
TEST(MemberSeqTest, HoldsTheCallersRecord) {
    auto member = std::make_shared<cCBStructMember>();
    cCBStructMemberSeq seq;
    seq.Length(1);
    seq.Item(0, member);
    member->name("later");
    EXPECT_EQ(seq.Item(0), member);
    EXPECT_EQ(seq.Item(0)->name(), "later");
}

TEST(MemberRecordTest, NewRecordsAreEmpty) {
    cCBStructMember s;
    EXPECT_EQ(s.name(), "");
    EXPECT_EQ(s.p_type(), nullptr);
    cCBUnionMember u;
    EXPECT_EQ(u.name(), "");
    EXPECT_EQ(u.label(), nullptr);
    EXPECT_EQ(u.p_type(), nullptr);
    cCBValueMember v;
    EXPECT_EQ(v.name(), "");
    EXPECT_EQ(v.id(), "");
    EXPECT_EQ(v.defined_in(), "");
    EXPECT_EQ(v.version(), "");
    EXPECT_EQ(v.p_type(), nullptr);
    EXPECT_EQ(v.access(), 0);
    v.name("x");
    v.id("IDL:M/V:1.0");
    v.defined_in("IDL:M:1.0");
    v.version("1.0");
    v.access(1);
    EXPECT_EQ(v.name() + "|" + v.id() + "|" + v.defined_in() + "|" + v.version(), "x|IDL:M/V:1.0|IDL:M:1.0|1.0");
    EXPECT_EQ(v.access(), 1);
}

}  // namespace
