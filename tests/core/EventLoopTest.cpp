// The event loop with real loopback clients: the states that refuse a pass, the first pass that
// listens, serving from run in each GIOP version, the idle test every eleventh pass, the shutdown
// drain and its completion, destroy twice, accepting with a full table, a socket a failed send
// closed, and many clients at once.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "orb/core/GiopHeaders.h"
#include "orb/core/cOrbImpl.h"
#include "orb/platform/TickClock.h"
#include "orb/transport/GiopMessageType.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/CoreTestAccess.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/GiopClient.h"
#include "tests/support/ServingOrb.h"
#include "tests/support/SystemExceptionRecord.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

using Access = CoreTestAccess;
// GIOP versions are held as one number with the major version in the high octet, so 1.2 is 0x102.
constexpr int16_t kGiop12 = cOrbStream::kGIOP_1_2;

// Octet 7 of the GIOP header is the message type, after four magic octets, two version octets and
// the flags. A message too short to have one makes at() throw instead of being read past its end.
std::vector<GiopMsg> typesOf(const std::vector<Octets>& messages) {
    std::vector<GiopMsg> out;
    for (const auto& m : messages) out.push_back(static_cast<GiopMsg>(m.at(7)));
    return out;
}

// The match is on the whole line, so the text given must include the level letter, as in "W Empty
// message received".
bool hasLine(const ServingOrb& s, const std::string& line) {
    for (const auto& l : s.logLines())
        if (l == line) return true;
    return false;
}

// --- States ---

struct RefusalCase {
    // More than a trace label: the test compares it with "run" to pick the branch for the shut
    // down state.
    const char* name;
    std::function<void(cOrbImpl&)> call;
    // The chain of calls the exception should report, outermost first; for run it ends in
    // performWork, where the refusal is raised.
    std::string source;
};

TEST(EventLoopTest, RefusedWhenNotInitialisedOrShutDown) {
    const RefusalCase calls[] = {
        {"performWork", [](cOrbImpl& o) { o.performWork(); }, "Orb.performWork"},
        {"workPending", [](cOrbImpl& o) { o.workPending(); }, "Orb.workPending"},
        {"run", [](cOrbImpl& o) { o.run(); }, "Orb.run:Orb.performWork"},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.name);
        cOrbImpl fresh;
        // The whole record is compared, so a call that raises nothing fails here as well as one
        // that raises something else.
        EXPECT_EQ(raisedBy([&] { c.call(fresh); }), sysExNo(0x40219, "OBJECT_NOT_EXIST", 1, "", c.source));

        ServingOrb down;
        // Passing true makes shutdown finish before it returns, and the state asserted next
        // depends on that.
        down.orb->shutdown(true);
        ASSERT_EQ(down.orb->state(), OrbState::ORB_STATE_SHUT_DOWN);
        if (std::string(c.name) == "run") {
            EXPECT_FALSE(raisedBy([&] { c.call(*down.orb); })) << "run returns at once in state 4";
            continue;
        }
        EXPECT_EQ(raisedBy([&] { c.call(*down.orb); }), sysExNo(0x40210, "BAD_INV_ORDER", 4, "", c.source));
    }
}

TEST(EventLoopTest, FirstPassListens) {
    ServingOrb s;
    // Work is pending before the first pass as well as after it, although no client has connected
    // at either point.
    EXPECT_TRUE(s.orb->workPending());
    s.orb->performWork(-5);  // a negative wait waits not at all
    EXPECT_EQ(s.orb->state(), OrbState::ORB_STATE_RUNNING);
    EXPECT_TRUE(hasLine(s, "I ORB is listening on port " + s.orb->listenPoint().sPort + " at 127.0.0.1"));
    EXPECT_TRUE(s.orb->workPending());
}

// --- Serving from run ---

class ServedFromRun : public ::testing::TestWithParam<int16_t> {};

