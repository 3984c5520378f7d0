// What one peer can make the event loop do to the others, with real sockets on loopback: pipelined
// requests to a servant that calls out (the nesting stays bounded and every request is answered),
// a full table that makes room, and peers that never read their replies.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "orb/core/GiopHeaders.h"
#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/platform/TcpHandle.h"
#include "orb/platform/TickClock.h"
#include "orb/transport/cOrbSocket.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/CoreTestAccess.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/GiopClient.h"
#include "tests/support/RawSocket.h"
#include "tests/support/ScriptedPeer.h"
#include "tests/support/ServingOrb.h"

using namespace zembra;
using namespace zembra::testing;
using namespace std::chrono_literals;
using Access = zembra::CoreTestAccess;

namespace {

constexpr int16_t kGiop12 = cOrbStream::kGIOP_1_2;

// Whole GIOP messages out of what a raw socket delivers.
class MessageSplitter {
public:
    // Reads what arrives within waitMs; false at the peer's end.
    bool fill(const RawSocket& s, int waitMs) {
        if (!s.readableWithin(waitMs)) return true;
        char buf[65536];
        const ssize_t n = ::recv(s.fd(), buf, sizeof buf, 0);
        if (n <= 0) return false;
        buffer_.insert(buffer_.end(), buf, buf + n);
        return true;
    }
    std::optional<Octets> take() {
        if (buffer_.size() - at_ < 12) return std::nullopt;
        const uint8_t* h = buffer_.data() + at_;
        const bool little = (h[6] & 1) != 0;
        uint32_t size = 0;
        for (int i = 0; i < 4; ++i) size |= uint32_t{h[little ? 8 + i : 11 - i]} << (8 * i);
        if (buffer_.size() - at_ < 12 + size) return std::nullopt;
        Octets m(h, h + 12 + size);
        at_ += 12 + size;
        if (at_ == buffer_.size()) {
            buffer_.clear();
            at_ = 0;
        }
        return m;
    }

private:
    Octets buffer_;
    size_t at_ = 0;
};

// The first unsigned long of a GIOP 1.2 body (big-endian): the request id of every message type.
uint32_t firstBodyLong(const Octets& m) {
    const bool little = (m.at(6) & 1) != 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{m.at(static_cast<size_t>(little ? 12 + i : 15 - i))} << (8 * i);
    return v;
}

// A server on its own thread that answers the requests of one connection in batches: only once
// nothing more has come for a few milliseconds, so that the caller's reply wait runs nested passes.
// The first batch also waits for a few requests, so that the nesting shows however slow the build.
class BatchingCallee {
public:
    BatchingCallee() : listener_(RawSocket::listener()), thread_([this] { serve(); }) {}
    ~BatchingCallee() {
        stop_ = true;
        thread_.join();
    }
    uint16_t port() const { return listener_.port(); }

private:
    static constexpr int kQuietMs = 3;
    static constexpr size_t kFirstBatch = 4;

    void serve() {
        try {
            if (!listener_.readableWithin(30000)) return;
            RawSocket c = listener_.accept();
            MessageSplitter in;
            std::vector<Octets> waiting;
            int quietMs = 0;
            bool answered = false;
            while (!stop_) {
                const bool gotSome = c.readableWithin(kQuietMs);
                if (gotSome && !in.fill(c, 0)) return;
                while (auto m = in.take()) {
                    const auto type = static_cast<GiopMsg>(m->at(7));
                    if (type == GiopMsg::LocateRequest) waiting.push_back(peerLocateReply(kGiop12, firstBodyLong(*m), 1));
                    if (type == GiopMsg::Request) waiting.push_back(peerReply(kGiop12, firstBodyLong(*m), 0));
                }
                if (gotSome) quietMs = 0;
                else quietMs += kQuietMs;
                if (gotSome || waiting.empty()) continue;
                if (!answered && waiting.size() < kFirstBatch && quietMs < 200) continue;
                answered = true;
                std::string out;
                for (const Octets& r : waiting) out.append(reinterpret_cast<const char*>(r.data()), r.size());
                waiting.clear();
                c.send(out);
            }
        } catch (const std::exception&) {
            // The test sees the calls fail.
        }
    }

