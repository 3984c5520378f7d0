// The length and the elements of a sequence<string>: storage made exactly at first, grown by half,
// kept when the sequence is shortened, and every slot access tested against the storage.

#include <gtest/gtest.h>

#include <string>

#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/types/c_StringSeq.h"
#include "tests/support/ErrorCapture.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

constexpr int32_t kSubscript = static_cast<int32_t>(0x80040009);

// The number of slots: the first index that Item refuses.
int32_t capacityOf(const c_StringSeq& seq) {
    int32_t n = 0;
    while (!raisedBy([&] { seq.Item(n); })) ++n;
    return n;
}

TEST(StringSeqTest, NewSequenceHasNoStorage) {
    c_StringSeq seq;
    EXPECT_EQ(seq.Length(), 0);
    EXPECT_EQ(seq.Boundary(), 0);
    auto e = raisedBy([&] { seq.Item(0); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, kSubscript);
    EXPECT_EQ(e->Source, "StringSeq.Item.Get");
    e = raisedBy([&] { seq.Item(0, "x"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, kSubscript);
    EXPECT_EQ(e->Source, "StringSeq.Item.Let");
}

// Lengthening one by one: the first storage is exact, then each growth adds half.
TEST(StringSeqTest, GrowsByHalfTheCapacity) {
    c_StringSeq seq;
    const int32_t kCapacities[] = {1, 2, 3, 4, 6, 6, 9, 9, 9, 13};
    for (int32_t n = 1; n <= 10; ++n) {
        seq.Length(n);
        EXPECT_EQ(seq.Length(), n);
        EXPECT_EQ(capacityOf(seq), kCapacities[n - 1]) << "length " << n;
    }
    // A jump past half the capacity grows to the length itself.
    seq.Length(40);
    EXPECT_EQ(capacityOf(seq), 40);
}

TEST(StringSeqTest, ShorteningKeepsTheElements) {
    c_StringSeq seq;
    seq.Length(5);
    for (int32_t i = 0; i < 5; ++i) seq.Item(i, "s" + std::to_string(i));
    seq.Length(2);
    EXPECT_EQ(capacityOf(seq), 5);
    // Slots past the length are still the storage's.
    EXPECT_EQ(seq.Item(4), "s4");
    seq.Length(4);
    EXPECT_EQ(seq.Item(2), "s2");
    EXPECT_EQ(seq.Item(3), "s3");
}

TEST(StringSeqTest, LengthZeroOrLessReleasesTheStorage) {
    for (int32_t none : {0, -1, INT32_MIN}) {
        c_StringSeq seq;
        seq.Length(3);
        seq.Item(0, "a");
        seq.Length(none);
        EXPECT_EQ(seq.Length(), 0);
        EXPECT_EQ(capacityOf(seq), 0);
        // Made afresh, exactly and empty.
        seq.Length(2);
        EXPECT_EQ(capacityOf(seq), 2);
        EXPECT_EQ(seq.Item(0), "");
    }
}

TEST(StringSeqTest, RefusesNegativeIndexes) {
    c_StringSeq seq;
    seq.Length(2);
    auto e = raisedBy([&] { seq.Item(-1); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, kSubscript);
}

}  // namespace
