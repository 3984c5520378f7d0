// The storage behind the stream: blocks that are not zero-filled when taken, spare blocks
// reused from one buffer to the next, and the stream behaviours that rest on them (octets never
// written read as zero, the capacity stays the growth rule's, the data end follows writes only).

#include "orb/transport/StreamStorage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orb/transport/cOrbSocket.h"
#include "orb/transport/cOrbStream.h"
#include "orb/transport/cOrblongdouble.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/RawSocket.h"
#include "tests/support/TempDir.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

constexpr int32_t kSubscriptInHandler = static_cast<int32_t>(0x80040009);
constexpr int32_t kDirty = 65536;
constexpr int32_t kReusing = 32768;

// Leaves a released block full of 0xFF among the thread's spare blocks, which the next buffer of
// kReusing octets takes.
void leaveDirtyBlock(int32_t size) {
    auto s = newStream(cOrbStream::kGIOP_1_2, size);
    Octets dirt(static_cast<size_t>(size), 0xFF);
    s->writeOctets(dirt, size);
    s->destroy();
}

// --- The storage itself ---

TEST(StreamStorage, ReleasedBlockIsTakenByTheNextBufferThatFits) {
    // Sizes no other case uses, so that no other spare block fits.
    StreamStorage a;
    a.allocate(7 << 20);
    const uint8_t* block = a.data();
    a.release();
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.capacity(), 0);

    StreamStorage b;
    b.allocate(6 << 20);
    EXPECT_EQ(b.data(), block);
    EXPECT_EQ(b.capacity(), 6 << 20);  // the capacity asked for, not the block's size
    EXPECT_EQ(b.defined(), 0);
}

TEST(StreamStorage, SmallBufferLeavesALargeSpareBlockAlone) {
    StreamStorage big;
    big.allocate(5 << 20);  // larger than any other case leaves behind
    const uint8_t* block = big.data();
    big.release();

    StreamStorage small;
    small.allocate(1024);
    EXPECT_NE(small.data(), block);
    // Growing, it takes the largest block, and what it held comes along.
    small.defineForWrite(0, 3);
    std::memcpy(small.data(), "abc", 3);
    small.grow(2048, true);
    EXPECT_EQ(small.data(), block);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(small.data()), 3), "abc");
    EXPECT_EQ(small.capacity(), 2048);
    EXPECT_EQ(small.defined(), 3);
}

