// What every sequence class shares, run over each class: the capacity rules of Length let, the
// index test against the storage, the bound, getItems/setItems with short arrays, and the labels.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/types/cCBStructMember.h"
#include "orb/types/cCBStructMemberSeq.h"
#include "orb/types/cCBUnionMember.h"
#include "orb/types/cCBUnionMemberSeq.h"
#include "orb/types/cCBValueMember.h"
#include "orb/types/cCBValueMemberSeq.h"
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

    std::string label(std::string_view ending) const { return std::string(S::kPrefix) + std::string(ending); }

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

    Seq seq;
};

using SequenceClasses = ::testing::Types<cCBStructMemberSeq, cCBUnionMemberSeq, cCBValueMemberSeq>;
TYPED_TEST_SUITE(SequenceTest, SequenceClasses, SampleNames);

TYPED_TEST(SequenceTest, NewSequenceHasNoStorage) {
    using S = typename TestFixture::S;
    EXPECT_EQ(this->seq.Length(), 0);
    EXPECT_EQ(this->seq.Boundary(), 0);
    auto e = raisedBy([&] { this->seq.Item(0); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, kSubscript);
    EXPECT_EQ(e->Source, this->label(".Item.Get"));
    e = raisedBy([&] { this->seq.Item(0, S::make(0)); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, kSubscript);
    EXPECT_EQ(e->Source, this->label(S::kShared ? ".Item.Set" : ".Item.Let"));
    std::vector<typename TestFixture::Elem> none;
    EXPECT_EQ(this->seq.getItems(none), 0);
}

// Lengthening one by one: the first storage is exact, then each growth adds half; a jump past
// half the capacity grows to the length itself.
TYPED_TEST(SequenceTest, GrowsByHalfTheCapacity) {
    const int32_t kCapacities[] = {1, 2, 3, 4, 6, 9, 13, 19, 28};
    int32_t step = 0;
    for (int32_t n = 1; n <= 28; ++n) {
        this->seq.Length(n);
        EXPECT_EQ(this->seq.Length(), n);
        int32_t capacity = this->capacityOf(this->seq);
        if (capacity != kCapacities[step]) {
            ++step;
            ASSERT_EQ(capacity, kCapacities[step]) << "length " << n;
        }
    }
    EXPECT_EQ(step, 8);
    this->seq.Length(100);
    EXPECT_EQ(this->capacityOf(this->seq), 100);
}

TYPED_TEST(SequenceTest, ShorteningKeepsTheStorageAndItsElements) {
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
}

TYPED_TEST(SequenceTest, LengthZeroOrLessReleasesTheStorage) {
    using S = typename TestFixture::S;
    for (int32_t none : {0, -1, INT32_MIN}) {
        this->seq.Length(3);
        this->fill(this->seq, 3);
        this->seq.Length(none);
        EXPECT_EQ(this->seq.Length(), 0);
        EXPECT_EQ(this->capacityOf(this->seq), 0);
        // Made afresh, exactly and empty.
        this->seq.Length(2);
        EXPECT_EQ(this->capacityOf(this->seq), 2);
        EXPECT_TRUE(S::same(this->seq.Item(0), typename TestFixture::Elem{}));
        this->seq.Length(0);
    }
}

TYPED_TEST(SequenceTest, IndexIsTestedAgainstTheStorage) {
    using S = typename TestFixture::S;
    this->seq.Length(3);
    this->seq.Length(2);
    this->seq.Item(2, S::make(7));
    EXPECT_TRUE(S::same(this->seq.Item(2), S::make(7)));
    for (int32_t bad : {3, -1, INT32_MAX, INT32_MIN}) {
        auto e = raisedBy([&] { this->seq.Item(bad); });
        ASSERT_TRUE(e) << bad;
        EXPECT_EQ(e->Number, kSubscript);
    }
}

// With a bound of 12, a storage of 10 slots lengthened to 11 grows to 12, not 15; beyond the
// bound Length let fails and changes nothing.
TYPED_TEST(SequenceTest, BoundCapsGrowthAndLength) {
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

TYPED_TEST(SequenceTest, GetItemsFillsWhatFits) {
    using S = typename TestFixture::S;
    using Elem = typename TestFixture::Elem;
    this->seq.Length(3);
    this->fill(this->seq, 3);
    // An array whose lower bound is 1: element i goes to its slot 1 + i.
    std::vector<Elem> arr(4);
    EXPECT_EQ(this->seq.getItems(std::span<Elem>(arr).subspan(1)), 3);
    EXPECT_TRUE(S::same(arr[0], Elem{}));
    for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(S::same(arr[static_cast<size_t>(i) + 1], S::make(i)));
    std::vector<Elem> shorter(2);
    auto e = raisedBy([&] { this->seq.getItems(shorter); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, kSubscript);
    EXPECT_EQ(e->Source, "getItems");
    EXPECT_TRUE(S::same(shorter[1], S::make(1)));
}

TYPED_TEST(SequenceTest, SetItemsTakesWhatFitsAndKeepsTheLength) {
    using S = typename TestFixture::S;
    using Elem = typename TestFixture::Elem;
    std::vector<Elem> arr{S::make(0), S::make(1)};
    this->seq.setItems(arr, 2);
    EXPECT_EQ(this->capacityOf(this->seq), 2);
    EXPECT_TRUE(S::same(this->seq.Item(1), S::make(1)));
    auto e = raisedBy([&] { this->seq.setItems(arr, 3); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, kSubscript);
    EXPECT_EQ(e->Source, "setItems");
    EXPECT_EQ(this->seq.Length(), 3);
    // Length let's own failure carries both labels, the outer one first.
    auto in = loaded(bigEndianLong(0));
    this->seq.initByRead(*in, 2);
    e = raisedBy([&] { this->seq.setItems(arr, 3); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Source, "setItems:" + this->label(".Length.Let"));
}

// Bounds on the wire: a count over maxLen sizes nothing, a write over it writes nothing and
// leaves the sequence bounded until written again.
TYPED_TEST(SequenceTest, BoundOnTheWire) {
    this->seq.Length(4);
    this->fill(this->seq, 4);
    auto in = loaded(bigEndianLong(4));
    auto e = raisedBy([&] { this->seq.initByRead(*in, 3); });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, systemError(SysEx::MARSHAL, 1, "4 > 3", this->label(".read")));
    EXPECT_EQ(this->seq.Length(), 4);
    EXPECT_EQ(this->seq.Boundary(), 3);

    auto out = newStream();
    e = raisedBy([&] { this->seq.writeMe(*out, 3); });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, systemError(SysEx::MARSHAL, 1, "4 > 3", this->label(".write")));
    EXPECT_EQ(out->getPos(), 0);
    EXPECT_EQ(this->seq.Boundary(), 3);
}

TYPED_TEST(SequenceTest, EmptyOnTheWireIsTheCountAlone) {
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

// Counts a peer could send to make us allocate: refused before anything is sized.
TYPED_TEST(SequenceTest, RefusesCountsTheStreamCannotHold) {
    for (uint32_t count : {0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu, 1000u}) {
        this->seq.Length(1);
        auto in = loaded(cat({bigEndianLong(count), Octets(8, 0)}));
        auto e = raisedBy([&] { this->seq.initByRead(*in, 0); });
        ASSERT_TRUE(e) << count;
        EXPECT_EQ(*e, systemError(SysEx::MARSHAL, 1, "Unexpected seqLen: " + std::to_string(count), this->label(".read")));
        EXPECT_EQ(this->seq.Length(), 1);
        EXPECT_EQ(this->capacityOf(this->seq), 1);
    }
}

}  // namespace

// --- The member sequences ---

namespace {

using StructMemberSeqTest = SequenceTest<cCBStructMemberSeq>;

// An empty slot below Length fails the write after the count was written.
TEST_F(StructMemberSeqTest, EmptySlotFailsTheWrite) {
    seq.Length(2);
    auto out = newStream();
    auto e = raisedBy([&] { seq.writeMe(*out, 0); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, kObjectNotSet);
    EXPECT_EQ(e->Source, "CBStructMemberSeq.write");
    EXPECT_EQ(contents(*out), bigEndianLong(2));
}

// The sequence holds the caller's record itself.
TEST_F(StructMemberSeqTest, HoldsTheCallersRecord) {
    auto member = std::make_shared<cCBStructMember>();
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
    EXPECT_EQ(v.name() + v.id() + v.defined_in() + v.version(), "xIDL:M/V:1.0IDL:M:1.01.0");
    EXPECT_EQ(v.access(), 1);
}

}  // namespace
