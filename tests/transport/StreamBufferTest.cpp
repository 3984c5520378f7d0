// The stream's buffer: binding, growth, positions, alignment, encapsulations and octet runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "orb/platform/OrbError.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/FakeOrb.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;
using platform::ErrorRecord;

namespace {

// Exercises the stream through its public calls and compares positions, octets and the exact
// errors raised. One position serves reading and writing: writes move it and push the data end,
// setPos takes it back for reading, and Available is the distance to the data end or to the end of
// the open encapsulation. Data end, encapsulation end and capacity are separate limits, and many
// of the tests settle which of them a call respects. Running past the capacity gives the number
// below.
constexpr int32_t kSubscriptInHandler = static_cast<int32_t>(0x80040009);

// --- Binding ---

TEST(StreamBinding, NewStreamIsEmptyBigEndianWithTheVersionAsPassed) {
    auto orb = makeFakeOrb();
    orb->logLevel = 0x50;
    auto s = std::make_shared<cOrbStream>();
    EXPECT_FALSE(s->isInitialized());
    s->initStream(orb, 0x0305, 1024, 0x00010001, 0x00010109);  // the version is stored unchecked
    EXPECT_TRUE(s->isInitialized());
    EXPECT_EQ(s->getPos(), 0);
    EXPECT_EQ(s->Available(), 0);
    EXPECT_FALSE(s->littleEndian());
    EXPECT_EQ(s->getGIOPVersion(), 0x0305);
    EXPECT_EQ(s->getTCSC(), 0x00010001);
    EXPECT_EQ(s->getTCSW(), 0x00010109);
}

// A refused second init does not leave the first binding in place: the stream is unbound
// afterwards, which is why the third init succeeds.
TEST(StreamBinding, SecondInitIsRefusedAndUnbindsTheStream) {
    auto s = newStream();
    auto e = raisedBy([&] { s->initStream(makeFakeOrb(), 258); });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, systemError(SysEx::BAD_INV_ORDER, 1, "", "initStream"));
    EXPECT_FALSE(s->isInitialized());
    s->initStream(makeFakeOrb(), 258);
    EXPECT_TRUE(s->isInitialized());
}