// A client's requests wait before run starts; the last one's servant shuts the ORB down, and run
// returns once the drain has closed the connection.
TEST_P(ServedFromRun, AnswersThenDrains) {
    const int16_t version = GetParam();
    ServingOrb s;
    auto calc = s.connected("calc");
    // The sum may read its two arguments in either order, since C++ leaves that open; an operation
    // such as a subtraction would have to read them into variables first.
    calc->onExecute = [&](const std::string& op, cOrbStream& in, cOrbStream& out) {
        // This runs inside run, so it passes false: shutdown then only starts the drain, and run
        // completes it after this reply has gone out.
        if (op == "stop") s.orb->shutdown(false);
        else out.writeLong(in.readLong() + in.readLong());
        return 0;
    };
    GiopClient client(*s.orb);
    client.send(requestMessage(s.orb, version, "calc", "add", 2, false, [](cOrbStream& a) {
        a.writeLong(40);
        a.writeLong(2);
    }));
    // An empty operation name makes a LocateRequest, which is answered by the second message, a
    // LocateReply, and never reaches onExecute.
    client.send(requestMessage(s.orb, version, "calc", "", 4));
    client.send(requestMessage(s.orb, version, "calc", "stop", 6));
    // run occupies the test's own thread until the ORB is shut down, so all three requests, "stop"
    // included, must have been sent before it.
    s.orb->run();
    EXPECT_EQ(s.orb->state(), OrbState::ORB_STATE_SHUT_DOWN);

    const auto got = client.untilEnd();
    ASSERT_TRUE(got);
    // The reply to "stop" still comes before CloseConnection: the drain does not cut off the
    // request that started it.
    ASSERT_EQ(typesOf(*got), (std::vector<GiopMsg>{GiopMsg::Reply, GiopMsg::LocateReply, GiopMsg::Reply,
                                                   GiopMsg::CloseConnection}));
    const ReadReply sum = readReply(s.orb, got->at(0));
    EXPECT_EQ(sum.version, version);
    EXPECT_EQ(sum.reqId, 2);
    EXPECT_EQ(sum.body->readLong(), 42);
    EXPECT_EQ(readReply(s.orb, got->at(1)).status, giop::kObjectHere);
    EXPECT_EQ(readReply(s.orb, got->at(2)).reqId, 6);
    EXPECT_EQ(calc->ObjRef(), nullptr) << "the completion releases the servants' references";
    EXPECT_TRUE(hasLine(s, "ORB shutdown completed"));
}

INSTANTIATE_TEST_SUITE_P(Versions, ServedFromRun, ::testing::Values(0x100, 0x101, 0x102),
                         [](const auto& info) { return "Giop1" + std::to_string(info.param & 0xFF); });

// --- Messages that arrive together ---

struct TogetherCase {
    const char* name;
    std::vector<std::string> operations;  // "" for a LocateRequest
    bool peerCloses;  // after sending: it reads the replies, but sends nothing more
};