    RawSocket listener_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A servant "echo" whose operation "echo" answers the octet sequence it was given, and "add" the
// long plus one.
void connectEcho(ServingOrb& s) {
    auto echo = s.connected("echo");
    echo->onExecute = [](const std::string& op, cOrbStream& in, cOrbStream& out) {
        if (op == "add") {
            out.writeLong(in.readLong() + 1);
            return 0;
        }
        std::vector<uint8_t> octets;
        in.readSeqOctet(octets);
        out.writeSeqOctet(octets, static_cast<int32_t>(octets.size()));
        return 0;
    };
}

Octets echoRequest(const std::shared_ptr<cOrbImpl>& orb, int32_t reqId, size_t size) {
    const std::vector<uint8_t> octets(size, static_cast<uint8_t>(reqId));
    return requestMessage(orb, kGiop12, "echo", "echo", reqId, false,
                          [&](cOrbStream& a) { a.writeSeqOctet(octets, static_cast<int32_t>(size)); });
}

Octets addRequest(const std::shared_ptr<cOrbImpl>& orb, int32_t reqId) {
    return requestMessage(orb, kGiop12, "echo", "add", reqId, false, [&](cOrbStream& a) { a.writeLong(reqId); });
}

std::string text(const Octets& m) { return std::string(reinterpret_cast<const char*>(m.data()), m.size()); }

// The next whole message a raw socket receives, waiting at most waitMs for each piece.
std::optional<Octets> nextMessage(const RawSocket& c, MessageSplitter& in, int waitMs) {
    for (;;) {
        if (auto m = in.take()) return m;
        if (!c.readableWithin(waitMs) || !in.fill(c, 0)) return std::nullopt;
    }
}

// Small calls (add) one after the other on a new connection to the ORB, each waiting at most 5 s
// for its reply (far below the send deadline a blocked loop would hold every caller for): how
// many were answered.
int smallCalls(const std::shared_ptr<cOrbImpl>& orb, int32_t calls) {
    std::vector<Octets> adds;
    for (int32_t i = 0; i < calls; ++i) adds.push_back(addRequest(orb, i));
    int answered = 0;
    RawSocket c = RawSocket::connectTo(listenPort(*orb));
    MessageSplitter in;
    for (const Octets& a : adds) {
        c.send(text(a));
        if (!nextMessage(c, in, 5000)) break;
        ++answered;
    }
    return answered;
}

// A client on a thread of its own that sends the octets (from another thread, as the server may
// take them only while it answers) and hands each whole reply to onReply, pausing before each,
// until onReply returns false or no reply comes within 10 s; done is set at its end.
std::thread pipeliningClient(uint16_t port, const std::string& octets, std::function<bool(const Octets&)> onReply,
                             std::atomic<bool>& done, std::chrono::milliseconds pause = 0ms) {
    return std::thread([port, &octets, onReply = std::move(onReply), &done, pause] {
        try {
            RawSocket c = RawSocket::connectTo(port);
            std::thread writer([&] {
                try {
                    c.send(octets);
                } catch (const std::exception&) {
                }
            });
            MessageSplitter in;
            for (bool more = true; more;) {
                std::this_thread::sleep_for(pause);
                const auto m = nextMessage(c, in, 10000);
                more = m && onReply(*m);
            }
            ::shutdown(c.fd(), SHUT_RDWR);
            writer.join();
        } catch (const std::exception&) {
        }
        done = true;
    });
}

// --- Sends that never block the loop ---

class QueuedSends : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setTickSource([this] { return clock.load(); });
        connectEcho(s);
        s.orb->performWork(0);
    }
    void TearDown() override { platform::setTickSource({}); }

    // Runs passes until done is set, at most for the time given.
    void serveUntil(const std::atomic<bool>& done, std::chrono::seconds most) {
        const auto until = std::chrono::steady_clock::now() + most;
        while (!done && std::chrono::steady_clock::now() < until) s.orb->performWork(10);
    }
    // The slot of the accepted connection whose peer is at this local port of the client's.
    const ConnEntry* entryOf(const RawSocket& c) const {
        for (int32_t i = 0; i < s.orb->connCount(); ++i) {
            const ConnEntry& e = s.orb->connEntry(i);
            if (e.oSocket && e.oSocket->socketPort() == c.portText()) return &e;
        }
        return nullptr;
    }