TEST(StreamBinding, InitWithoutAnOrbFailsAndLeavesTheStreamUnbound) {
    auto s = std::make_shared<cOrbStream>();
    auto e = raisedBy([&] { s->initStream(nullptr, 258); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, static_cast<int32_t>(0x8004005B));
    EXPECT_EQ(e->Source, "initStream");
    EXPECT_FALSE(s->isInitialized());
}

TEST(StreamBinding, DestroyReleasesTheOrbAndTheBufferButKeepsThePositions) {
    auto orb = makeFakeOrb();
    auto s = newStream(258, 1024, orb);
    s->writeLong(1);
    s->writeLong(2);
    s->setPos(4);
    EXPECT_EQ(orb.use_count(), 2);
    s->destroy();
    EXPECT_EQ(orb.use_count(), 1);
    EXPECT_FALSE(s->isInitialized());
    // Two longs put the data end at 8 and the position was set to 4, so 4 octets still count as
    // available even though the buffer is gone. The initStream below sets the position back to 0.
    EXPECT_EQ(s->getPos(), 4);
    EXPECT_EQ(s->Available(), 4);
    s->destroy();  // harmless

    // Without a buffer every read and write fails with the subscript error, also a write in
    // place that the old data end would have let through.
    EXPECT_EQ(raisedBy([&] { s->readLong(); })->Number, kSubscriptInHandler);
    EXPECT_EQ(raisedBy([&] { s->writeLong(3); })->Number, kSubscriptInHandler);
    s->initStream(orb, 256);
    EXPECT_EQ(s->getPos(), 0);
    EXPECT_EQ(s->getGIOPVersion(), 256);
}

TEST(StreamBinding, DestroyDropsTheOpenEncapsulations) {
    auto s = newStream();
    s->writeEncapOpen(false);
    s->destroy();
    // This is the subscript error, not the MARSHAL error that a bound stream with nothing open
    // raises.
    EXPECT_EQ(raisedBy([&] { s->writeEncapClose(); })->Number, kSubscriptInHandler);
}

TEST(StreamBinding, NeverInitialisedStreamHasNoBuffer) {
    cOrbStream s;
    EXPECT_EQ(*raisedBy([&] { s.readOctet(); }),
              (ErrorRecord{kSubscriptInHandler, "readOctet", "Subscript out of range"}));
    EXPECT_EQ(raisedBy([&] { s.writeOctet(1); })->Source, "writeOctet");
    EXPECT_EQ(raisedBy([&] { s.writeOctet(1); })->Number, kSubscriptInHandler);
}

// --- Growth ---

struct GrowthCase {
    int32_t lSize;
    std::vector<int32_t> writes;  // writeSkip steps from position 0
    int32_t capacity;

    friend void PrintTo(const GrowthCase& c, std::ostream* os) { *os << c.lSize << " -> " << c.capacity; }
};

class Growth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(Growth, FollowsTheRuleAndZeroFills) {
    const auto& c = GetParam();
    auto s = newStream(258, c.lSize);
    int32_t end = 0;
    for (int32_t n : c.writes) {
        s->writeSkip(n);
        end += n;
    }
    EXPECT_EQ(s->getPos(), end);
    // A skip at the end moves the data end along with the position, so nothing is left to read.
    EXPECT_EQ(s->Available(), 0);
    EXPECT_EQ(capacityLeft(*s), c.capacity - end);
}

// The new capacity is the larger of the rule's value and what is needed. From 1024, a step to 5000
// exceeds the doubled 2048 and gets exactly 5000. From 131072 the rule adds half, 65536, which
// gives 196608.
INSTANTIATE_TEST_SUITE_P(
    Cases, Growth,
    ::testing::Values(GrowthCase{0, {1}, 1},                 // lSize below 1 gives one octet
                      GrowthCase{-7, {2}, 256},              // which grows to 256 at once
                      GrowthCase{127, {128}, 256},           // below 128: 256
                      GrowthCase{128, {129}, 256},           // from 128: doubling
                      GrowthCase{1024, {1025}, 2048},        // the default doubles
                      GrowthCase{1024, {1025, 1024}, 4096},  // and doubles again
                      GrowthCase{1024, {5000}, 5000},        // a bigger step gets what it needs
                      GrowthCase{65536, {65537}, 131072},    // 64 KiB still doubles
                      GrowthCase{131072, {131073}, 196608},  // beyond it, half steps
                      GrowthCase{196608, {196609}, 294912}));

TEST(StreamGrowth, KeepsTheContent) {
    auto s = newStream(258, 4);
    Octets data = {1, 2, 3, 4};
    s->writeOctets(data, 4);
    s->writeLong(0x05060708);
    EXPECT_EQ(contents(*s), (Octets{1, 2, 3, 4, 5, 6, 7, 8}));
}

// Large buffers are kept for later messages: a stream that grows into one sees zeros where it
// wrote nothing, never the octets of the message that held it before.
TEST(StreamGrowth, AKeptBufferShowsNothingOfItsEarlierMessage) {
    constexpr int32_t kLarge = 300000;
    const Octets earlier(kLarge, 0xAB);
    for (bool destroyed : {true, false}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "dropped");
        {
            // The inner scope ends before the next stream is made, so the earlier buffer has been
            // given up by then, through destroy or the destructor, and can be taken again.
            auto before = newStream(258, 1024);
            before->writeOctets(earlier, kLarge);
            if (destroyed) before->destroy();
        }
        auto s = newStream(258, 1024);
        s->writeOctet(1);
        s->writeSkip(kLarge / 2);  // grows, writes nothing
        s->writeLong(2);           // after three octets of padding
        s->writeOctet(3);          // grows by half: fresh space behind the data
        const Octets got = contents(*s);
        // 1 octet, 150000 skipped, 3 of padding, 4 for the long and 1 for the last octet make
        // 150009.
        ASSERT_EQ(got.size(), static_cast<size_t>(kLarge / 2 + 9));
        EXPECT_EQ(std::count(got.begin(), got.end(), 0xAB), 0);
        EXPECT_EQ(got.front(), 1);
        EXPECT_EQ(got.back(), 3);
        EXPECT_GT(capacityLeft(*s), 0) << "every octet of it zero";
    }
}