// One send holds several messages: the loop answers each, in order, although after the first
// receive nothing more arrives from the peer; a peer that closes after them still gets every
// answer before the ORB closes too.
TEST(EventLoopTest, MessagesSentTogetherAreEachAnswered) {
    const TogetherCase cases[] = {
        {"two requests", {"inc", "inc"}, false},
        {"request, locate request, request", {"inc", "", "inc"}, false},
        {"three, then the peer closes", {"inc", "", "inc"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServingOrb s;
        auto calc = s.connected("calc");
        // Each request carries its own id as argument, so ids 2 and 4 must bring back 3 and 5, and
        // an answer paired with the wrong request shows.
        calc->onExecute = [](const std::string&, cOrbStream& in, cOrbStream& out) {
            out.writeLong(in.readLong() + 1);
            return 0;
        };
        GiopClient client(*s.orb);
        Octets all;
        for (size_t i = 0; i < c.operations.size(); ++i) {
            const auto id = static_cast<int32_t>(2 * i + 2);
            const Octets m = requestMessage(s.orb, kGiop12, "calc", c.operations[i], id, false,
                                            [id](cOrbStream& a) { a.writeLong(id); });
            // The messages are joined into one buffer, so that a single receive can bring in
            // several of them.
            all.insert(all.end(), m.begin(), m.end());
        }
        client.send(all);
        // Only the sending side is ended; the socket can still read the answers.
        if (c.peerCloses) ::shutdown(client.raw().fd(), SHUT_WR);
        for (size_t i = 0; i < c.operations.size(); ++i) {
            const auto m = client.next();
            ASSERT_TRUE(m) << "answer " << i << " did not come";
            const ReadReply r = readReply(s.orb, *m);
            EXPECT_EQ(r.reqId, static_cast<int32_t>(2 * i + 2));
            // A LocateReply has no long to read, so the body is checked only for requests with an
            // operation.
            if (!c.operations[i].empty()) {
                EXPECT_EQ(r.body->readLong(), r.reqId + 1);
            }
        }
        // Holds for each case because each has exactly two "inc" entries; a locate request is not
        // executed by the servant. A new case with another number of them needs this changed.
        EXPECT_EQ(calc->executed.size(), 2u);
        if (c.peerCloses) {
            // Nothing follows the answers here, not even a CloseConnection: the peer ended the
            // connection, not the ORB.
            const auto rest = client.untilEnd();
            ASSERT_TRUE(rest);
            EXPECT_TRUE(rest->empty());
            EXPECT_TRUE(hasLine(s, "W Empty message received"));
        } else {
            // The only client of a new ORB gets slot 0.
            ASSERT_TRUE(Access::entry(*s.orb, 0).oSocket);
            EXPECT_EQ(Access::entry(*s.orb, 0).oSocket->readAheadLen(), 0) << "nothing kept once all was read";
        }
    }
}

// --- Idle connections and the drain, on the test's clock ---

class ClockedLoop : public ::testing::Test {
protected:
    void SetUp() override { platform::setTickSource([this] { return clock; }); }
    // The source set above captures this fixture, so it must be taken out before the fixture is
    // destroyed. The ORBs are locals of the test bodies and are gone by then.
    void TearDown() override { platform::setTickSource({}); }
    // In milliseconds; it moves only when a test adds to it.
    uint32_t clock = 1000;
};

struct IdleCase {
    const char* name;
    // The limit itself, 600000 ms, is still allowed; only a longer silence closes the connection.
    uint32_t silentMs;
    bool closed;
};

// Pass 1 listens and tests (nothing), pass 2 accepts; pass 12 is the next that tests idleness.
TEST_F(ClockedLoop, IdleConnectionClosedOnTheEleventhPass) {
    // The clock is not set back between the cases, which does no harm, as each case has its own
    // ORB and only the time since its connection was accepted counts.
    for (const IdleCase& c : {IdleCase{"exactly the limit", 600000, false}, IdleCase{"beyond it", 600001, true}}) {
        SCOPED_TRACE(c.name);
        ServingOrb s;
        GiopClient client(*s.orb);
        s.orb->performWork(1000);
        ASSERT_TRUE(Access::entry(*s.orb, 0).oSocket) << "accepted";
        // Moved on only after the connection was accepted, so that its silence is exactly
        // silentMs.
        clock += c.silentMs;
        // Nine passes, 3 to 11, in which an overdue connection must stay open; the call after the
        // check below is pass 12, eleven after pass 1.
        for (int pass = 3; pass <= 11; ++pass) s.orb->performWork(0);
        EXPECT_TRUE(Access::entry(*s.orb, 0).oSocket) << "tested before the eleventh pass";
        s.orb->performWork(0);
        EXPECT_EQ(Access::entry(*s.orb, 0).oSocket == nullptr, c.closed);
        if (!c.closed) continue;
        const auto got = client.untilEnd();
        ASSERT_TRUE(got);
        EXPECT_EQ(typesOf(*got), std::vector<GiopMsg>{GiopMsg::CloseConnection});
    }
}

TEST_F(ClockedLoop, ShutdownDrainsIdleConnectionsAndCompletes) {
    ServingOrb s;
    auto servant = s.connected("k");
    GiopClient client(*s.orb);
    client.send(requestMessage(s.orb, kGiop12, "k", "", 2));
    // The answer proves that the connection is in the table before the shutdown starts.
    ASSERT_TRUE(client.next());
    s.orb->shutdown(false);
    EXPECT_EQ(s.orb->state(), OrbState::ORB_STATE_SHUTTING_DOWN);
    EXPECT_TRUE(servant->ObjRef()) << "not before the connections are gone";
    // Thirty passes in a row include at least two that test idleness, one every eleventh, and the
    // bound keeps a stuck drain from hanging the test. The clock stands still throughout, so the
    // drain needs no time to pass.
    for (int i = 0; i < 30 && s.orb->state() != OrbState::ORB_STATE_SHUT_DOWN; ++i) s.orb->performWork(0);
    EXPECT_EQ(s.orb->state(), OrbState::ORB_STATE_SHUT_DOWN);
    const auto got = client.untilEnd();
    ASSERT_TRUE(got);
    EXPECT_EQ(typesOf(*got), std::vector<GiopMsg>{GiopMsg::CloseConnection});
    EXPECT_EQ(servant->ObjRef(), nullptr);
    EXPECT_EQ(s.logLines().back(), "ORB shutdown completed");
    EXPECT_EQ(s.orb->RelativeConnReuseTimeout(), 15000);
}

// --- destroy ---

TEST(EventLoopTest, DestroyTwice) {
    ServingOrb s;
    s.orb->destroy();
    EXPECT_EQ(s.orb->state(), OrbState::ORB_STATE_DESTROYED);
    // The second destroy still goes through shutdown and run to performWork, which refuses it with
    // the same exception as an ORB never initialised.
    EXPECT_EQ(raisedBy([&] { s.orb->destroy(); }),
              sysExNo(0x40219, "OBJECT_NOT_EXIST", 1, "", "destroy:Orb.shutdown:Orb.run:Orb.performWork"));
}

// --- Accepting ---

// With every slot taken, a new connection is accepted and closed at once, the failure logged;
// the loop goes on and serves once a slot is free again.
TEST(EventLoopTest, FullTableClosesNewConnections) {
    ServingOrb s;
    s.orb->performWork(0);
    std::vector<int32_t> claimed;
    // The ports differ so that each claim takes a slot of its own, which the count asserted next
    // confirms.
    for (int32_t port = 1; port <= 1000; ++port)
        claimed.push_back(s.orb->ConnOCIdAlloc("127.0.0.2:" + std::to_string(port)));
    ASSERT_EQ(s.orb->connCount(), 1000);

    GiopClient refused(*s.orb);
    const auto got = refused.untilEnd();
    ASSERT_TRUE(got) << "the connection was left waiting";
    EXPECT_TRUE(got->empty());
    EXPECT_TRUE(hasLine(s, "Error: 0x80040203, Orb.performWork:ConnIncCnt, CORBA System Exception: "
                           "[IDL:omg.org/CORBA/IMP_LIMIT:1.0] minor code [99][NO], More than 1000 connections"));

    // A slot from the middle is freed, so that finding the new connection there shows the slot was
    // reused.
    s.orb->ConnOCIdFree(claimed[500], false);
    GiopClient served(*s.orb);
    s.connected("k");
    served.send(requestMessage(s.orb, kGiop12, "k", "", 2));
    const auto m = served.next();
    ASSERT_TRUE(m);
    EXPECT_EQ(readReply(s.orb, *m).status, giop::kObjectHere);
    EXPECT_NE(Access::entry(*s.orb, claimed[500]).oSocket, nullptr) << "in the freed slot";
}

// --- A socket a failed send closed ---

TEST(EventLoopTest, SocketClosedByAFailedSendIsNotWaitedOn) {
    ServingOrb s;
    RawSocket listener = RawSocket::listener();
    // This claim is the one still counted in lHPCnt at the end: losing the socket does not give
    // the slot back.
    const int32_t id = s.orb->ConnOCIdAlloc("127.0.0.1:" + listener.portText());
    bool same = false;
    bool autoOpen = true;
    s.orb->ConnGet(same, id, autoOpen);
    auto waiting = Access::outgoing(s.orb, 2);
    // The request is linked while the socket is open, so that the pass has a waiting request to
    // fail.
    Access::linkPending(*s.orb, id, waiting);
    // The entry keeps its stream object with a closed socket inside, which is the state the next
    // pass has to notice.
    Access::entry(*s.orb, id).oSocket->closeSocket();
    s.orb->performWork(0);
    EXPECT_EQ(Access::entry(*s.orb, id).oSocket, nullptr);
    EXPECT_EQ(waiting->getResType(), ResultType::kConnLost);
    EXPECT_EQ(Access::entry(*s.orb, id).lHPCnt, 1) << "still claimed";
}

// --- Many clients ---

// Each client connects, sends an add and waits for its sum; they stay connected until every one
// has its answer, so the table holds them all at once.
TEST(EventLoopTest, TwoHundredClientsServed) {
    constexpr int kClients = 200;
    ServingOrb s(kGiop12, 0);
    auto calc = s.connected("calc");
    calc->onExecute = [](const std::string&, cOrbStream& in, cOrbStream& out) {
        out.writeLong(in.readLong() + 1);
        return 0;
    };
    // The first pass listens, so the port is known before any thread starts.
    s.orb->performWork(0);
    const uint16_t port = listenPort(*s.orb);
    // Built here before the threads start, so that the clients only read their own octets and
    // leave the ORB to this thread.
    std::vector<Octets> requests;
    for (int i = 0; i < kClients; ++i)
        requests.push_back(requestMessage(s.orb, kGiop12, "calc", "inc", 2, false, [i](cOrbStream& a) { a.writeLong(i); }));

    std::atomic<int> answered{0};
    std::atomic<int> right{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&, i] {
            try {
                RawSocket c = RawSocket::connectTo(port);
                c.send(std::string_view(reinterpret_cast<const char*>(requests[i].data()), requests[i].size()));
                const std::string reply = c.recvExactly(12 + 16);  // header, 1.2 reply header, the long
                // The long is at offset 24: 12 octets of GIOP header, then request id, status and
                // context count of 4 each. As 24 is a multiple of 8, no padding comes before the
                // body.
                const auto* p = reinterpret_cast<const uint8_t*>(reply.data()) + 24;
                const int32_t sum = (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
                if (sum == i + 1) ++right;
                ++answered;
                // Keeps the socket open until release, but for about 15 seconds at least before
                // giving up (3000 waits of 5 ms), so the thread ends even if release never comes.
                for (int w = 0; w < 3000 && !release; ++w) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            } catch (const std::exception&) {
                // A failed client counts as answered too, so the loop below need not run to its
                // deadline; right then stays below 200 and the test fails. An exception leaving
                // the thread would end the whole process.
                ++answered;
            }
        });
    }
    int most = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (answered < kClients && std::chrono::steady_clock::now() < until) {
        s.orb->performWork(10);
        int open = 0;
        // Counted after each pass on the thread that makes the passes, so the table is not
        // changing meanwhile and the last connection accepted is included.
        for (int32_t id = 0; id < s.orb->connCount(); ++id) open += Access::entry(*s.orb, id).oSocket != nullptr;
        most = std::max(most, open);
    }
    // Must come before the joins, or each client would sit out its full wait.
    release = true;
    for (auto& t : clients) t.join();
    EXPECT_EQ(right.load(), kClients);
    EXPECT_EQ(most, kClients) << "connections open at once";
    EXPECT_EQ(calc->executed.size(), static_cast<size_t>(kClients));
}

}  // namespace
