// The connection table: claims, opening on demand, the same-process entry, the time limits,
// closing, and the CloseConnection and MessageError messages as a raw peer receives them. The
// clock is the test's own; every peer is on loopback. Accepted entries are made the way the event
// loop makes them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbRequest.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/TickClock.h"
#include "orb/transport/cOrbSocket.h"
#include "tests/support/CoreTestAccess.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/OrbTesting.h"
#include "tests/support/RawSocket.h"
#include "tests/support/SystemExceptionRecord.h"
#include "tests/support/TempDir.h"

using namespace zembra;
using zembra::platform::ErrorRecord;
using zembra::testing::closedPort;
using zembra::testing::platformError;
using zembra::testing::raisedBy;
using zembra::testing::RawSocket;
using zembra::testing::sysExNo;
using zembra::testing::TempDir;

namespace {

using Access = CoreTestAccess;

constexpr int32_t kImpLimit = 0x40203;
constexpr int32_t kInvObjRef = 0x40205;
constexpr int32_t kInternal = 0x40207;
constexpr int32_t kTransient = 0x40211;
constexpr int32_t kRebind = 0x40225;

// The major version is the high byte and the minor the low byte, so 258 is 1 * 256 + 2, GIOP 1.2.
constexpr int16_t kGiop10 = 256;
constexpr int16_t kGiop11 = 257;
constexpr int16_t kGiop12 = 258;
constexpr uint8_t kCloseConnection = 5;
constexpr uint8_t kMessageError = 6;

// Limits the tests set, so that each has its own value.
constexpr int32_t kReuseMs = 5000;
constexpr int32_t kRoundtripMs = 8000;
constexpr int32_t kIdleMs = 600000;  // fixed by init

enum class Side { Outgoing, Accepted };

// A GIOP message without body, big-endian, as the ORB sends it.
std::string emptyMessage(int16_t version, uint8_t type) {
    // The 12 bytes are the magic, major, minor, a zero flags byte (big-endian), the type and a
    // four-byte size of zero. For 257 and type 6 the bytes after the magic are 1, 1, 0, 6 and then
    // four zeros.
    std::string m = "GIOP";
    m += static_cast<char>(version / 256);
    m += static_cast<char>(version % 256);
    m += '\0';
    m += static_cast<char>(type);
    m += std::string(4, '\0');
    return m;
}

std::string hostPort(const RawSocket& listener) { return "127.0.0.1:" + listener.portText(); }

// One connection of the table and the raw socket at its other end.
struct Link {
    // An id of -1 together with an unset peer stands for no connection; ClosingByKindOfEntry keeps
    // such a Link for the cases that connect nothing.
    int32_t id = -1;
    RawSocket peer;
};

// Public, so that the case tables' lambdas can arrange through it.
class ConnTable : public ::testing::Test {
public:
    // The tick source reads the member each time it is called, so a test moves the ORB's time by
    // assigning to clock. The lambda holds this, which is why TearDown takes it out again before
    // the fixture is gone.
    void SetUp() override { platform::setTickSource([this] { return clock; }); }
    void TearDown() override {
        orb->shutdown(false);
        platform::setTickSource({});
    }

    // A new ORB on loopback, logging to a new file.
    void start(int16_t oaVersion = kGiop12, int16_t logLevel = 4, bool visi = false) {
        // The previous ORB is shut down before it is replaced, because tests with a case table
        // call start once per case on the same fixture.
        orb->shutdown(false);
        orb = std::make_shared<cOrbImpl>();
        // Each start gets a file name of its own, so countLines and logLines see only what the
        // current ORB wrote.
        logFile = dir.file("orb" + std::to_string(++orbs) + ".log");
        orb->init("", "127.0.0.1", "0", oaVersion, "", "", logFile, logLevel, visi);
        orb->RelativeConnReuseTimeout(kReuseMs);
        orb->RelativeRoundtripTimeout(kRoundtripMs);
    }

    // The log's lines without their time stamps.
    std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        // Binary mode keeps a carriage return that a platform writes before the line feed, and the
        // loop takes it off; otherwise no comparison with a whole line would match there.
        std::ifstream in(logFile, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // The sample stamp only supplies a length: 10 for the date, 8 for the time and 2
            // blanks make 20 characters. A log line shorter than that would make substr throw.
            out.push_back(line.substr(std::string_view("2004-01-05 01:02:03 ").size()));
        }
        return out;
    }
    int countLines(const std::string& line) const {
        int n = 0;
        // The comparison binds tighter than the assignment, so a line adds 1 when it equals the
        // text in full and 0 otherwise; a mere part of a line does not count.
        for (const auto& l : logLines()) n += l == line;
        return n;
    }

    // Fetch the entry again after a claim instead of keeping the reference: a claim can make the
    // table grow, and growing moves it.
    ConnEntry& entry(int32_t id) { return Access::entry(*orb, id); }

    // Claims text and opens its connection (internal for the listen point's address).
    int32_t openTo(const std::string& text) {
        // The entry must not be open beforehand. ConnGet leaves autoOpen true only if this very
        // call opened the connection and sets it to false when it found one open, so the last
        // check would fail. A null socket is right only for the internal case, which same reports.
        // The claim taken here stays with the caller.
        const int32_t id = orb->ConnOCIdAlloc(text);
        bool same = false;
        bool autoOpen = true;
        const auto socket = orb->ConnGet(same, id, autoOpen);
        EXPECT_EQ(same, socket == nullptr);
        EXPECT_TRUE(autoOpen);
        return id;
    }