TEST(StreamGrowth, PositionSumBeyond32BitsOverflows) {
    auto s = newStream();
    // Needed for the overflow: from position 0 the sum would be INT32_MAX and still fit in 32
    // bits, from 1 it does not. Both calls have to fail before the position changes.
    s->writeOctet(1);
    auto e = raisedBy([&] { s->writeEnsure(INT32_MAX); });
    EXPECT_EQ(e->Number, 6);
    auto f = raisedBy([&] { s->writeSkip(INT32_MAX); });
    EXPECT_EQ(f->Number, 6);
    EXPECT_EQ(s->getPos(), 1);
}

// --- Positions ---

TEST(StreamPositions, SetPosAcceptsTheDataRangeOnly) {
    auto s = newStream();
    s->writeSkip(8);
    // The data end itself is a valid position, so 8 is accepted for 8 octets and 9 is the first
    // refused. The failed calls below leave the position alone.
    s->setPos(8);
    s->setPos(0);
    EXPECT_EQ(s->Available(), 8);
    EXPECT_EQ(*raisedBy([&] { s->setPos(9); }), systemError(SysEx::BAD_PARAM, 0, "Invalid newBufPos: 9", "setPos"));
    EXPECT_EQ(*raisedBy([&] { s->setPos(-1); }), systemError(SysEx::BAD_PARAM, 0, "Invalid newBufPos: -1", "setPos"));
    EXPECT_EQ(s->getPos(), 0);
}

TEST(StreamPositions, SetPosBelowTheEncapsulationIsRefused) {
    auto s = loaded({0, 0, 0, 2, 0, 9});
    s->readEncapOpen(s->readUlong());
    // The lower limit is the byte-order octet at 4, not the 5 where reading goes on after the
    // opening.
    EXPECT_EQ(*raisedBy([&] { s->setPos(3); }), systemError(SysEx::BAD_PARAM, 0, "Invalid newBufPos: 3", "setPos"));
    s->setPos(4);
}

TEST(StreamPositions, ReadSkipStaysInsideTheData) {
    auto s = loaded({1, 2, 3, 4});
    s->readSkip(1);
    EXPECT_EQ(*raisedBy([&] { s->readSkip(-1); }),
              systemError(SysEx::MARSHAL, 0, "Unexpected skiplen: -1", "readSkip"));
    EXPECT_EQ(*raisedBy([&] { s->readSkip(4); }), systemError(SysEx::MARSHAL, 0, "Unexpected skiplen: 4", "readSkip"));
    // Position 1 plus INT32_MAX does not fit in 32 bits. It still has to come out as the MARSHAL
    // error naming the length, not as an overflow.
    EXPECT_EQ(raisedBy([&] { s->readSkip(INT32_MAX); })->Description,
              systemError(SysEx::MARSHAL, 0, "Unexpected skiplen: 2147483647", "").Description);
    s->readSkip(3);  // exactly what is left
    EXPECT_EQ(s->getPos(), 4);
    EXPECT_EQ(s->Available(), 0);
}

