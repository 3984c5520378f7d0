// What one peer can make the event loop do to the others, with real sockets on loopback: pipelined
// requests to a servant that calls out (the nesting stays bounded and every request is answered),
// a full table that makes room, and peers that never read their replies.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "orb/core/GiopHeaders.h"
#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/platform/TcpHandle.h"
#include "orb/platform/TickClock.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/CoreTestAccess.h"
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
class BatchingCallee {
public:
    BatchingCallee() : listener_(RawSocket::listener()), thread_([this] { serve(); }) {}
    ~BatchingCallee() {
        stop_ = true;
        thread_.join();
    }
    uint16_t port() const { return listener_.port(); }

private:
    void serve() {
        try {
            if (!listener_.readableWithin(30000)) return;
            RawSocket c = listener_.accept();
            MessageSplitter in;
            std::vector<Octets> waiting;
            while (!stop_) {
                const bool gotSome = c.readableWithin(3);
                if (gotSome && !in.fill(c, 0)) return;
                while (auto m = in.take()) {
                    const auto type = static_cast<GiopMsg>(m->at(7));
                    if (type == GiopMsg::LocateRequest) waiting.push_back(peerLocateReply(kGiop12, firstBodyLong(*m), 1));
                    if (type == GiopMsg::Request) waiting.push_back(peerReply(kGiop12, firstBodyLong(*m), 0));
                }
                if (gotSome || waiting.empty()) continue;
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
    std::atomic<bool> inOrder{true};
    std::atomic<bool> done{false};
    std::thread client([&] {
        try {
            RawSocket c = RawSocket::connectTo(listenPort(*s.orb));
            std::thread writer([&] { c.send(pipelined); });
            MessageSplitter in;
            std::vector<bool> seen(kRequests, false);
            const auto until = std::chrono::steady_clock::now() + 60s;
            while (answered < kRequests && std::chrono::steady_clock::now() < until && in.fill(c, 100)) {
                while (auto m = in.take()) {
                    const uint32_t id = firstBodyLong(*m);
                    if (id >= kRequests || seen[id]) inOrder = false;
                    else seen[id] = true;
                    ++answered;
                }
            }
            writer.join();
        } catch (const std::exception&) {
        }
        done = true;
    });
    const auto until = std::chrono::steady_clock::now() + 90s;
    while (!done && std::chrono::steady_clock::now() < until) s.orb->performWork(10);
    client.join();
    out->releaseMe();

    EXPECT_EQ(answered, kRequests);
    EXPECT_TRUE(inOrder) << "each request answered once";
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

// Never more than the descriptors allow.
TEST(LoopPeers, TableLimitWithinTheDescriptorLimit) {
    ServingOrb s;
    EXPECT_EQ(s.orb->MaxConnections(), cOrbImpl::kDefaultMaxConnections);
    s.orb->MaxConnections(1 << 30);
    EXPECT_EQ(s.orb->MaxConnections(), platform::openDescriptorLimit() - cOrbImpl::kReservedDescriptors);
}

}  // namespace