    Link link(Side side) {
        // Both ways run on one thread: connecting succeeds while nobody has accepted yet, since
        // the system queues the connection for the listening socket. An outgoing link therefore
        // connects first and accepts after. It also holds one claim on its entry, which an
        // accepted link does not, and that decides what is left of the entry after a close.
        if (side == Side::Outgoing) {
            RawSocket listener = RawSocket::listener();
            const int32_t id = openTo(hostPort(listener));
            return {id, listener.accept()};
        }
        auto listener = std::make_shared<cOrbSocket>();
        listener->initBind("127.0.0.1", "0");
        listener->startListen();
        RawSocket peer = RawSocket::connectTo(static_cast<uint16_t>(std::stoi(listener->socketPort())));
        return {Access::accept(*orb, listener), std::move(peer)};
    }

    // Two requests waiting for their replies, linked to the entry; the first returned is the head.
    std::vector<std::shared_ptr<cOrbRequest>> waitingRequests(int32_t id) {
        // Linking puts a request at the front of the entry's list, so the second one is linked
        // first to make reqs[0] the head.
        std::vector<std::shared_ptr<cOrbRequest>> reqs{Access::request(true), Access::request(true)};
        Access::linkPending(*orb, id, reqs[1]);
        Access::linkPending(*orb, id, reqs[0]);
        return reqs;
    }

    // What a slot must look like before another claim may take it: no reservation, no address
    // text, no socket, not internal and no requests. The claim count is not looked at here.
    void expectFree(int32_t id) {
        const ConnEntry& e = entry(id);
        EXPECT_EQ(e.lHPCnt, 0);
        EXPECT_EQ(e.asHostPort, "");
        EXPECT_EQ(e.oSocket, nullptr);
        EXPECT_FALSE(e.bSameProcess);
        EXPECT_EQ(e.oReqList, nullptr);
    }

    // Milliseconds in 32 unsigned bits, so that additions wrap to zero as the ORB's own counter
    // does.
    uint32_t clock = 1000;
    TempDir dir;
    std::string logFile;
    int orbs = 0;
    std::shared_ptr<cOrbImpl> orb = std::make_shared<cOrbImpl>();
};

// Entries are found by comparing text, without resolving names or folding case, so one address
// written in three ways takes three entries. Two counters must be kept apart: lRefCnt counts the
// claims and is 2 for the text claimed twice, while lHPCnt marks the slot as reserved and stays 1.
TEST_F(ConnTable, ClaimsShareAnEntryByItsExactHostPortText) {
    start();
    RawSocket listener = RawSocket::listener();
    const std::string port = listener.portText();
    const int32_t a = orb->ConnOCIdAlloc("127.0.0.1:" + port);
    EXPECT_EQ(orb->ConnOCIdAlloc("127.0.0.1:" + port), a);
    const int32_t lower = orb->ConnOCIdAlloc("localhost:" + port);
    const int32_t upper = orb->ConnOCIdAlloc("LOCALHOST:" + port);
    EXPECT_EQ((std::set{a, lower, upper}.size()), 3u);
    EXPECT_EQ(entry(a).lRefCnt, 2);
    EXPECT_EQ(entry(lower).lRefCnt, 1);
    EXPECT_EQ(entry(upper).asHostPort, "LOCALHOST:" + port);
    EXPECT_EQ(entry(a).lHPCnt, 1);
    // Claims open nothing.
    EXPECT_EQ(entry(a).oSocket, nullptr);
    EXPECT_FALSE(listener.readableWithin(0));

    // The first ConnGet opens the one socket both claims use.
    bool same = true;
    // same and autoOpen are both read back. same starts with the wrong value, so the call has to
    // write it. autoOpen goes in as permission to open and comes out as whether this call did
    // open, hence true for the first ConnGet and false for the second.
    bool autoOpen = true;
    const auto socket = orb->ConnGet(same, a, autoOpen);
    EXPECT_FALSE(same);
    EXPECT_TRUE(autoOpen);
    ASSERT_NE(socket, nullptr);
    EXPECT_TRUE(socket->isOutgoing());
    autoOpen = true;
    EXPECT_EQ(orb->ConnGet(same, a, autoOpen), socket);
    EXPECT_FALSE(autoOpen);
    RawSocket peer = listener.accept();
    EXPECT_FALSE(listener.readableWithin(50)) << "one connection for both claims";
    EXPECT_EQ(countLines("I c1 Open ORB connection to 127.0.0.1:" + port), 1);

    EXPECT_EQ(raisedBy([&] { orb->ConnOCIdAlloc(""); }), sysExNo(kInvObjRef, "INV_OBJREF", 1, "", "ConnOCIdAlloc"));
}

// With true as its second argument ConnOCIdFree only drops the claim: lRefCnt falls to 0, but
// lHPCnt stays 1 and the socket stays open, so the same text finds the connection again.
TEST_F(ConnTable, AReleasedEntryStaysOpenForTheNextClaim) {
    start();
    RawSocket listener = RawSocket::listener();
    const int32_t id = openTo(hostPort(listener));
    RawSocket peer = listener.accept();
    const auto socket = entry(id).oSocket;
    orb->ConnOCIdFree(id, true);
    EXPECT_EQ(entry(id).lRefCnt, 0);
    EXPECT_EQ(entry(id).lHPCnt, 1);
    EXPECT_TRUE(socket->isOpen());

    // Exactly the reuse time, the last moment at which the connection may still be used; one
    // millisecond more would have ConnGet open a new one.
    clock += kReuseMs;
    EXPECT_EQ(orb->ConnOCIdAlloc(hostPort(listener)), id);
    bool same = false;
    bool autoOpen = true;
    EXPECT_EQ(orb->ConnGet(same, id, autoOpen), socket);
    EXPECT_FALSE(autoOpen);
    EXPECT_FALSE(listener.readableWithin(50));
    EXPECT_FALSE(peer.readableWithin(0)) << "nothing was sent and nothing closed";
}