TEST(StreamPositions, OctetReadsPastTheDataEndStopAtTheCapacity) {
    // Capacity 6 with 2 octets of data: primitive reads are limited by the capacity, and past the
    // data end Available stays at 0 instead of going negative.
    auto s = newStream(258, 6);
    s->writeOctet(7);
    s->writeOctet(8);
    s->setPos(0);
    EXPECT_EQ(s->readOctet(), 7);
    EXPECT_EQ(s->readOctet(), 8);
    EXPECT_EQ(s->readOctet(), 0);  // past the data end, fresh space
    EXPECT_EQ(s->Available(), 0);
    // A long at 4 would need octets 4 to 7 of a buffer of 6: refused, nothing read.
    EXPECT_EQ(*raisedBy([&] { s->readLong(); }),
              (ErrorRecord{kSubscriptInHandler, "readLong", "Subscript out of range"}));
    // The refused long had already aligned from 3 to 4, and that move stays. A short still fits in
    // octets 4 and 5, which takes the position to the capacity.
    EXPECT_EQ(s->getPos(), 4);
    EXPECT_EQ(s->readShort(), 0);
    EXPECT_EQ(raisedBy([&] { s->readOctet(); })->Number, kSubscriptInHandler);
}

TEST(StreamPositions, AlignmentWithZeroOrNegativeIsRefused) {
    auto s = newStream();
    EXPECT_EQ(raisedBy([&] { s->readAlign(0); })->Number, 5);
    EXPECT_EQ(raisedBy([&] { s->writeAlign(-4); })->Number, 5);
    // A negative skip is refused, while the negative writeEnsure below is ignored. The error is
    // BAD_PARAM, where readSkip raises MARSHAL with the same text.
    EXPECT_EQ(*raisedBy([&] { s->writeSkip(-1); }), systemError(SysEx::BAD_PARAM, 0, "Unexpected skiplen: -1", ""));
    s->writeEnsure(-5);  // nothing to make room for
    EXPECT_EQ(s->getPos(), 0);
}

// --- Alignment ---

TEST(StreamAlignment, PaddingIsSkippedNotWritten) {
    auto s = newStream();
    s->writeOctet(0xAA);
    s->writeLong(0x01020304);
    EXPECT_EQ(contents(*s), (Octets{0xAA, 0, 0, 0, 1, 2, 3, 4}));

    // Overwriting in place keeps what the padding octets held.
    auto t = loaded(Octets(8, 0xFF));
    t->setPos(1);
    t->writeLong(0x01020304);
    EXPECT_EQ(contents(*t), (Octets{0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}));
    t->setPos(3);
    t->writeAlign(4);
    EXPECT_EQ(t->getPos(), 4);
}

TEST(StreamAlignment, CountsFromTheByteOrderOctetOfTheEncapsulation) {
    // Octets 0-12 outside, the byte-order octet at 13, the long 7 at 17-20.
    Octets data = cat({Octets(13, 0xEE), {0, 0xEE, 0xEE, 0xEE}, bigEndianLong(7)});
    auto s = loaded(data);
    s->setPos(13);
    // The length is passed directly, so no long has to stand in front. Behind the byte-order octet
    // at 13 the long aligns to 17; counted from the start of the stream it would be 16.
    s->readEncapOpen(8);
    EXPECT_EQ(s->readLong(), 7);
    EXPECT_EQ(s->getPos(), 21);
    s->readAlign(8);
    EXPECT_EQ(s->getPos(), 21);  // 13 + 8
    s->readEncapClose();
    // With the encapsulation closed, alignment counts from 0 again: 21 goes up to 24, even though
    // the data end at 21.
    s->readAlign(8);
    EXPECT_EQ(s->getPos(), 24);
}

