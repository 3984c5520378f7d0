#include "orb/platform/WaitSet.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/support/RawSocket.h"
#include "tests/support/SignalDuring.h"

using namespace zembra::platform;
using zembra::testing::RawSocket;
using zembra::testing::SignalDuring;

namespace {

using Pair = zembra::testing::SocketPair;
using zembra::testing::connectedPair;

// The ready tokens of one wait, with what each was ready for.
std::map<uint64_t, std::pair<bool, bool>> readyOf(WaitSet& set, int32_t waitMs) {
    auto got = set.wait(waitMs);
    EXPECT_EQ(got.error, 0);
    std::map<uint64_t, std::pair<bool, bool>> out;
    for (const auto& r : got.value) out[r.token] = {r.readable, r.writable};
    return out;
}

}  // namespace

// Only the ready sockets come back, under their tokens; ends of peers read as readable.
TEST(WaitSet, HandsBackTheReadySocketsOnly) {
    enum class Peer { Silent, SentData, Closed, Reset };
    const Peer peers[] = {Peer::Silent, Peer::SentData, Peer::Closed, Peer::Reset};
    RawSocket listener = RawSocket::listener();
    std::vector<Pair> pairs;
    WaitSet set;
    for (size_t i = 0; i < std::size(peers); ++i) {
        pairs.push_back(connectedPair(listener));
        Pair& p = pairs.back();
        if (peers[i] == Peer::SentData) p.theirs.send("GIOP");
        if (peers[i] == Peer::Closed) p.theirs.close();
        if (peers[i] == Peer::Reset) p.theirs.resetClose();
        ASSERT_EQ(set.watch(p.ours.fd(), WaitSet::kReadable, 100 + i, false), 0);
    }
    for (size_t i = 1; i < std::size(peers); ++i) ASSERT_TRUE(pairs[i].ours.readableWithin(5000));
    const auto ready = readyOf(set, 2000);
    EXPECT_EQ(ready.size(), 3u);
    EXPECT_FALSE(ready.count(100)) << "the silent peer";
    for (uint64_t t : {101u, 102u, 103u}) EXPECT_TRUE(ready.count(t) && ready.at(t).first) << t;
    EXPECT_TRUE(readyOf(set, -5).size() == 3u) << "level-triggered: still ready, and a negative wait does not block";
}

// Room to send is watched for on request; the interest and the token change in place; a socket
// taken out, or closed, no longer comes back.
TEST(WaitSet, WritableOnRequestAndRegistrationsChangeInPlace) {
    RawSocket listener = RawSocket::listener();
    Pair a = connectedPair(listener);
    Pair b = connectedPair(listener);
    WaitSet set;
    ASSERT_EQ(set.watch(a.ours.fd(), WaitSet::kReadable, 1, false), 0);
    EXPECT_TRUE(readyOf(set, 0).empty()) << "silent, and not watched for room";
    ASSERT_EQ(set.watch(a.ours.fd(), WaitSet::kReadable | WaitSet::kWritable, 2, true), 0);
    auto ready = readyOf(set, 1000);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready.at(2), std::make_pair(false, true));
    // The caller's idea of the registration may be wrong either way; the watch still holds.
    EXPECT_EQ(set.watch(b.ours.fd(), WaitSet::kWritable, 3, true), 0);
    EXPECT_EQ(set.watch(b.ours.fd(), WaitSet::kWritable, 4, false), 0);
    ready = readyOf(set, 1000);
    EXPECT_EQ(ready.size(), 2u);
    EXPECT_TRUE(ready.count(4));
    EXPECT_EQ(set.unwatch(a.ours.fd()), 0);
    b.ours.close();
    EXPECT_TRUE(readyOf(set, 0).empty());
}

TEST(WaitSet, ASignalDuringTheWaitIsNoFailure) {
    RawSocket listener = RawSocket::listener();
    Pair p = connectedPair(listener);
    WaitSet set;
    ASSERT_EQ(set.watch(p.ours.fd(), WaitSet::kReadable, 1, false), 0);
    SignalDuring alarm(20, p.theirs.fd());
    const auto ready = readyOf(set, 10000);
    EXPECT_TRUE(SignalDuring::hasFired());
    EXPECT_EQ(ready.size(), 1u);
}