    std::atomic<uint32_t> clock{1000};
    ServingOrb s{kGiop12, 4};
};

// A client that sends two 4 MiB requests and never reads: the others are served meanwhile, its
// queue stays within one reply of the limit, and at the send deadline it alone is closed.
TEST_F(QueuedSends, APeerThatNeverReadsStallsNobody) {
    constexpr size_t kLarge = 4 * 1024 * 1024;
    const std::string hogs = text(echoRequest(s.orb, 1, kLarge)) + text(echoRequest(s.orb, 2, kLarge));
    RawSocket hog = RawSocket::connectTo(listenPort(*s.orb));
    std::atomic<bool> hogSent{false};
    std::thread hogWriter([&] {
        try {
            hog.send(hogs);
        } catch (const std::exception&) {
            // Closed by the server before it took the second request.
        }
        hogSent = true;
    });
    // Until the first reply is queued.
    for (int i = 0; i < 500 && !(entryOf(hog) && entryOf(hog)->hasQueue()); ++i) s.orb->performWork(10);
    const ConnEntry* e = entryOf(hog);
    ASSERT_TRUE(e && e->hasQueue()) << "the reply waits for the peer";

    std::atomic<int> answered{0};
    std::atomic<bool> done{false};
    std::thread small([&] {
        try {
            answered = smallCalls(s.orb, 100);
        } catch (const std::exception&) {
        }
        done = true;
    });
    serveUntil(done, 60s);
    small.join();
    EXPECT_EQ(answered, 100);

    e = entryOf(hog);
    ASSERT_TRUE(e) << "still open before its deadline";
    EXPECT_LE(e->lQueuedOctets, cOrbImpl::kMaxQueuedOctets + static_cast<int64_t>(kLarge) + 1024 +
                                    cOrbImpl::kQueuedMessageRoom)
        << "the second request is not read while the first reply waits";
    EXPECT_EQ(e->aSendQueue.size(), 1u);

    clock += static_cast<uint32_t>(cOrbSocket::kSendDeadlineMs);
    s.orb->performWork(0);
    EXPECT_TRUE(entryOf(hog)) << "not before the deadline has passed";
    clock += 1;
    s.orb->performWork(0);
    EXPECT_FALSE(entryOf(hog)) << "closed at the send deadline";
    ::shutdown(hog.fd(), SHUT_RDWR);
    hogWriter.join();
    bool logged = false;
    for (const std::string& line : s.logLines()) logged |= line.find("Nothing sent for 30000 ms") != std::string::npos;
    EXPECT_TRUE(logged);
}

struct PipelinedCase {
    const char* name;
    size_t smallEvery;  // every this many-th reply is small (0: none)
    friend void PrintTo(const PipelinedCase& c, std::ostream* os) { *os << c.name; }
};

class PipelinedReplies : public QueuedSends, public ::testing::WithParamInterface<PipelinedCase> {};

// Large replies to pipelined requests, read slowly, come whole and in order; a small reply
// behind a large one that waits to be sent waits behind it.
TEST_P(PipelinedReplies, ComeInOrder) {
    constexpr int32_t kRequests = 20;
    const size_t every = GetParam().smallEvery;
    const auto sizeOf = [every](int32_t i) {
        const bool small = every > 0 && static_cast<size_t>(i) % every == every - 1;
        return (small ? size_t{16} : size_t{300 * 1024}) + static_cast<size_t>(i);
    };
    std::string pipelined;
    for (int32_t i = 0; i < kRequests; ++i) pipelined += text(echoRequest(s.orb, i, sizeOf(i)));
    std::vector<uint32_t> ids;
    std::vector<size_t> sizes;
    std::atomic<bool> done{false};
    std::thread client = pipeliningClient(
        listenPort(*s.orb), pipelined,
        [&](const Octets& m) {
            ids.push_back(firstBodyLong(m));
            sizes.push_back(m.size());
            return ids.size() < static_cast<size_t>(kRequests);
        },
        done, 2ms);
    serveUntil(done, 60s);
    client.join();
    ASSERT_EQ(ids.size(), static_cast<size_t>(kRequests));
    for (int32_t i = 0; i < kRequests; ++i) {
        EXPECT_EQ(ids[static_cast<size_t>(i)], static_cast<uint32_t>(i));
        // Header, reply header to the 8-aligned body, the length, the octets.
        EXPECT_EQ(sizes[static_cast<size_t>(i)], 12u + 12u + 4u + sizeOf(i));
    }
}

