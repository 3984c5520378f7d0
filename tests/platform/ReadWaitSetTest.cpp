/*
 * Waits on real loopback connections and checks which entries of the set report as readable.
 * Results are asked for by the position at which a descriptor was added, so the order of the add
 * calls fixes the indexes used later. One test covers data, closed and reset peers in a single
 * wait, the other a signal that arrives while the wait is blocked.
 */
#include "orb/platform/ReadWaitSet.h"

#include <gtest/gtest.h>

#include "tests/support/RawSocket.h"
#include "tests/support/SignalDuring.h"

using namespace zembra::platform;
using zembra::testing::RawSocket;
using zembra::testing::SignalDuring;

namespace {

enum class Peer { Silent, SentData, Closed, Reset };

using Pair = zembra::testing::SocketPair;
using zembra::testing::connectedPair;

}  // namespace

TEST(ReadWaitSet, SeesDataAndEndsOfPeersAsReadable) {
    struct Case {
        Peer peer;
        bool readable;
    };
    const Case cases[] = {{Peer::Silent, false}, {Peer::SentData, true}, {Peer::Closed, true}, {Peer::Reset, true}};
    RawSocket listener = RawSocket::listener();
    std::vector<Pair> pairs;
    ReadWaitSet set;
    // It still takes index 0, so case i is found at index i + 1.
    set.add(-1);  // passed over
    for (const auto& c : cases) {
        pairs.push_back(connectedPair(listener));
        // The reference is good for this pass only, as the next push_back may move the pairs.
        Pair& p = pairs.back();
        if (c.peer == Peer::SentData) p.theirs.send("GIOP");
        if (c.peer == Peer::Closed) p.theirs.close();
        if (c.peer == Peer::Reset) p.theirs.resetClose();
        set.add(p.ours.fd());
    }
    // Let every end arrive before the one wait looks.
    for (size_t i = 0; i < std::size(cases); ++i)
        if (cases[i].readable) {
            ASSERT_TRUE(pairs[i].ours.readableWithin(5000));
        }
    auto n = set.wait(2000);
    ASSERT_EQ(n.error, 0);
    EXPECT_EQ(n.value, 3);
    EXPECT_FALSE(set.isReadable(0));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(set.isReadable(i + 1), cases[i].readable) << i;

    set.clear();
    EXPECT_EQ(set.size(), 0u);
    set.add(pairs.front().ours.fd());
    // The pair in front is the silent one, so nothing is ready.
    EXPECT_EQ(set.wait(-5).value, 0);  // a negative wait returns at once, it does not wait for ever
}

TEST(ReadWaitSet, ASignalDuringTheWaitIsNoFailure) {
    RawSocket listener = RawSocket::listener();
    Pair p = connectedPair(listener);
    ReadWaitSet set;
    set.add(p.ours.fd());
    // The handler writes to the peer's end, so the wait has to survive the interruption and then
    // report that data.
    SignalDuring alarm(20, p.theirs.fd());
    auto n = set.wait(10000);
    EXPECT_TRUE(SignalDuring::hasFired());
    EXPECT_EQ(n.error, 0);
    EXPECT_EQ(n.value, 1);
    EXPECT_TRUE(set.isReadable(0));
}