TEST_F(ConnTable, TimeLimits) {
    enum class Pending { None, Outgoing, Incoming };
    struct Case {
        const char* name;
        Side side;
        Pending pending;
        uint32_t lastTick;
        // Signed and 64 bits wide, so a case can also turn the clock back. With lastTick 100000
        // and -5000 the tick tested is 95000, which still counts as within the limit: the distance
        // matters, not its direction.
        int64_t elapsed;  // added to lastTick modulo 2^32
        bool staysOpen;
    };
    const Case cases[] = {
        {"outgoing, idle for exactly the reuse time", Side::Outgoing, Pending::None, 1000, kReuseMs, true},
        {"outgoing, 1 ms more", Side::Outgoing, Pending::None, 1000, kReuseMs + 1, false},
        {"a clock that went back: the same difference", Side::Outgoing, Pending::None, 100000, -kReuseMs, true},
        {"a clock that went back, 1 ms more", Side::Outgoing, Pending::None, 100000, -kReuseMs - 1, false},
        {"across the wrap of the counter", Side::Outgoing, Pending::None, 0xFFFFF000u, kReuseMs, true},
        {"across the wrap, 1 ms more", Side::Outgoing, Pending::None, 0xFFFFF000u, kReuseMs + 1, false},
        {"waiting for replies: the round-trip time", Side::Outgoing, Pending::Outgoing, 1000, kRoundtripMs, true},
        {"waiting for replies, 1 ms more", Side::Outgoing, Pending::Outgoing, 1000, kRoundtripMs + 1, false},
        {"waiting for fragments: the idle limit", Side::Accepted, Pending::Incoming, 1000, kIdleMs, true},
        {"waiting for fragments, 1 ms more: a silent peer keeps no slot", Side::Accepted, Pending::Incoming, 1000,
         kIdleMs + 1, false},
        {"accepted: the idle limit, not the reuse time", Side::Accepted, Pending::None, 1000, kIdleMs, true},
        {"accepted, 1 ms more", Side::Accepted, Pending::None, 1000, kIdleMs + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        // The clock is set before the connection is made, so that the entry is opened at lastTick
        // and the limit runs from there.
        clock = c.lastTick;
        Link l = link(c.side);
        std::vector<std::shared_ptr<cOrbRequest>> reqs;
        // What is pending chooses the limit: outgoing requests put the round-trip time in place of
        // the reuse time, while an incoming one on an accepted entry leaves the idle limit in
        // force.
        if (c.pending == Pending::Outgoing) reqs = waitingRequests(l.id);
        if (c.pending == Pending::Incoming) Access::linkPending(*orb, l.id, Access::request(false));
        const auto socket = entry(l.id).oSocket;

        // The sum is formed in 64 bits and then cut to 32. For 0xFFFFF000 and 5000 it gives 904,
        // and the unsigned difference 904 - 0xFFFFF000 is 5000 again, so the wrap does not make
        // the connection look old.
        const auto now = static_cast<uint32_t>(c.lastTick + c.elapsed);
        // More than a question: when the limit has passed, isOpen itself closes the entry, gives
        // the waiting requests their result and sends the CloseConnection. The checks below rest
        // on this one call.
        EXPECT_EQ(Access::isOpen(*orb, l.id, now), c.staysOpen);
        if (c.staysOpen) {
            EXPECT_EQ(entry(l.id).oSocket, socket);
            EXPECT_TRUE(socket->isOpen());
            EXPECT_FALSE(l.peer.readableWithin(0));
            for (const auto& r : reqs) EXPECT_FALSE(r->isRes());
            continue;
        }
        EXPECT_EQ(entry(l.id).oSocket, nullptr);
        EXPECT_EQ(entry(l.id).oReqList, nullptr);
        // The claim of an outgoing entry keeps it reserved; an accepted one is free again.
        EXPECT_EQ(entry(l.id).lHPCnt, c.side == Side::Outgoing ? 1 : 0);
        // Filled only in the cases with outgoing requests; in the others the loop has nothing to
        // check.
        for (const auto& r : reqs) EXPECT_EQ(r->getResType(), ResultType::kReplyTimeout);
        // Nothing was received on the connection, so the message carries the listen point's
        // version, 1.2. Reading up to the end also proves that nothing followed it and that the
        // socket was closed.
        EXPECT_EQ(l.peer.recvUntilEnd(), emptyMessage(kGiop12, kCloseConnection));
    }
}

TEST_F(ConnTable, AHeldEntryThatClosedIsReopenedByTheNextConnGet) {
    struct Case {
        const char* name;
        // How the old connection ends. The first case goes through ConnClose, so the table knows
        // at once. The second closes only the socket and the third only moves the clock: there the
        // table has to notice by itself, and the old connection must still be closed properly
        // before a new one is opened.
        std::function<void(ConnTable&, int32_t, RawSocket&)> close;
        bool withRequests;
        int16_t result;       // of the requests waiting on the old connection
        std::string peerGot;  // before the end of the old connection
    };
    const Case cases[] = {
        {"the peer closed, the dispatcher found nothing received",
         [](ConnTable& t, int32_t id, RawSocket& peer) {
             // The peer goes first, as ConnClose is what the dispatcher calls after finding the
             // connection ended.
             peer.close();
             t.orb->ConnClose(id, ResultType::kNothingReceived);
         },
         true, ResultType::kNothingReceived, ""},
        {"a failed send closed its socket",
         [](ConnTable& t, int32_t id, RawSocket&) { t.entry(id).oSocket->closeSocket(); }, true,
         ResultType::kConnLost, ""},
        {"idle past the reuse time", [](ConnTable& t, int32_t, RawSocket&) { t.clock += kReuseMs + 1; }, false, 0,
         emptyMessage(kGiop12, kCloseConnection)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        RawSocket listener = RawSocket::listener();
        const std::string text = hostPort(listener);
        const int32_t id = openTo(text);
        RawSocket first = listener.accept();
        const auto oldSocket = entry(id).oSocket;
        // Taken before the close, to show that closing and reopening together raise it by exactly
        // one. It tells the new connection from the old one, which had the same id.
        const uint32_t incarnation = entry(id).incarnation;
        std::vector<std::shared_ptr<cOrbRequest>> reqs;
        if (c.withRequests) reqs = waitingRequests(id);

        c.close(*this, id, first);
        // The claim is still held, so the slot stays reserved under its text although the
        // connection is lost; without that, another address could take the id the holder goes on
        // using.
        EXPECT_EQ(entry(id).lHPCnt, 1);
        EXPECT_EQ(entry(id).asHostPort, text);
        EXPECT_EQ(orb->ConnOCIdAlloc(text), id) << "the next claim takes the same entry";
        EXPECT_EQ(entry(id).lRefCnt, 2);

        bool same = true;
        bool autoOpen = true;
        const auto socket = orb->ConnGet(same, id, autoOpen);
        EXPECT_TRUE(autoOpen);
        EXPECT_FALSE(same);
        ASSERT_NE(socket, nullptr);
        EXPECT_NE(socket, oldSocket);
        EXPECT_TRUE(socket->isOpen());
        EXPECT_EQ(entry(id).incarnation, incarnation + 1);
        RawSocket second = listener.accept();
        EXPECT_EQ(countLines("I c1 Open ORB connection to " + text), 2);
        // Counted only now, because in two of the cases the old connection is not closed through
        // the table until the entry is used again. A count of 2 would mean that an entry already
        // closed was closed once more.
        EXPECT_EQ(countLines("I c1 Close ORB socket connection"), 1);
        // The first case closed this end itself and so has nothing left to read.
        if (first.fd() >= 0) {
            EXPECT_EQ(first.recvUntilEnd(), c.peerGot);
        }
        for (const auto& r : reqs) EXPECT_EQ(r->getResType(), c.result);
    }
}

TEST_F(ConnTable, CloseConnectionBySideVersionAndWorkaround) {
    // Three rules meet here. The version is that of the last message received, or the listen
    // point's if there was none. An outgoing connection sends the message only in 1.2, an accepted
    // one in each version listed. The workaround flag silences both sides. So an outgoing
    // connection with a 1.0 listen point that received 1.2 does send one, in 1.2.
    struct Case {
        const char* name;
        Side side;
        int16_t oaVersion;
        int16_t received;  // version of the last message received, 0 for none
        bool visi;
        int16_t sent;  // version of the CloseConnection the peer gets, 0 for none
    };
    const Case cases[] = {
        {"outgoing, 1.0 by the listen point", Side::Outgoing, kGiop10, 0, false, 0},
        {"outgoing, 1.1 by the listen point", Side::Outgoing, kGiop11, 0, false, 0},
        {"outgoing, 1.2 by the listen point", Side::Outgoing, kGiop12, 0, false, kGiop12},
        {"outgoing, 1.1 received", Side::Outgoing, kGiop12, kGiop11, false, 0},
        {"outgoing, 1.2 received", Side::Outgoing, kGiop10, kGiop12, false, kGiop12},
        {"accepted, 1.0", Side::Accepted, kGiop10, 0, false, kGiop10},
        {"accepted, 1.1 received", Side::Accepted, kGiop12, kGiop11, false, kGiop11},
        {"accepted, 1.2", Side::Accepted, kGiop12, 0, false, kGiop12},
        {"outgoing 1.2 with the workaround", Side::Outgoing, kGiop12, 0, true, 0},
        {"accepted with the workaround", Side::Accepted, kGiop12, kGiop12, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.oaVersion, 4, c.visi);
        Link l = link(c.side);
        // Set directly in place of receiving a message; 0 means that none has arrived and the
        // listen point's version counts.
        entry(l.id).iGIOPVersion = c.received;
        EXPECT_EQ(Access::giopVersion(*orb, l.id), c.received != 0 ? c.received : c.oaVersion);
        Access::sendCloseAndClose(*orb, l.id, ResultType::kConnLost);
        EXPECT_EQ(l.peer.recvUntilEnd(), c.sent != 0 ? emptyMessage(c.sent, kCloseConnection) : "");
        // The log numbers connections from 1 and the table from 0, so entry 0 is written as c1.
        EXPECT_EQ(countLines("I c" + std::to_string(l.id + 1) + " Send CloseConnection"), c.sent != 0 ? 1 : 0);
        EXPECT_EQ(entry(l.id).oSocket, nullptr);
        // The version must go with the connection; if it stayed, the next connection in this slot
        // would speak the version of the former peer.
        EXPECT_EQ(entry(l.id).iGIOPVersion, 0);
    }
}

// Unlike CloseConnection, this message depends neither on the side nor on the version nor on the
// workaround flag; only the version written into it follows the connection.
TEST_F(ConnTable, MessageErrorGoesOutOnAnyOpenConnectionAndLeavesItOpen) {
    struct Case {
        const char* name;
        Side side;
        int16_t oaVersion;
        int16_t received;
        bool visi;
        int16_t logLevel;
    };
    const Case cases[] = {
        {"outgoing 1.0", Side::Outgoing, kGiop10, 0, false, 4},
        {"outgoing, 1.1 received", Side::Outgoing, kGiop12, kGiop11, false, 4},
        {"accepted 1.2 with the workaround", Side::Accepted, kGiop12, 0, true, 4},
        {"log level 0: the line is written all the same", Side::Accepted, kGiop11, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.oaVersion, c.logLevel, c.visi);
        Link l = link(c.side);
        entry(l.id).iGIOPVersion = c.received;
        Access::sendMessageError(*orb, l.id);
        // Exactly the 12 bytes of a message without body. Reading to the end would not do here,
        // because the connection is meant to stay open and no end comes.
        EXPECT_EQ(l.peer.recvExactly(12), emptyMessage(c.received != 0 ? c.received : c.oaVersion, kMessageError));
        EXPECT_FALSE(l.peer.readableWithin(50)) << "the connection stays open";
        EXPECT_TRUE(entry(l.id).oSocket->isOpen());
        EXPECT_EQ(countLines("E c" + std::to_string(l.id + 1) + " Send MessageError"), 1);
    }
}

// Three ways to have no usable socket: claimed but never opened, internal and so without a socket
// at all, and a socket closed underneath its entry. Both senders must return quietly for each of
// them and must not log a message that did not go out.
TEST_F(ConnTable, NoMessageWithoutAnOpenSocket) {
    start();
    RawSocket listener = RawSocket::listener();
    const int32_t closed = orb->ConnOCIdAlloc("127.0.0.1:" + std::to_string(closedPort()));
    const int32_t internal = openTo("127.0.0.1:" + orb->listenPoint().sPort);
    const int32_t dead = openTo(hostPort(listener));
    entry(dead).oSocket->closeSocket();
    for (int32_t id : {closed, internal, dead}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(raisedBy([&] { Access::sendMessageError(*orb, id); }));
        EXPECT_FALSE(raisedBy([&] { Access::sendCloseConnection(*orb, id); }));
    }
    for (const auto& line : logLines()) EXPECT_EQ(line.find(" Send "), std::string::npos) << line;
}

TEST_F(ConnTable, ConnGetFailures) {
    struct Case {
        const char* name;
        std::function<int32_t(ConnTable&)> arrange;  // the id to get
        bool autoOpen;
        std::function<ErrorRecord(ConnTable&)> error;
    };
    // Builds the expected error as a function, so that fixed errors and the one with a port known
    // only at run time fit the same table. The captures are copies, and the texts are literals, so
    // they are still valid when the loop calls it.
    auto sysEx = [](int32_t itf, const char* name, int32_t minor, const char* detail) {
        return [=](ConnTable&) { return sysExNo(itf, name, minor, detail, "Orb.ConnGet"); };
    };
    // Written by the arrange step of the case where nothing listens and read by its error step, so
    // both take it by reference and arrange must run first.
    uint16_t refused = 0;
    const Case cases[] = {
        {"closed, no reopening", [](ConnTable& t) { return t.orb->ConnOCIdAlloc("127.0.0.1:1"); }, false,
         sysEx(kRebind, "REBIND", 98, "Connection is closed, NO_RECONNECT")},
        {"closed with requests pending, before the reopening test",
         [](ConnTable& t) {
             // Both errors would apply here, since reopening is forbidden as well. The pending
             // request on a closed entry is tested first, so INTERNAL comes out and not REBIND 98.
             const int32_t id = t.orb->ConnOCIdAlloc("127.0.0.1:1");
             Access::linkPending(*t.orb, id, Access::request(true));
             return id;
         },
         false, sysEx(kInternal, "INTERNAL", 1, "bad lock")},
        {"an accepted connection that was closed",
         [](ConnTable& t) {
             // An accepted connection is not reopened even though autoOpen permits it: the caller
             // is told to open another one.
             const int32_t id = t.link(Side::Accepted).id;
             t.orb->ConnClose(id, ResultType::kNothingReceived);
             return id;
         },
         true, sysEx(kRebind, "REBIND", 99, "Please open a new connection")},
        {"an accepted connection whose socket died",
         [](ConnTable& t) {
             // Here the entry still holds its dead socket when ConnGet is called. ConnGet has to
             // drop it before raising, as the check after the call expects no socket.
             const int32_t id = t.link(Side::Accepted).id;
             t.entry(id).oSocket->closeSocket();
             return id;
         },
         true, sysEx(kRebind, "REBIND", 99, "Please open a new connection")},
        {"nothing listens",
         [&](ConnTable& t) {
             refused = closedPort();
             return t.orb->ConnOCIdAlloc("127.0.0.1:" + std::to_string(refused));
         },
         true,
         [&](ConnTable&) {
             return sysExNo(kTransient, "TRANSIENT", 0, "Connection refused, 127.0.0.1:" + std::to_string(refused),
                            "Orb.ConnGet:Socket.connect");
         }},
        {"an id the table never handed out", [](ConnTable& t) { return t.orb->connCount(); }, true,
         [](ConnTable&) { return platformError(platform::errSubscript, "Orb.ConnGet"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        const int32_t id = c.arrange(*this);
        // Starts as true to show that ConnGet resets it before it raises; a caller that catches
        // the error must not take the connection for an internal one.
        bool same = true;
        bool autoOpen = c.autoOpen;
        EXPECT_EQ(raisedBy([&] { orb->ConnGet(same, id, autoOpen); }), c.error(*this));
        EXPECT_FALSE(same);
        // The last case uses the count itself as its id, one past the last slot, and there is no
        // entry to look at.
        if (id < orb->connCount()) {
            EXPECT_EQ(entry(id).oSocket, nullptr);
        }
    }
}

// ConnGet answers null for an internal connection, so a caller has to look at same, not at the
// pointer, to know that it succeeded. Opening consists of setting bSameProcess and logging it,
// with no socket involved.
TEST_F(ConnTable, AnAddressEqualToTheListenPointIsInternal) {
    start();
    const std::string port = orb->listenPoint().sPort;
    const int32_t id = orb->ConnOCIdAlloc("127.0.0.1:" + port);
    bool same = false;
    bool autoOpen = true;
    // The listen socket does not listen yet: a connection to it would be refused.
    EXPECT_EQ(orb->ConnGet(same, id, autoOpen), nullptr);
    EXPECT_TRUE(same);
    EXPECT_TRUE(autoOpen);
    EXPECT_TRUE(entry(id).bSameProcess);
    EXPECT_EQ(entry(id).oSocket, nullptr);
    EXPECT_EQ(countLines("I c1 Open ORB internal connection"), 1);

    autoOpen = true;
    same = false;
    EXPECT_EQ(orb->ConnGet(same, id, autoOpen), nullptr);
    EXPECT_TRUE(same);
    EXPECT_FALSE(autoOpen);
    // About 23 days later, far beyond the idle limit of 600000 ms.
    EXPECT_TRUE(Access::isOpen(*orb, id, clock + 2000000000u)) << "no time limit applies";

    // Another text for the same address is another entry, internal as well.
    const int32_t other = orb->ConnOCIdAlloc("localhost:" + port);
    EXPECT_NE(other, id);
    autoOpen = true;
    EXPECT_EQ(orb->ConnGet(same, other, autoOpen), nullptr);
    EXPECT_TRUE(same);

    // An internal entry closes like the others: the flag goes and the line is logged, but the
    // claim keeps the slot reserved.
    orb->ConnClose(id, ResultType::kConnLost);
    EXPECT_FALSE(entry(id).bSameProcess);
    EXPECT_EQ(entry(id).lHPCnt, 1) << "still claimed";
    EXPECT_EQ(countLines("I c1 Close ORB internal connection"), 1);
}

TEST_F(ConnTable, TheDefaultPortIs683) {
    start();
    const int32_t id = orb->ConnOCIdAlloc("127.0.0.1");
    bool same = false;
    bool autoOpen = true;
    // Whether the connection succeeds does not matter, and the result is dropped. The address is
    // logged before the outcome is known, so the line is there even if the connection is refused.
    raisedBy([&] { orb->ConnGet(same, id, autoOpen); });  // nothing needs to listen there
    EXPECT_EQ(countLines("I c1 Open ORB connection to 127.0.0.1:683"), 1);
}

// Giving back the last claim frees the slot in either of two cases: the entry has no open socket,
// or the caller gives the connection up by passing false. Only an open connection released with
// true keeps its slot, because only that can serve a later claim.
TEST_F(ConnTable, TheLastClaimFreesASlotThatHasNoOpenSocket) {
    struct Case {
        const char* name;
        std::function<int32_t(ConnTable&, RawSocket&)> arrange;
        bool markOnly;
        bool freed;
    };
    // The failed ConnGet leaves the claim in place, so the caller still has to give it back;
    // otherwise the slot would stay taken.
    auto refusedClaim = [](ConnTable& t, RawSocket&) {
        const int32_t id = t.orb->ConnOCIdAlloc("127.0.0.1:" + std::to_string(closedPort()));
        bool same = false;
        bool autoOpen = true;
        EXPECT_TRUE(raisedBy([&] { t.orb->ConnGet(same, id, autoOpen); }));
        return id;
    };
    const Case cases[] = {
        {"never opened", [](ConnTable& t, RawSocket& l) { return t.orb->ConnOCIdAlloc(hostPort(l)); }, true, true},
        {"closed by the peer",
         [](ConnTable& t, RawSocket& l) {
             const int32_t id = t.openTo(hostPort(l));
             t.orb->ConnClose(id, ResultType::kNothingReceived);
             return id;
         },
         true, true},
        {"its socket died",
         [](ConnTable& t, RawSocket& l) {
             const int32_t id = t.openTo(hostPort(l));
             t.entry(id).oSocket->closeSocket();
             return id;
         },
         true, true},
        {"connecting failed", refusedClaim, true, true},
        {"connecting failed, given up", refusedClaim, false, true},
        {"internal",
         [](ConnTable& t, RawSocket&) { return t.openTo("127.0.0.1:" + t.orb->listenPoint().sPort); }, true, true},
        {"open: kept for reuse", [](ConnTable& t, RawSocket& l) { return t.openTo(hostPort(l)); }, true, false},
        {"open, given up", [](ConnTable& t, RawSocket& l) { return t.openTo(hostPort(l)); }, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        // It has to live until the checks are done. The open cases connect without anyone
        // accepting, so their connections wait in its queue and would end with it.
        RawSocket listener = RawSocket::listener();
        const int32_t id = c.arrange(*this, listener);
        orb->ConnOCIdFree(id, c.markOnly);
        EXPECT_EQ(entry(id).lRefCnt, 0);
        if (c.freed) {
            expectFree(id);
            // A slot freed is the first taken by the next claim.
            EXPECT_EQ(orb->ConnOCIdAlloc("127.0.0.1:2"), id);
        } else {
            EXPECT_EQ(entry(id).lHPCnt, 1);
            EXPECT_TRUE(entry(id).oSocket->isOpen());
        }
    }
}

TEST_F(ConnTable, GivingUpTheLastClaimClosesWithResult1005) {
    start();
    RawSocket listener = RawSocket::listener();
    const std::string text = hostPort(listener);
    const int32_t id = openTo(text);
    RawSocket peer = listener.accept();
    EXPECT_EQ(orb->ConnOCIdAlloc(text), id);
    const auto reqs = waitingRequests(id);

    // False closes the connection only with the last claim. Of the two claims held here the first
    // call drops one and leaves the socket alone; the second call closes it, tells the peer and
    // gives the waiting requests their result.
    orb->ConnOCIdFree(id, false);
    EXPECT_TRUE(entry(id).oSocket->isOpen()) << "another claim holds it";
    EXPECT_FALSE(peer.readableWithin(0));

    orb->ConnOCIdFree(id, false);
    expectFree(id);
    for (const auto& r : reqs) EXPECT_EQ(r->getResType(), ResultType::kConnReleased);
    EXPECT_EQ(peer.recvUntilEnd(), emptyMessage(kGiop12, kCloseConnection));
}

TEST_F(ConnTable, ClosingByKindOfEntry) {
    struct Case {
        const char* name;
        // Hands the link back through its parameter, so that the peer's socket stays open during
        // the close and can be read afterwards.
        std::function<int32_t(ConnTable&, Link&)> arrange;
        // What is left of the reservation: 1 while a claim is held, with or without a connection,
        // and 0 for a free slot, a released entry or an accepted one.
        int32_t hpCnt;     // after the close
        std::string line;  // logged by the close
    };
    const Case cases[] = {
        {"a free slot", [](ConnTable&, Link&) { return 1; }, 0, ""},
        {"reserved, not open", [](ConnTable& t, Link&) { return t.orb->ConnOCIdAlloc("127.0.0.1:1"); }, 1, ""},
        {"outgoing, claimed",
         [](ConnTable& t, Link& l) {
             l = t.link(Side::Outgoing);
             return l.id;
         },
         1, "I c1 Close ORB socket connection"},
        {"outgoing, released",
         [](ConnTable& t, Link& l) {
             l = t.link(Side::Outgoing);
             t.orb->ConnOCIdFree(l.id, true);
             return l.id;
         },
         0, "I c1 Close ORB socket connection"},
        {"accepted",
         [](ConnTable& t, Link& l) {
             l = t.link(Side::Accepted);
             return l.id;
         },
         0, "I c1 Close ORB socket connection"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        Link l;
        const int32_t id = c.arrange(*this, l);
        // Counted after arrange, so the lines about opening the connection are left out and only
        // those of the two closes are compared.
        const auto before = logLines().size();
        for (int round = 0; round < 2; ++round) {
            orb->ConnClose(id, ResultType::kConnLost);
            EXPECT_EQ(entry(id).lHPCnt, c.hpCnt);
            EXPECT_EQ(entry(id).oSocket, nullptr);
        }
        const auto lines = logLines();
        EXPECT_EQ(std::vector(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
                  c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line})
            << "a second close changes nothing";
        if (l.peer.fd() >= 0) {
            // ConnClose only ends the stream. A CloseConnection message goes out when the caller
            // asks for it with the sending variant.
            EXPECT_EQ(l.peer.recvUntilEnd(), "");
        }
    }
}

TEST_F(ConnTable, ClosingHandsTheResultToWaitingRequestsOnly) {
    start();
    RawSocket listener = RawSocket::listener();
    const int32_t id = openTo(hostPort(listener));
    auto reqs = waitingRequests(id);
    orb->ConnClose(id, ResultType::kCloseConnection);
    for (const auto& r : reqs) {
        EXPECT_EQ(r->getResType(), ResultType::kCloseConnection);
        // A request that has its result must not keep a link into the old list, or it would go on
        // leading to requests that are finished.
        EXPECT_EQ(r->NextRequest(), nullptr) << "unlinked";
    }

    // Requests waiting for their fragments head the list: dropped without results.
    EXPECT_TRUE(openTo(hostPort(listener)) == id);
    // The head decides for the whole list. The incoming request is linked last and so stands in
    // front; therefore the outgoing one behind it gets no result either, and both keep the values
    // they had.
    auto out = Access::request(true);
    auto in = Access::request(false);
    Access::linkPending(*orb, id, out);
    Access::linkPending(*orb, id, in);
    orb->ConnClose(id, ResultType::kConnLost);
    EXPECT_EQ(entry(id).oReqList, nullptr);
    EXPECT_EQ(out->getResType(), ResultType::kNoResult);
    EXPECT_EQ(in->getResType(), ResultType::kNeverInvoked);
}

// Closing is also done while cleaning up after other errors, so a failure inside it must go to the
// log or be swallowed, and the remaining steps must still run.
TEST_F(ConnTable, ClosingNeverRaises) {
    struct Case {
        const char* name;
        std::function<void(ConnTable&, int32_t)> close;
        std::string peerGets;  // before the end
    };
    const Case cases[] = {
        {"ConnClose", [](ConnTable& t, int32_t id) { t.orb->ConnClose(id, ResultType::kConnLost); }, ""},
        {"ConnSendCloseAndClose",
         [](ConnTable& t, int32_t id) { Access::sendCloseAndClose(*t.orb, id, ResultType::kConnLost); },
         emptyMessage(kGiop12, kCloseConnection)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        // An id the table never handed out is written to the log.
        EXPECT_FALSE(raisedBy([&] { c.close(*this, orb->connCount()); }));
        EXPECT_EQ(logLines().back(), "Error: 9, ConnClose, Subscript out of range");

        // A log file that can no longer be written stops no step of the close.
        Link l = link(Side::Outgoing);
        // A directory under the log file's name makes writing the log fail, while the socket and
        // the table still work. A close that stopped at the failed line would leave the socket set
        // or the peer without its end.
        std::filesystem::remove(logFile);
        std::filesystem::create_directory(logFile);
        EXPECT_FALSE(raisedBy([&] { c.close(*this, l.id); }));
        EXPECT_EQ(entry(l.id).oSocket, nullptr);
        EXPECT_EQ(l.peer.recvUntilEnd(), c.peerGets) << "nor the CloseConnection";
        std::filesystem::remove(logFile);
    }
}

TEST_F(ConnTable, TheTableGrowsByThreeUpTo1000Slots) {
    start();
    EXPECT_EQ(orb->connCount(), 2);
    EXPECT_EQ(Access::slotCapacity(*orb), 2u);
    const uint32_t gen = Access::tableGeneration(*orb);
    // Different numbers give different texts, so each new number needs a slot of its own. Claims
    // connect to nothing, so the made-up host names are not looked up.
    auto claim = [&](int i) { return orb->ConnOCIdAlloc("h" + std::to_string(i) + ":1"); };
    EXPECT_EQ(claim(0), 0);
    EXPECT_EQ(claim(1), 1);
    EXPECT_EQ(claim(2), 2);
    // The third claim finds both slots taken and the table grows from 2 to 5; the fourth and fifth
    // fit, and the sixth grows it to 8. The generation rises with each growth, which tells a
    // holder of a reference that the entries have moved. The logged number is that of the
    // connections in use, 3 and 6, not that of the slots.
    EXPECT_EQ(Access::slotCapacity(*orb), 5u);
    EXPECT_EQ(Access::tableGeneration(*orb), gen + 1);
    EXPECT_EQ(claim(3), 3);
    EXPECT_EQ(claim(4), 4);
    EXPECT_EQ(Access::tableGeneration(*orb), gen + 1) << "moved only when the table grows";
    EXPECT_EQ(claim(5), 5);
    EXPECT_EQ(Access::slotCapacity(*orb), 8u);
    EXPECT_EQ(Access::tableGeneration(*orb), gen + 2);
    EXPECT_EQ(countLines("I One more ORB connection, now: 3"), 1);
    EXPECT_EQ(countLines("I One more ORB connection, now: 6"), 1);

    for (int i = 6; i < 1000; ++i) ASSERT_EQ(claim(i), i);
    EXPECT_EQ(orb->connCount(), 1000);
    // The place in the error grows on its way out: ConnIncCnt raises it and ConnOCIdAlloc puts its
    // own name in front, so the direct call below reports the shorter one.
    const auto full = sysExNo(kImpLimit, "IMP_LIMIT", 99, "More than 1000 connections", "ConnOCIdAlloc:ConnIncCnt");
    EXPECT_EQ(raisedBy([&] { claim(1000); }), full);
    EXPECT_EQ(raisedBy([&] { Access::incCnt(*orb); }),
              sysExNo(kImpLimit, "IMP_LIMIT", 99, "More than 1000 connections", "ConnIncCnt"));
    EXPECT_EQ(orb->connCount(), 1000);
    // A claim given back frees its slot for the next one.
    orb->ConnOCIdFree(417, true);
    // The table is full, so this claim can succeed only by taking the slot just given back.
    EXPECT_EQ(claim(1000), 417);
}

// Each pass ends its connection in one of four ways, and each has to leave the slot free. If one
// way kept its slot, the 275 passes that take it would add up and the table would not end with the
// 2 slots it began with.
TEST_F(ConnTable, ACycleThroughMoreThan1000ServersLeavesTheTableAsItWas) {
    start(kGiop12, 0);
    std::set<std::string> texts;
    for (int i = 0; i < 1100; ++i) {
        SCOPED_TRACE(i);
        // A server that accepts and closes; a port the system gives again gets a text of its own.
        RawSocket listener = RawSocket::listener();
        std::string text = hostPort(listener);
        while (!texts.insert(text).second) text.insert(std::string_view("127.0.0.1:").size(), "0");
        const int32_t id = openTo(text);
        listener.accept().close();
        const int way = i % 4;
        if (way == 0) orb->ConnClose(id, ResultType::kNothingReceived);  // the dispatcher found the peer gone
        if (way == 1) entry(id).oSocket->closeSocket();                   // a send to the peer failed
        // In the first two ways the socket is already gone and this call frees the slot. In the
        // other two it still counts as open, so the slot is kept for reuse and freed only by the
        // test below.
        orb->ConnOCIdFree(id, true);
        if (way == 2) entry(id).oSocket->closeSocket();  // a send failed after the release
        if (way >= 2) {
            // The idle test of the event loop; the last way was noticed by nobody before it.
            clock += kReuseMs + 1;
            ASSERT_FALSE(Access::isOpen(*orb, id, clock));
        }
        // Checked in every pass, so a slot that is kept shows up with the pass and the way that
        // caused it, not only in the count at the end.
        ASSERT_EQ(entry(id).lHPCnt, 0);
    }
    EXPECT_EQ(orb->connCount(), 2);
    EXPECT_EQ(orb->ConnOCIdAlloc("127.0.0.1:1"), 0);
}

}  // namespace