INSTANTIATE_TEST_SUITE_P(QueuedSends, PipelinedReplies,
                         ::testing::Values(PipelinedCase{"AllLarge", 0}, PipelinedCase{"EverySecondSmall", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A request to a peer that never reads: while its send waits for the socket, the loop serves the
// others; it ends at the round-trip timeout with the reply wait's error, and its connection, which
// holds part of the message, is closed.
TEST_F(QueuedSends, AClientRequestsSendEndsAtTheRoundTripTimeout) {
    constexpr size_t kLarge = 32 * 1024 * 1024;  // far beyond what the sockets' buffers take
    constexpr int32_t kLimit = 5000;
    s.orb->RelativeRoundtripTimeout(kLimit);
    RawSocket listener = RawSocket::listener(5, 4096);
    auto out = std::make_shared<cOrbObjRef>();
    out->initByURL(s.orb, ":1.2@127.0.0.1:" + listener.portText() + "/k", "1", "IDL:Test/Servant:1.0", 0, 0);
    out->setRebindMode(1);  // no LocateRequest first: the peer answers nothing
    auto request = out->Request("echo", false);
    const std::vector<uint8_t> octets(kLarge, 7);
    request->InArg()->writeSeqOctet(octets, static_cast<int32_t>(kLarge));

    std::atomic<bool> sendEnded{false};
    std::atomic<bool> endedEarly{false};
    std::atomic<int> answered{0};
    std::atomic<size_t> arrived{0};
    std::thread peer([&] {
        try {
            if (!listener.readableWithin(10000)) return;
            RawSocket taken = listener.accept();
            // The other client's calls are answered while the send waits.
            answered = smallCalls(s.orb, 20);
            clock += static_cast<uint32_t>(kLimit);
            std::this_thread::sleep_for(50ms);
            endedEarly = sendEnded.load();
            clock += 1;
            // Only now read: what came before the close, then the end.
            arrived = taken.recvUntilEnd().size();
        } catch (const std::exception&) {
        }
    });
    const auto err = raisedBy([&] { request->invokeReqst(false); });
    sendEnded = true;
    peer.join();
    int32_t id = -1;
    for (int32_t i = 0; i < s.orb->connCount(); ++i)
        if (s.orb->connEntry(i).asHostPort == "127.0.0.1:" + listener.portText()) id = i;
    out->releaseMe();

    EXPECT_EQ(answered, 20);
    EXPECT_FALSE(endedEarly) << "not before the limit has passed";
    ASSERT_TRUE(err);
    EXPECT_EQ(err->Number, static_cast<int32_t>(0x80042226));
    EXPECT_NE(err->Description.find("[IDL:omg.org/CORBA/TIMEOUT:1.0] minor code [0][MAYBE], ReplyEndTime 5000ms"),
              std::string::npos)
        << err->Description;
    EXPECT_EQ(request->getResType(), ResultType::kReplyTimeout);
    EXPECT_GT(arrived, 0u);
    EXPECT_LT(arrived, kLarge) << "the connection was closed with the message cut short";
    ASSERT_GE(id, 0);
    EXPECT_FALSE(s.orb->connEntry(id).oSocket);
    EXPECT_FALSE(s.orb->connEntry(id).hasQueue());
}

// While a large request waits for the peer to read, a servant that the loop serves meanwhile calls
// over the same connection: its request goes out behind the first, each whole, and each caller
// gets its own reply, the outer one's arriving while the inner caller still waits.
TEST_F(QueuedSends, ARequestBehindAWaitingSendGoesOutAfterIt) {
    constexpr size_t kLarge = 32 * 1024 * 1024;
    s.orb->RelativeRoundtripTimeout(60000);
    RawSocket listener = RawSocket::listener(5, 4096);
    auto out = std::make_shared<cOrbObjRef>();
    out->initByURL(s.orb, ":1.2@127.0.0.1:" + listener.portText() + "/k", "1", "IDL:Test/Servant:1.0", 0, 0);
    out->setRebindMode(1);
    int32_t innerResult = 0;
    auto fwd = s.connected("fwd");
    fwd->onExecute = [&](const std::string&, cOrbStream&, cOrbStream& o) {
        auto r = out->Request("inner", false);
        r->InArg()->writeLong(5);
        r->invokeReqst(false);
        innerResult = r->OutRes()->readLong();
        o.writeLong(innerResult);
        return 0;
    };
    auto outer = out->Request("outer", false);
    const std::vector<uint8_t> octets(kLarge, 7);
    outer->InArg()->writeSeqOctet(octets, static_cast<int32_t>(kLarge));

    std::vector<std::string> seen;  // operation sizes in the order they arrived
    std::atomic<bool> fwdAnswered{false};
    std::thread peer([&] {
        try {
            if (!listener.readableWithin(10000)) return;
            RawSocket taken = listener.accept();
            RawSocket c = RawSocket::connectTo(listenPort(*s.orb));
            c.send(text(requestMessage(s.orb, kGiop12, "fwd", "call", 40)));
            // Long enough for the servant's request to queue behind the large one.
            std::this_thread::sleep_for(300ms);
            MessageSplitter in;
            std::vector<uint32_t> ids;
            for (int n = 0; n < 2; ++n) {
                const auto m = nextMessage(taken, in, 10000);
                if (!m) return;
                ids.push_back(firstBodyLong(*m));
                seen.push_back(m->size() > kLarge ? "large" : "small");
            }
            // The outer reply first: it comes while the inner caller waits, and reaches its own.
            const Octets innerReply = replyMessage(kGiop12, static_cast<int32_t>(ids[1]), 0,
                                                   [](cOrbStream& r) { r.writeLong(6); });
            const Octets outerReply = peerReply(kGiop12, ids[0], 0);
            taken.send(text(outerReply) + text(innerReply));
            MessageSplitter cin;
            fwdAnswered = nextMessage(c, cin, 10000).has_value();
        } catch (const std::exception&) {
        }
    });
    const auto err = raisedBy([&] { outer->invokeReqst(false); });
    for (int i = 0; i < 500 && !fwdAnswered; ++i) s.orb->performWork(10);
    out->releaseMe();
    peer.join();

    EXPECT_FALSE(err) << err->Description;
    EXPECT_EQ(outer->getResType(), ResultType::kReply);
    EXPECT_EQ(seen, (std::vector<std::string>{"large", "small"}));
    EXPECT_EQ(innerResult, 6);
    EXPECT_TRUE(fwdAnswered);
}

// --- Fair slices ---

// While a 4 MiB request arrives, and while its reply goes out, another client's small call is
// answered between the pieces.
TEST_F(QueuedSends, SmallCallsServedBetweenTheSlicesOfALargeMessage) {
    constexpr size_t kLarge = 4 * 1024 * 1024;
    RawSocket small = RawSocket::connectTo(listenPort(*s.orb));
    RawSocket large = RawSocket::connectTo(listenPort(*s.orb));
    for (int i = 0; i < 100 && !(entryOf(small) && entryOf(large)); ++i) s.orb->performWork(10);
    ASSERT_TRUE(entryOf(small) && entryOf(large));
    auto& echo = *s.servants.front();
    const std::string big = text(echoRequest(s.orb, 1, kLarge));
    std::thread writer([&] {
        try {
            large.send(big);
        } catch (const std::exception&) {
        }
    });
    for (int i = 0; i < 500 && !entryOf(large)->oPending; ++i) s.orb->performWork(10);
    ASSERT_TRUE(entryOf(large)->oPending) << "the large request is arriving";

    // One small call while the large request is taken, and one while its reply is sent.
    MessageSplitter in;
    small.send(text(addRequest(s.orb, 7)));
    std::optional<Octets> reply;
    for (int pass = 0; pass < 100 && !(reply = in.take()); ++pass) {
        s.orb->performWork(10);
        in.fill(small, 0);
    }
    ASSERT_TRUE(reply);
    EXPECT_EQ(echo.executed, std::vector<std::string>{"add"}) << "answered before the large request was whole";
    for (int i = 0; i < 500 && echo.executed.size() < 2; ++i) s.orb->performWork(10);
    ASSERT_EQ(echo.executed.size(), 2u);
    ASSERT_TRUE(entryOf(large)->hasQueue()) << "the large reply goes out over several passes";
    small.send(text(addRequest(s.orb, 8)));
    reply.reset();
    for (int pass = 0; pass < 100 && !(reply = in.take()); ++pass) {
        s.orb->performWork(10);
        in.fill(small, 0);
    }
    ASSERT_TRUE(reply);
    writer.join();
    // The large reply arrives whole after all.
    MessageSplitter bigIn;
    std::optional<Octets> bigReply;
    for (int pass = 0; pass < 1000 && !(bigReply = bigIn.take()); ++pass) {
        s.orb->performWork(1);
        bigIn.fill(large, 0);
    }
    ASSERT_TRUE(bigReply);
    EXPECT_EQ(bigReply->size(), 12u + 12u + 4u + kLarge);
}

// --- Bounded nesting ---

// Each request's servant calls out and waits; every nested pass of that wait would serve the
// next pipelined request, one stack frame deeper each time, without the bound.
TEST(LoopPeers, PipelinedRequestsToACallingServantAllAnsweredWithinTheDepth) {
    constexpr int kRequests = 10000;
    ServingOrb s(kGiop12, 0);
    BatchingCallee callee;
    auto out = std::make_shared<cOrbObjRef>();
    out->initByURL(s.orb, ":1.2@127.0.0.1:" + std::to_string(callee.port()) + "/k", "1", "IDL:Test/Servant:1.0", 0, 0);
    int32_t deepest = 0;
    int failed = 0;
    auto servant = s.connected("fwd");
    servant->onExecute = [&](const std::string&, cOrbStream&, cOrbStream&) {
        deepest = std::max(deepest, s.orb->workDepth());
        auto r = out->Request("op", false);
        try {
            r->invokeReqst(true);
        } catch (const platform::OrbError&) {
            ++failed;
        }
        return 0;
    };
    s.orb->performWork(0);
    std::string pipelined;
    for (int i = 0; i < kRequests; ++i) {
        const Octets m = requestMessage(s.orb, kGiop12, "fwd", "call", i);
        pipelined.append(reinterpret_cast<const char*>(m.data()), m.size());
    }

    std::atomic<int> answered{0};
    std::atomic<bool> eachOnce{true};
    std::atomic<bool> done{false};
    std::vector<bool> seen(kRequests, false);
    std::thread client = pipeliningClient(listenPort(*s.orb), pipelined,
                                          [&](const Octets& m) {
                                              const uint32_t id = firstBodyLong(m);
                                              if (id >= kRequests || seen[id]) eachOnce = false;
                                              else seen[id] = true;
                                              return ++answered < kRequests;
                                          },
                                          done);
    const auto until = std::chrono::steady_clock::now() + 90s;
    while (!done && std::chrono::steady_clock::now() < until) s.orb->performWork(10);
    client.join();
    out->releaseMe();

    EXPECT_EQ(answered, kRequests);
    EXPECT_TRUE(eachOnce) << "each request answered once";
    EXPECT_EQ(failed, 0);
    EXPECT_LE(deepest, cOrbImpl::kMaxServingDepth);
    EXPECT_GT(deepest, 2) << "the servants' waits did nest";
}

// --- A full table ---

class FullTable : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setTickSource([this] { return clock; });
        s.orb->MaxConnections(kSlots);
        s.connected("k");
    }
    void TearDown() override { platform::setTickSource({}); }

    // A client accepted at the clock's time, which then moves on.
    std::unique_ptr<GiopClient> accepted() {
        auto c = std::make_unique<GiopClient>(*s.orb);
        const uint32_t before = accepts();
        for (int i = 0; i < 100 && accepts() == before; ++i) s.orb->performWork(10);
        clock += 10;
        return c;
    }
    // Each accept gives a slot a new incarnation.
    uint32_t accepts() const {
        uint32_t n = 0;
        for (int32_t i = 0; i < s.orb->connCount(); ++i) n += s.orb->connEntry(i).incarnation;
        return n;
    }
    bool answered(GiopClient& c) {
        c.send(requestMessage(s.orb, kGiop12, "k", "", 7));
        const auto m = c.next();
        clock += 10;
        return m && readReply(s.orb, *m).status == giop::kObjectHere;
    }

    static bool closedWithCloseConnection(GiopClient& c) {
        const auto got = c.untilEnd();
        return got && got->size() == 1 && static_cast<GiopMsg>(got->front().at(7)) == GiopMsg::CloseConnection;
    }

    static constexpr int32_t kSlots = 3;
    uint32_t clock = 1000;
    ServingOrb s;
};

// The connection idle longest is closed with CloseConnection; its client reconnects and is served.
TEST_F(FullTable, MakesRoomByClosingTheIdlestConnection) {
    auto first = accepted();
    auto second = accepted();
    auto third = accepted();
    ASSERT_TRUE(answered(*first)) << "the first is the most recently used now";
    auto fourth = accepted();
    EXPECT_EQ(s.orb->connCount(), kSlots);
    EXPECT_TRUE(closedWithCloseConnection(*second)) << "the idlest connection";
    EXPECT_TRUE(answered(*third));
    EXPECT_TRUE(answered(*fourth));
    EXPECT_TRUE(answered(*first));
    auto again = accepted();  // the second client reconnects: the idlest now is the third
    EXPECT_TRUE(answered(*again));
    EXPECT_TRUE(closedWithCloseConnection(*third));
}

// Connections with a message on its way are not idle: the new one is refused, the others stay.
TEST_F(FullTable, RefusesWhenNoConnectionIsIdle) {
    std::vector<std::unique_ptr<GiopClient>> busy;
    const Octets request = requestMessage(s.orb, kGiop12, "k", "", 7);
    for (int32_t i = 0; i < kSlots; ++i) {
        busy.push_back(accepted());
        busy.back()->send(Octets(request.begin(), request.begin() + 16));
    }
    for (int i = 0; i < 5; ++i) s.orb->performWork(10);
    GiopClient refused(*s.orb);
    const auto got = refused.untilEnd();
    ASSERT_TRUE(got) << "refused at once";
    EXPECT_TRUE(got->empty());
    for (auto& c : busy) {
        c->send(Octets(request.begin() + 16, request.end()));
        const auto m = c->next();
        ASSERT_TRUE(m) << "still served";
        EXPECT_EQ(readReply(s.orb, *m).status, giop::kObjectHere);
    }
}

// --- Idle tests by deadline ---

// Each connection is closed on the first idle test after its own limit has passed; one used
// meanwhile is not.
TEST_F(FullTable, IdleConnectionsClosedInTheOrderOfTheirDeadlines) {
    constexpr uint32_t kIdleMs = 600000;
    auto first = accepted();
    clock += 1000;
    auto second = accepted();
    auto idleTests = [&] {
        for (int pass = 0; pass < 11; ++pass) s.orb->performWork(0);
    };
    clock += kIdleMs - 1000;
    idleTests();
    EXPECT_TRUE(closedWithCloseConnection(*first)) << "its limit has passed";
    EXPECT_TRUE(second->silentFor(1));
    ASSERT_TRUE(answered(*second));
    clock += 1000;
    idleTests();
    EXPECT_TRUE(second->silentFor(1)) << "used since: its deadline moved";
    clock += kIdleMs;
    idleTests();
    EXPECT_TRUE(closedWithCloseConnection(*second));
}

// Never more than the descriptors allow.
TEST(LoopPeers, TableLimitWithinTheDescriptorLimit) {
    ServingOrb s;
    EXPECT_EQ(s.orb->MaxConnections(), cOrbImpl::kDefaultMaxConnections);
    s.orb->MaxConnections(1 << 30);
    EXPECT_EQ(s.orb->MaxConnections(), platform::openDescriptorLimit() - cOrbImpl::kReservedDescriptors);
}

}  // namespace