TEST(StreamStorage, DefiningZeroesOnlyWhatLiesAboveTheMark) {
    StreamStorage s;
    s.allocate(64);
    std::memset(s.data(), 0xFF, 64);  // what a reused block may hold
    s.defineForWrite(0, 4);           // four octets the caller writes
    s.data()[0] = 1;
    s.defineForWrite(8, 10);  // the padding 4 to 7 becomes zero, 8 and 9 are the caller's
    EXPECT_EQ(s.defined(), 10);
    EXPECT_EQ(std::vector<uint8_t>(s.data(), s.data() + 8), (std::vector<uint8_t>{1, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    s.define(16);
    EXPECT_EQ(std::vector<uint8_t>(s.data() + 10, s.data() + 16), std::vector<uint8_t>(6, 0));
    s.grow(128, false);  // dropping the content: everything reads as zero again
    EXPECT_EQ(s.defined(), 0);
}

// --- Streams on reused blocks ---

TEST(StreamOnReusedBlock, OctetsNeverWrittenReadAsZero) {
    leaveDirtyBlock(kDirty);
    auto s = newStream(cOrbStream::kGIOP_1_2, kReusing);
    s->writeOctets(Octets{1}, 1);
    auto held = std::make_shared<cOrblongdouble>();
    held->setBytes(Octets(16, 2));
    s->writeLongdouble(held);  // padding 1 to 7
    s->writeOctets(Octets{3, 4, 5}, 3);
    EXPECT_EQ(contents(*s), cat({{1, 0, 0, 0, 0, 0, 0, 0}, Octets(16, 2), {3, 4, 5}}));
    // Past the data end, up to the capacity and not beyond.
    EXPECT_EQ(s->getPos(), 27);
    EXPECT_EQ(capacityLeft(*s), kReusing - 27);
}

TEST(StreamOnReusedBlock, PrimitiveReadsStraddlingTheWrittenOctetsSeeZeroBeyondThem) {
    leaveDirtyBlock(kDirty);
    auto s = newStream(cOrbStream::kGIOP_1_2, kReusing);
    s->writeOctets(Octets{0x11, 0x22, 0x33}, 3);
    s->setPos(0);
    EXPECT_EQ(s->readShort(), 0x1122);
    EXPECT_EQ(s->readShort(), 0x3300);  // octet 3 was never written
    EXPECT_EQ(s->readLong(), 0);
    EXPECT_EQ(s->readDouble(), 0.0);
    EXPECT_EQ(s->getPos(), 16);
    EXPECT_EQ(s->Available(), 0);
}

TEST(StreamOnReusedBlock, CapacityFollowsTheGrowthRuleWhateverTheBlock) {
    leaveDirtyBlock(1 << 20);
    auto s = newStream();  // 1024 octets, from the allocator
    s->writeSkip(1025);
    EXPECT_EQ(capacityLeft(*s), 2048 - 1025);
    s->setPos(0);
    Octets skipped(1025);
    s->readOctets(skipped, 1025);
    EXPECT_EQ(skipped, Octets(1025, 0));
}

TEST(StreamOnReusedBlock, DumpShowsZeroPastTheDataEnd) {
    leaveDirtyBlock(kDirty);
    TempDir dir;
    auto s = newStream(cOrbStream::kGIOP_1_2, kReusing);
    s->writeOctets(Octets{0x41, 0x42}, 2);
    s->dumpBuffer(dir.file("dump.log"));
    std::ifstream in(dir.file("dump.log"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("000000000 41420000 00000000 00000000 00000000 AB.............."), std::string::npos)
        << text.str();
}

// --- The data end follows writes, not reads ---

TEST(StreamDataEnd, ReadsPastTheEndRightAfterWritingLeaveIt) {
    auto s = newStream();
    s->writeLong(7);
    EXPECT_EQ(s->readOctet(), 0);  // at 4, past the end
    EXPECT_EQ(s->getPos(), 5);
    EXPECT_EQ(s->Available(), 0);
    EXPECT_EQ(*raisedBy([&] { s->setPos(5); }), systemError(SysEx::BAD_PARAM, 0, "Invalid newBufPos: 5", "setPos"));
    // A write there takes the data end along, over the octet that was only read.
    s->writeShort(9);  // at 6
    EXPECT_EQ(contents(*s), (Octets{0, 0, 0, 7, 0, 0, 0, 9}));
    s->setPos(4);
    EXPECT_EQ(s->Available(), 4);
}

TEST(StreamDataEnd, OverwritingInPlaceKeepsIt) {
    auto s = newStream();
    for (int32_t i = 0; i < 4; ++i) s->writeLong(i);
    s->setPos(4);
    s->writeLong(-1);
    EXPECT_EQ(s->getPos(), 8);
    EXPECT_EQ(s->Available(), 8);
    s->readAlign(8);
    s->writeDouble(0.5);  // the last eight octets again
    EXPECT_EQ(s->Available(), 0);
    EXPECT_EQ(contents(*s), cat({bigEndianLong(0), bigEndianLong(0xFFFFFFFF), {0x3F, 0xE0, 0, 0, 0, 0, 0, 0}}));
}

TEST(StreamDataEnd, DestroyRightAfterWritingKeepsThePositions) {
    auto s = newStream();
    s->writeLong(1);
    s->writeOctet(2);
    s->destroy();
    EXPECT_EQ(s->getPos(), 5);
    EXPECT_EQ(s->Available(), 0);
    EXPECT_EQ(raisedBy([&] { s->readLong(); })->Number, kSubscriptInHandler);
    EXPECT_EQ(raisedBy([&] { s->readOctet(); })->Number, kSubscriptInHandler);
    s->setPos(0);
    EXPECT_EQ(s->Available(), 5);
    EXPECT_EQ(raisedBy([&] { s->readOctet(); })->Number, kSubscriptInHandler);
}

// --- Messages received in place ---

struct ReceivingStream : ::testing::Test {
    RawSocket listener = RawSocket::listener();
    std::shared_ptr<cOrbSocket> sock = std::make_shared<cOrbSocket>();
    RawSocket peer;
    std::shared_ptr<cOrbStream> stream = newStream();

    void SetUp() override {
        sock->initConnect("127.0.0.1:" + listener.portText());
        peer = listener.accept();
    }
    void TearDown() override { stream->destroy(); }

    // A GIOP 1.2 Request of the body, big-endian.
    static std::string message(const std::string& body) {
        std::string m = "GIOP";
        m += {'\1', '\2', '\0', '\0'};
        for (int shift = 24; shift >= 0; shift -= 8) m += static_cast<char>(body.size() >> shift);
        return m + body;
    }
    int16_t receive(const std::string& body) {
        peer.send(message(body));
        EXPECT_TRUE(sock->recvWait(10000));
        return stream->recvGIOPFromSocket(sock);
    }
    std::string bodyRead() {
        std::string out(static_cast<size_t>(stream->Available()), '\0');
        stream->readOctets({reinterpret_cast<uint8_t*>(out.data()), out.size()}, static_cast<int32_t>(out.size()));
        return out;
    }
};

std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 251);
    return s;
}

TEST_F(ReceivingStream, LargeBodyLandsWholeAndEndsTheCapacity) {
    const std::string body = pattern(200000);  // past the first 64 KiB steps of room
    EXPECT_EQ(receive(body), 0);
    EXPECT_EQ(stream->getPos(), 12);
    EXPECT_EQ(stream->Available(), 200000);
    EXPECT_EQ(bodyRead(), body);
    EXPECT_EQ(raisedBy([&] { stream->readOctet(); })->Number, kSubscriptInHandler);
}

TEST_F(ReceivingStream, SecondMessageReplacesTheFirst) {
    receive(pattern(70000));
    const std::string body("\0\0\0\5abcd", 9);
    EXPECT_EQ(receive(body), 0);
    EXPECT_EQ(stream->Available(), 9);
    EXPECT_EQ(bodyRead(), body);
}

}  // namespace