TEST(StreamAlignment, WritingInsideAnEncapsulationAlignsFromItsStart) {
    auto s = newStream();
    s->writeEncapOpen(false);   // length at 0-3, byte-order octet at 4
    s->writeDouble(1.0);        // 8 from 4: at 12
    s->writeEncapClose();
    // The length 16 runs from the byte-order octet at 4 to the last octet of the double at 19, the
    // 7 octets of padding included.
    EXPECT_EQ(contents(*s), (Octets{0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
}

// --- Encapsulations ---

TEST(StreamEncapsulation, WrittenLengthIsPatchedInPlace) {
    auto s = newStream();
    s->writeSkip(12);
    s->writeEncapOpen(false);
    s->writeLong(7);
    // The length is settled on closing: from the byte-order octet at 16 to the position 24 makes
    // 8, which goes into octets 12 to 15 while the position stays at 24.
    s->writeEncapClose();
    EXPECT_EQ(s->getPos(), 24);
    Octets all = contents(*s);
    EXPECT_EQ(Octets(all.begin() + 12, all.end()), (Octets{0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 7}));
}

TEST(StreamEncapsulation, NestedLengthsTakeTheOuterByteOrder) {
    auto s = newStream();
    s->writeEncapOpen(true);   // length 0-3 big-endian, byte order 1 at 4
    s->writeEncapOpen(false);  // length 8-11 little-endian, byte order 0 at 12
    EXPECT_FALSE(s->littleEndian());
    s->writeShort(0x0102);     // at 14
    // The inner length covers octets 12 to 15 and is patched in the outer byte order, as 4, 0, 0,
    // 0. Patching it in the inner order would make it unreadable for the reader below.
    s->writeEncapClose();
    EXPECT_TRUE(s->littleEndian());
    s->writeOctet(0xEE);
    s->writeEncapClose();
    EXPECT_FALSE(s->littleEndian());
    // The outer 13 counts octets 4 to 16: byte-order octet, 3 of padding, the inner length, its 4
    // octets and 0xEE.
    Octets expected = {0, 0, 0, 13, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 1, 2, 0xEE};
    EXPECT_EQ(contents(*s), expected);

    auto r = loaded(expected);
    r->readEncapOpen(r->readUlong());
    EXPECT_TRUE(r->littleEndian());
    r->readEncapOpen(r->readUlong());
    EXPECT_FALSE(r->littleEndian());
    EXPECT_EQ(r->readShort(), 0x0102);
    r->readEncapClose();
    EXPECT_EQ(r->readOctet(), 0xEE);
    r->readEncapClose();
    EXPECT_EQ(r->getPos(), 17);
    EXPECT_EQ(r->Available(), 0);
}

TEST(StreamEncapsulation, NestDeeperThanTheFirstFrames) {
    constexpr int kDepth = 23;
    auto s = newStream();
    for (int i = 0; i < kDepth; ++i) {
        // The byte orders alternate, so from the second level on a length is written in the
        // opposite order to its content. A frame mixed up on closing would show as a wrong length
        // or order when read back.
        s->writeEncapOpen(i % 2 == 1);
        s->writeShort(static_cast<int16_t>(i));
    }
    for (int i = 0; i < kDepth; ++i) s->writeEncapClose();
    int32_t end = s->getPos();

    auto r = loaded(contents(*s));
    for (int i = 0; i < kDepth; ++i) {
        r->readEncapOpen(r->readUlong());
        EXPECT_EQ(r->littleEndian(), i % 2 == 1);
        EXPECT_EQ(r->readShort(), i);
    }
    for (int i = 0; i < kDepth; ++i) r->readEncapClose();
    EXPECT_EQ(r->getPos(), end);
}

TEST(StreamEncapsulation, CloseSkipsWhatWasLeftUnread) {
    auto s = loaded({0, 0, 0, 6, 1, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x42});
    s->readEncapOpen(s->readUlong());
    EXPECT_EQ(s->Available(), 5);
    s->readOctet();
    // Closing goes to start plus length, 4 + 6 = 10, from wherever reading stopped, here from 6.
    s->readEncapClose();
    EXPECT_EQ(s->getPos(), 10);
    EXPECT_EQ(s->readOctet(), 0x42);
}

TEST(StreamEncapsulation, ReadsPastItsEndSeeTheOctetsBehindIt) {
    auto s = loaded({0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 9});
    // The encapsulation is just the byte-order octet at 4. The long aligns from 5 to 8, beyond its
    // end, and takes octets 8 to 11.
    s->readEncapOpen(s->readUlong());
    EXPECT_EQ(s->readLong(), 9);  // primitives check only the capacity
}

TEST(StreamEncapsulation, EmptyEncapsulationHasNoByteOrderOctet) {
    // The octet behind an empty encapsulation belongs to what follows, not to its byte order.
    auto s = loaded({0, 0, 0, 0, 7});
    s->readEncapOpen(s->readUlong());
    EXPECT_FALSE(s->littleEndian());
    EXPECT_EQ(s->Available(), 0);
    s->readEncapClose();
    EXPECT_EQ(s->readOctet(), 7);
}

TEST(StreamEncapsulation, Failures) {
    auto s = loaded({0, 0, 0, 3, 2, 0, 0});
    EXPECT_EQ(*raisedBy([&] { s->readEncapClose(); }),
              systemError(SysEx::MARSHAL, 1, "Unexpected EncapClose", "readEncapClose"));
    EXPECT_EQ(*raisedBy([&] { s->writeEncapClose(); }),
              systemError(SysEx::MARSHAL, 1, "Unexpected EncapClose", "writeEncapClose"));
    // 3 octets remain after the skip, so a length of 4 is refused before anything is read. A
    // length of 3 passes and then fails on the byte-order octet, whose value 2 is neither 0 nor 1.
    s->readSkip(4);
    EXPECT_EQ(*raisedBy([&] { s->readEncapOpen(4); }),
              systemError(SysEx::MARSHAL, 1, "Unexpected seqlen: 4", "readEncapOpen"));
    EXPECT_EQ(*raisedBy([&] { s->readEncapOpen(-1); }),
              systemError(SysEx::MARSHAL, 1, "Unexpected seqlen: -1", "readEncapOpen"));
    EXPECT_EQ(*raisedBy([&] { s->readEncapOpen(3); }),
              systemError(SysEx::MARSHAL, 1, "Unexpected value: 2, bufPos= 5", "readEncapOpen:readBoolean"));
}

// --- Octets ---

TEST(StreamOctets, ReadOctetsChecksTheDataThenTheArray) {
    auto s = loaded({1, 2, 3, 4, 5});
    s->readOctet();
    std::vector<uint8_t> none;
    s->readOctets(none, 0);
    EXPECT_TRUE(none.empty());
    std::vector<uint8_t> small(2, 0xEE);
    // Both limits are broken here, with 4 octets left and room for 2, and the data check answers
    // first. With 3 only the array is too small. The refused calls consume nothing, so the
    // successful read below starts with the octet 2.
    EXPECT_EQ(*raisedBy([&] { s->readOctets(small, 5); }),
              systemError(SysEx::MARSHAL, 1, "Unexpected seqLen: 5", "readOctets"));
    EXPECT_EQ(*raisedBy([&] { s->readOctets(small, -1); }),
              systemError(SysEx::MARSHAL, 1, "Unexpected seqLen: -1", "readOctets"));
    EXPECT_EQ(*raisedBy([&] { s->readOctets(small, 3); }),
              systemError(SysEx::MARSHAL, 1, "seqArr too small, need: 3", "readOctets"));
    std::vector<uint8_t> big(5, 0xEE);
    s->readOctets(big, 3);
    EXPECT_EQ(big, (std::vector<uint8_t>{2, 3, 4, 0xEE, 0xEE}));
    EXPECT_EQ(s->getPos(), 4);
}

TEST(StreamOctets, ReadSeqOctet) {
    std::vector<uint8_t> arr = {9, 9};
    // Unlike readOctets, this sizes the array itself: a count of 0 empties it and a count of 3
    // makes it 3 long, whatever it held.
    EXPECT_EQ(loaded({0, 0, 0, 0})->readSeqOctet(arr), 0);
    EXPECT_TRUE(arr.empty());

    auto s = loaded({0, 0, 0, 3, 7, 8, 9, 0xAA});
    EXPECT_EQ(s->readSeqOctet(arr), 3);
    EXPECT_EQ(arr, (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_EQ(s->getPos(), 7);
}

TEST(StreamOctets, ReadSeqOctetRefusesCountsTheDataCannotHold) {
    std::vector<uint8_t> arr = {1, 2, 3};
    // A negative count is refused by readSeqOctet itself, a positive one that is too large by the
    // readOctets inside it; the Source tells which.
    EXPECT_EQ(*raisedBy([&] { loaded({0x80, 0, 0, 0})->readSeqOctet(arr); }),
              systemError(SysEx::MARSHAL, 1, "Unexpected seqLen: -2147483648", "readSeqOctet"));
    // A count beyond what arrived sizes nothing: the array is left as it was.
    EXPECT_EQ(*raisedBy([&] { loaded({0x7F, 0xFF, 0xFF, 0xFF, 1, 2})->readSeqOctet(arr); }),
              systemError(SysEx::MARSHAL, 1, "Unexpected seqLen: 2147483647", "readSeqOctet:readOctets"));
    EXPECT_EQ(arr, (std::vector<uint8_t>{1, 2, 3}));
    auto cut = newStream(258, 3);  // the count itself passes the buffer
    EXPECT_EQ(raisedBy([&] { cut->readSeqOctet(arr); })->Source, "readSeqOctet:readLong");
}

TEST(StreamOctets, WriteOctetsChecksBeforeMakingRoom) {
    auto s = newStream();
    std::vector<uint8_t> three = {1, 2, 3};
    EXPECT_EQ(*raisedBy([&] { s->writeOctets(three, -1); }),
              systemError(SysEx::MARSHAL, 1, "Unexpected seqLen: -1", "writeOctets"));
    EXPECT_EQ(*raisedBy([&] { s->writeOctets(three, 4); }),
              systemError(SysEx::MARSHAL, 1, "seqArr too small, need: 4", "writeOctets"));
    EXPECT_EQ(s->getPos(), 0);
    EXPECT_EQ(capacityLeft(*s), 1024);  // nothing written, nothing grown
    s->setPos(0);
    s->writeOctets(three, 0);
    EXPECT_EQ(s->getPos(), 0);
    s->writeOctets(three, 2);
    s->writeSeqOctet(three, 3);
    // After 2 octets the count aligns to 4, so 2 octets of padding precede it. The 3 octets of
    // data follow it directly.
    EXPECT_EQ(contents(*s), (Octets{1, 2, 0, 0, 0, 0, 0, 3, 1, 2, 3}));
    EXPECT_EQ(raisedBy([&] { s->writeSeqOctet(three, 4); })->Source, "writeSeqOctet:writeOctets");
}

TEST(StreamOctets, WriteStreamCopiesFromTheOtherPosition) {
    auto in = loaded({1, 2, 3, 4, 5});
    in->readOctet();
    auto out = newStream();
    out->writeOctet(0xAA);
    out->writeStream(in, 3);
    EXPECT_EQ(in->getPos(), 4);
    EXPECT_EQ(contents(*out), (Octets{0xAA, 2, 3, 4}));

    out->writeStream(nullptr, 0);  // nothing happens, not even on oIn
    EXPECT_EQ(raisedBy([&] { out->writeStream(nullptr, 1); })->Source, "writeStream");
    // One octet is left in the source. Reading fails before anything is written, so the target
    // keeps its content, as the next check shows.
    EXPECT_EQ(*raisedBy([&] { out->writeStream(in, 2); }),
              systemError(SysEx::MARSHAL, 1, "Unexpected seqLen: 2", "writeStream:readOctets"));
    EXPECT_EQ(contents(*out), (Octets{0xAA, 2, 3, 4}));
}

TEST(StreamOctets, WriteStreamFromItselfSurvivesGrowth) {
    auto s = newStream(258, 4);
    Octets data = {1, 2, 3, 4};
    s->writeOctets(data, 4);
    // One position serves both sides of the copy: reading takes it from 0 to 4 and the write goes
    // on from there. The octets have to survive the growth of the 4-octet buffer they come from.
    s->setPos(0);
    s->writeStream(s, 4);  // reads 0-3, then writes at 4: the buffer grows under the copy
    EXPECT_EQ(contents(*s), (Octets{1, 2, 3, 4, 1, 2, 3, 4}));
}

}  // namespace
