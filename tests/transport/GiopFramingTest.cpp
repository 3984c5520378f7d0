// GIOP messages over loopback sockets: sending, receiving whole and in pieces, header and size
// errors, the receive deadline, fragments, and what a failed send leaves behind.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "orb/platform/OrbError.h"
#include "orb/platform/TextFile.h"
#include "orb/transport/GiopMessageType.h"
#include "orb/transport/cOrbSocket.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/ConnectedSocket.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/FakeOrb.h"
#include "tests/support/TempDir.h"
#include "tests/transport/GiopCaptures.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;
using namespace std::chrono_literals;
using platform::ErrorRecord;

namespace {

constexpr int32_t kLib = static_cast<int32_t>(0x80040000u);
constexpr int32_t kTimedOut = kLib | 10060;

std::string_view asText(const Octets& o) { return {reinterpret_cast<const char*>(o.data()), o.size()}; }

// Where a receive is apt to go wrong: inside the header and at its end, around the 32 octets of
// the test streams' first buffer, and just before the end. A writer pauses only where a piece
// passes one, so that the octets arrive apart there and back to back elsewhere.
std::vector<size_t> cutPoints(size_t size) { return {1, 6, 8, 11, 12, 13, 16, 31, 32, 33, 64, 65, size - 1}; }

// Writes octets to the peer from a thread of its own, in pieces of `piece` octets (0: all at
// once), with a pause after each piece that passes one of the cut points.
class PieceWriter {
public:
    PieceWriter(const RawSocket& peer, Octets octets, size_t piece, std::chrono::milliseconds pause = 1ms)
        : thread_([&peer, octets = std::move(octets), piece, pause] {
              const std::vector<size_t> cuts = cutPoints(octets.size());
              std::string_view rest(reinterpret_cast<const char*>(octets.data()), octets.size());
              size_t sent = 0;
              try {
                  while (!rest.empty()) {
                      size_t n = piece == 0 ? rest.size() : std::min(piece, rest.size());
                      peer.send(rest.substr(0, n));
                      rest.remove_prefix(n);
                      const bool passesCut = std::any_of(cuts.begin(), cuts.end(),
                                                         [&](size_t cut) { return cut > sent && cut <= sent + n; });
                      sent += n;
                      if (!rest.empty() && passesCut) std::this_thread::sleep_for(pause);
                  }
              } catch (const std::exception&) {
                  // The receiver gave up first; its test says why.
              }
          }) {}

private:
    std::jthread thread_;
};

// Receives one message that the peer is sending.
int16_t receive(cOrbStream& s, const std::shared_ptr<cOrbSocket>& sock) {
    EXPECT_TRUE(sock->recvWait(10000)) << "nothing arrived";
    return s.recvGIOPFromSocket(sock);
}

// ---- Real messages, ours and omniORB's ----

// A GIOP 1.2 Request of 44 body octets: request 2, target key "Test", operation "ping", no service
// contexts, the arguments 7 and 0x01020304.
void writeOurRequest(cOrbStream& s) {
    s.writeUlong(2);
    s.writeOctet(3);
    const Octets reserved{0, 0, 0};
    s.writeOctets(reserved, 3);
    s.writeShort(0);
    const Octets key{'T', 'e', 's', 't'};
    s.writeSeqOctet(key, 4);
    s.writeString("ping");
    s.writeUlong(0);
    s.writeAlign(8);
    s.writeLong(7);
    s.writeLong(0x01020304);
}
// A GIOP 1.0 Reply: no service contexts, request 2, NO_EXCEPTION, the result 5.
void writeOurReply(cOrbStream& s) {
    s.writeUlong(0);
    s.writeUlong(2);
    s.writeUlong(0);
    s.writeLong(5);
}
void writeNothing(cOrbStream&) {}

const Octets kOurRequest12 = fromHex(
    "47494F50 01020000 0000002C 00000002 03000000 00000000 00000004 54657374 00000005 70696E67 00000000 00000000"
    "00000007 01020304");
const Octets kOurReply10 = fromHex("47494F50 01000001 00000010 00000000 00000002 00000000 00000005");
const Octets kOurCloseConnection11 = fromHex("47494F50 01010005 00000000");

struct Message {
    const char* name;
    Octets wire;
    GiopMsg type;
    int16_t giop;
    bool littleEndian;
    bool complete;
    void (*writeBody)(cOrbStream&);  // ours: how the body is written; null for omniORB's
    friend void PrintTo(const Message& m, std::ostream* os) { *os << m.name; }
};

const Message kMessages[] = {
    {"OursRequest12", kOurRequest12, GiopMsg::Request, cOrbStream::kGIOP_1_2, false, true, writeOurRequest},
    {"OursReply10", kOurReply10, GiopMsg::Reply, cOrbStream::kGIOP_1_0, false, true, writeOurReply},
    {"OursCloseConnection11", kOurCloseConnection11, GiopMsg::CloseConnection, cOrbStream::kGIOP_1_1, false, true,
     writeNothing},
    {"OmniLocateRequest12", captures::kOmniLocateRequest12, GiopMsg::LocateRequest, cOrbStream::kGIOP_1_2, true,
     true, nullptr},
    {"OmniRequest12", captures::kOmniRequest12, GiopMsg::Request, cOrbStream::kGIOP_1_2, true, true, nullptr},
    {"OmniRequest11", captures::kOmniRequest11, GiopMsg::Request, cOrbStream::kGIOP_1_1, true, true, nullptr},
    {"OmniRequest10", captures::kOmniRequest10, GiopMsg::Request, cOrbStream::kGIOP_1_0, true, true, nullptr},
    {"OmniReply12", captures::kOmniReplyBadParam12, GiopMsg::Reply, cOrbStream::kGIOP_1_2, true, true, nullptr},
    {"OmniCloseConnection12", captures::kOmniCloseConnection12, GiopMsg::CloseConnection, cOrbStream::kGIOP_1_2,
     true, true, nullptr},
    {"OmniFirstOfThreeFragments", captures::kOmniFragmentedRequest[0], GiopMsg::Request, cOrbStream::kGIOP_1_2, true,
     false, nullptr},
};

class ReceivedMessage : public ::testing::TestWithParam<std::tuple<Message, size_t>> {};

TEST_P(ReceivedMessage, ArrivesAsSent) {
    const auto& [m, piece] = GetParam();
    Connected c;
    // A small buffer, so that the body is received in more than one step.
    auto s = newStream(cOrbStream::kGIOP_1_2, 32);
    PieceWriter writer(c.peer, m.wire, piece);
    EXPECT_EQ(receive(*s, c.sock), static_cast<int16_t>(m.type));
    EXPECT_EQ(s->getGIOPVersion(), m.giop);
    EXPECT_EQ(s->littleEndian(), m.littleEndian);
    EXPECT_EQ(s->isComplete(), m.complete);
    EXPECT_EQ(s->getPos(), 12);
    EXPECT_EQ(contents(*s), m.wire);
    EXPECT_EQ(c.sock->RecvDeadline(), cOrbSocket::kRecvDeadlineMs);
}

INSTANTIATE_TEST_SUITE_P(Messages, ReceivedMessage,
                         ::testing::Combine(::testing::ValuesIn(kMessages), ::testing::Values(0, 1, 5, 12, 4096)),
                         [](const auto& info) {
                             size_t piece = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) +
                                    (piece == 0 ? "Whole" : "InPiecesOf" + std::to_string(piece));
                         });

// The event loop's receive: each piece is taken as it comes, without waiting for the next; the
// message is whole, and its type returned, with the last.
class ArrivingMessage : public ::testing::TestWithParam<std::tuple<Message, size_t>> {};

TEST_P(ArrivingMessage, IsWholeWithItsLastPiece) {
    const auto& [m, piece] = GetParam();
    Connected c;
    auto s = newStream(cOrbStream::kGIOP_1_2, 32);
    for (size_t at = 0; at < m.wire.size(); at += piece) {
        const size_t n = std::min(piece, m.wire.size() - at);
        c.peer.send(std::string_view(reinterpret_cast<const char*>(m.wire.data() + at), n));
        ASSERT_TRUE(c.sock->recvWait(10000));
        const int16_t got = s->recvGIOPArrived(c.sock);
        if (at + n < m.wire.size()) {
            ASSERT_EQ(got, kMessageNotWhole) << "after " << at + n << " octets";
            continue;
        }
        EXPECT_EQ(got, static_cast<int16_t>(m.type));
    }
    EXPECT_EQ(s->getGIOPVersion(), m.giop);
    EXPECT_EQ(s->littleEndian(), m.littleEndian);
    EXPECT_EQ(s->isComplete(), m.complete);
    EXPECT_EQ(s->getPos(), 12);
    EXPECT_EQ(contents(*s), m.wire);
    EXPECT_EQ(c.sock->readAheadLen(), 0);
}

INSTANTIATE_TEST_SUITE_P(Messages, ArrivingMessage,
                         ::testing::Combine(::testing::ValuesIn(kMessages), ::testing::Values(1, 7, 12, 100000)),
                         [](const auto& info) {
                             size_t piece = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) +
                                    (piece == 100000 ? "Whole" : "InPiecesOf" + std::to_string(piece));
                         });

TEST(SentMessage, OursGoOutInOnePieceWithTheHeaderCompleted) {
    for (const auto& m : kMessages) {
        if (!m.writeBody) continue;
        SCOPED_TRACE(m.name);
        Connected c;
        auto s = newStream(m.giop);
        s->writeGIOPHead();
        EXPECT_EQ(s->getPos(), 12);
        m.writeBody(*s);
        s->sendGIOPToSocket(static_cast<uint8_t>(m.type), c.sock);
        EXPECT_EQ(s->getPos(), 12);
        std::string got = c.peer.recvExactly(m.wire.size());
        EXPECT_EQ(Octets(got.begin(), got.end()), m.wire);
        EXPECT_FALSE(c.peer.readableWithin(20)) << "more than the message was sent";
        EXPECT_TRUE(c.sock->isOpen());
    }
}

TEST(SentMessage, TheLogShowsEachMessageAndItsDumpWhenAsked) {
    TempDir dir;
    struct Case {
        int16_t level;
        bool line;
        bool dump;
    };
    for (const Case& k : {Case{0x04, false, false}, Case{0x10, true, false}, Case{0x40, true, true}}) {
        SCOPED_TRACE(k.level);
        auto orb = makeFakeOrb();
        orb->logLevel = k.level;
        orb->logFile = dir.file("dump" + std::to_string(k.level) + ".log");
        Connected c;
        auto out = newStream(cOrbStream::kGIOP_1_1, 1024, orb);
        out->writeGIOPHead();
        out->sendGIOPToSocket(static_cast<uint8_t>(GiopMsg::CloseConnection), c.sock);
        auto in = newStream(cOrbStream::kGIOP_1_2, 1024, orb);
        c.peer.send(std::string_view("GIOP\x01\x01\x00\x05\x00\x00\x00\x00", 12));
        EXPECT_EQ(receive(*in, c.sock), static_cast<int16_t>(GiopMsg::CloseConnection));

        const std::string where = c.sock->socketHost() + ":" + c.sock->socketPort();
        std::vector<std::string> lines;
        if (k.line) lines = {"D Sending GIOP message to " + where, "D Receiving GIOP message from " + where};
        EXPECT_EQ(orb->messages, lines);
        std::string dumps = k.dump ? platform::readWholeFile(orb->logFile) : "";
        // One dump of the sent and one of the received message, each of one row.
        EXPECT_EQ(k.dump ? std::count(dumps.begin(), dumps.end(), '\n') : 0, k.dump ? 6 : 0);
        EXPECT_EQ(dumps.find("000000000 47494F50 01010005 00000000 ") != std::string::npos, k.dump);
    }
}

// ---- Nothing readable ----

// The waiting receive reads it as the end; the event loop's tells nothing yet from the peer's end.
TEST(ReceivedMessage, NothingReadableLeavesTheStreamAlone) {
    auto orb = makeFakeOrb();
    orb->logLevel = 0x10;
    Connected c;
    auto s = loaded({1, 2, 3}, cOrbStream::kGIOP_1_2, orb);
    s->setPos(1);
    EXPECT_EQ(s->recvGIOPFromSocket(c.sock), kNothingReceived);
    EXPECT_EQ(s->recvGIOPArrived(c.sock), kNothingArrived);
    c.peer.close();
    ASSERT_TRUE(c.sock->recvWait(10000));
    EXPECT_EQ(s->recvGIOPArrived(c.sock), kNothingReceived);
    EXPECT_EQ(contents(*s), (Octets{1, 2, 3}));
    EXPECT_EQ(s->getPos(), 1);
    const std::string line = "D Receiving GIOP message from " + c.sock->socketHost() + ":" + c.sock->socketPort();
    EXPECT_EQ(orb->messages, (std::vector<std::string>{line, line, line}));
}

// ---- Refused headers, cut messages, the deadline ----

std::string marshal(int32_t minor, const std::string& detail) {
    return "CORBA System Exception: [IDL:omg.org/CORBA/MARSHAL:1.0] minor code [" + std::to_string(minor) +
           "][NO], " + detail;
}
const int32_t kMarshalNo = static_cast<int32_t>(0x80040208u);
const std::string kAboveMax = " is above the maximum of 67108864";

struct BadCase {
    const char* name;
    Octets sent;
    bool peerCloses;  // else the peer stays silent and the deadline ends the receive
    ErrorRecord error;
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedMessage : public ::testing::TestWithParam<BadCase> {
protected:
    // The case's octets are sent (and the peer closes, where it does); `receive` must fail with
    // the case's error and leave the socket open with its own deadline.
    void expectRefused(const std::function<void(cOrbStream&, const std::shared_ptr<cOrbSocket>&)>& receive) {
        const auto& c = GetParam();
        Connected conn;
        conn.sock->RecvDeadline(30);
        auto s = newStream();
        conn.peer.send(std::string_view(reinterpret_cast<const char*>(c.sent.data()), c.sent.size()));
        if (c.peerCloses) conn.peer.close();
        ASSERT_TRUE(conn.sock->recvWait(10000));
        auto e = raisedBy([&] { receive(*s, conn.sock); });
        ASSERT_TRUE(e);
        EXPECT_EQ(*e, c.error);
        EXPECT_EQ(conn.sock->RecvDeadline(), 30);
        EXPECT_TRUE(conn.sock->isOpen()) << "a failed receive leaves the socket to its caller";
    }
};

TEST_P(RefusedMessage, FailsWithItsError) {
    expectRefused([](cOrbStream& s, const std::shared_ptr<cOrbSocket>& sock) { s.recvGIOPFromSocket(sock); });
}

// The same failures when the message is taken as it arrives: the deadline counts from the first
// octets, however often the receive is asked meanwhile.
TEST_P(RefusedMessage, FailsAlikeWhenTakenAsItArrives) {
    expectRefused([](cOrbStream& s, const std::shared_ptr<cOrbSocket>& sock) {
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(s.recvGIOPArrived(sock), kMessageNotWhole);
            sock->recvWait(1);
        }
        FAIL() << "the receive went on past its deadline";
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedMessage,
    ::testing::Values(
        BadCase{"WrongMagic", fromHex("47494F51 01020000 00000000"), false,
                {kMarshalNo, "recvGIOP", marshal(1, "GIOP magic is wrong")}},
        BadCase{"Version13", fromHex("47494F50 01030000 00000000"), false,
                {kMarshalNo, "recvGIOP", marshal(1, "GIOP version 103 is unsupported")}},
        BadCase{"Version8000", fromHex("47494F50 80000000 00000000"), false,
                {kMarshalNo, "recvGIOP", marshal(1, "GIOP version 8000 is unsupported")}},
        BadCase{"ByteOrderOfGiop10NotABoolean", fromHex("47494F50 01000200 00000000"), false,
                {kMarshalNo, "recvGIOP:readBoolean", marshal(1, "Unexpected value: 2, bufPos= 7")}},
        BadCase{"SizeAboveTheMaximum", fromHex("47494F50 01020000 04000001"), false,
                {kMarshalNo, "recvGIOP", marshal(1, "GIOP message size 67108865" + kAboveMax)}},
        BadCase{"SizeWithTheTopBitBigEndian", fromHex("47494F50 01020000 80000000"), false,
                {kMarshalNo, "recvGIOP", marshal(1, "GIOP message size 2147483648" + kAboveMax)}},
        BadCase{"SizeWithTheTopBitLittleEndian", fromHex("47494F50 01010100 000000FF"), false,
                {kMarshalNo, "recvGIOP", marshal(1, "GIOP message size 4278190080" + kAboveMax)}},
        BadCase{"HeaderStopsHalfWay", fromHex("47494F50 0102"), false,
                {kTimedOut, "recvGIOP:recvBuffer", "recv(6) failed"}},
        BadCase{"BodyStopsHalfWay", cat({fromHex("47494F50 01020000 00000064"), Octets(40, 0)}), false,
                {kTimedOut, "recvGIOP:recvBuffer", "recv(60) failed"}},
        BadCase{"PeerClosesInTheHeader", fromHex("47494F50 01"), true,
                {kLib | 1, "recvGIOP:recvBuffer", "Connection closed"}},
        BadCase{"PeerClosesInTheBody", cat({fromHex("47494F50 01020000 00000064"), Octets(40, 0)}), true,
                {kLib | 1, "recvGIOP:recvBuffer", "Connection closed"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReceivedMessage, TheDeadlineCountsForTheWholeMessage) {
    Connected c;
    c.sock->RecvDeadline(200);
    // Pieces of 9, 9 and 2 octets: the header ends in the second, the body in the third. Each
    // receive call waits one pause, well within the deadline; together they pass it.
    const Octets message = cat({fromHex("47494F50 01020000 00000008"), Octets(8, 0)});
    PieceWriter writer(c.peer, message, 9, 120ms);
    auto s = newStream();
    auto e = raisedBy([&] { receive(*s, c.sock); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, kTimedOut);
    EXPECT_EQ(e->Source, "recvGIOP:recvBuffer");
    EXPECT_EQ(c.sock->RecvDeadline(), 200);
}

TEST(ReceivedMessage, TheBufferGrowsWithWhatArrivesNotWithTheAnnouncedSize) {
    Connected c;
    // The largest size accepted, but only 3000 octets follow.
    c.peer.send(std::string_view("GIOP\x01\x02\x00\x00\x04\x00\x00\x00", 12));
    c.peer.send(std::string(3000, '\0'));
    c.peer.close();
    auto s = newStream();
    auto e = raisedBy([&] { receive(*s, c.sock); });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, (ErrorRecord{kLib | 1, "recvGIOP:recvBuffer", "Connection closed"}));
    EXPECT_LE(capacityLeft(*s), 65536);
}

struct GrowthCase {
    const char* name;
    uint32_t bodySize;
    int32_t capacity;  // once 512 KiB and one octet have arrived
};

// A doubled step that would leave less than a quarter of itself for one more goes straight to the
// announced size instead, which saves copying the whole message once more.
TEST(ReceivedMessage, TheLastStepGoesStraightToTheAnnouncedSizeWhenLittleIsLeft) {
    const GrowthCase cases[] = {
        {"60 octets beyond 1 MiB", (1 << 20) + 48, (1 << 20) + 60},
        {"300 KiB beyond 1 MiB", (1 << 20) + 300 * 1024, 1 << 20},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Connected c;
        c.sock->RecvDeadline(300);
        const Octets head = cat({fromHex("47494F50 01020000"), bigEndianLong(k.bodySize)});
        PieceWriter writer(c.peer, cat({head, Octets(512 * 1024 + 1 - head.size(), 0)}), 0);
        auto s = newStream();
        auto e = raisedBy([&] { receive(*s, c.sock); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Number, kTimedOut);
        s->setPos(512 * 1024 + 1);
        EXPECT_EQ(512 * 1024 + 1 + capacityLeft(*s), k.capacity);
    }
}

// A body the socket already holds whole gets room for all of it at the first step, also when
// the event loop's slice takes only part of it: no growth step copies what came before. One that
// comes in many small pieces grows with them and arrives intact.
TEST(ReceivedMessage, ABodyAlreadyHeldGetsItsRoomAtOnceOneInPiecesGrowsWithThem) {
    constexpr uint32_t kBody = 150 * 1024;
    Octets body(kBody);
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 7 + 1);
    const Octets message = cat({fromHex("47494F50 01020000"), bigEndianLong(kBody), body});
    {
        SCOPED_TRACE("held whole");
        Connected c;
        const int room = 1 << 20;
        ASSERT_EQ(::setsockopt(c.sock->socketFd(), SOL_SOCKET, SO_RCVBUF, &room, sizeof room), 0);
        c.peer.send(std::string_view(reinterpret_cast<const char*>(message.data()), message.size()));
        for (int i = 0; i < 2000 && c.sock->recvCurrentLen() < static_cast<int32_t>(message.size()); ++i)
            std::this_thread::sleep_for(1ms);
        ASSERT_EQ(c.sock->recvCurrentLen(), static_cast<int32_t>(message.size()));
        auto s = newStream(cOrbStream::kGIOP_1_2, 1024);
        ASSERT_EQ(s->recvGIOPArrived(c.sock, 50000), kMessageNotWhole);
        const int32_t arrived = s->getPos() + s->Available();
        EXPECT_LT(arrived, static_cast<int32_t>(message.size()));
        s->setPos(arrived);
        EXPECT_EQ(arrived + capacityLeft(*s), static_cast<int32_t>(message.size()));
        int16_t got = kMessageNotWhole;
        for (int calls = 0; got == kMessageNotWhole && calls < 100; ++calls) got = s->recvGIOPArrived(c.sock, 50000);
        EXPECT_EQ(got, 0);
        EXPECT_EQ(contents(*s), message);
    }
    {
        SCOPED_TRACE("in pieces of 1000 octets");
        Connected c;
        PieceWriter writer(c.peer, message, 1000, 0ms);
        auto s = newStream(cOrbStream::kGIOP_1_2, 1024);
        EXPECT_EQ(receive(*s, c.sock), 0);
        EXPECT_EQ(contents(*s), message);
    }
}

// ---- Messages that arrive together: the socket keeps what follows a message ----

Octets joined(const std::vector<Octets>& messages) {
    Octets all;
    for (const auto& m : messages) all.insert(all.end(), m.begin(), m.end());
    return all;
}

struct TogetherCase {
    const char* name;
    std::vector<Octets> messages;
    int32_t room;  // the receiving streams' buffer
    friend void PrintTo(const TogetherCase& c, std::ostream* os) { *os << c.name; }
};

class MessagesTogether : public ::testing::TestWithParam<TogetherCase> {};

// All sent in one piece: each is received whole in turn without the peer sending more, the
// store never holds more than what the room took beyond its message, and nothing is kept at the
// end.
TEST_P(MessagesTogether, EachArrivesWholeAndNothingIsLeftKept) {
    const auto& t = GetParam();
    Connected c;
    c.peer.send(asText(joined(t.messages)));
    ASSERT_TRUE(c.sock->recvWait(10000));
    for (size_t i = 0; i < t.messages.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(c.sock->recvWait(0)) << "the rest is there already";
        auto s = newStream(cOrbStream::kGIOP_1_2, t.room);
        EXPECT_EQ(s->recvGIOPFromSocket(c.sock), t.messages[i].at(7));
        EXPECT_EQ(contents(*s), t.messages[i]);
        EXPECT_LE(c.sock->readAheadLen(), t.room - static_cast<int32_t>(std::min<size_t>(t.messages[i].size(), t.room)));
    }
    EXPECT_EQ(c.sock->readAheadLen(), 0);
    EXPECT_FALSE(c.sock->recvWait(0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessagesTogether,
    ::testing::Values(TogetherCase{"TwoRequests", {kOurRequest12, captures::kOmniRequest12}, 1024},
                      TogetherCase{"ThreeKinds", {kOurReply10, captures::kOmniLocateRequest12, kOurCloseConnection11},
                                   1024},
                      // The surplus of the first receive is less than a header.
                      TogetherCase{"ThreeKindsInASmallBuffer",
                                   {kOurReply10, captures::kOmniLocateRequest12, kOurCloseConnection11}, 32},
                      TogetherCase{"ABodyBeyondTheRoomThenASmallOne",
                                   {cat({fromHex("47494F50 01020001 00000BB8"), Octets(3000, 7)}), kOurReply10}, 1024}),
    [](const auto& info) { return std::string(info.param.name); });

class CutAfterTheSurplus : public ::testing::TestWithParam<size_t> {};

// The first receive takes the next message's first octets (its header cut in two, or all of it
// and part of the body); the rest, sent later, completes it.
TEST_P(CutAfterTheSurplus, TheNextMessageIsCompletedByWhatFollows) {
    const size_t cut = GetParam();
    const Octets& next = captures::kOmniRequest12;
    Connected c;
    c.peer.send(asText(cat({kOurRequest12, Octets(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(cut))})));
    auto first = newStream();
    EXPECT_EQ(receive(*first, c.sock), static_cast<int16_t>(GiopMsg::Request));
    EXPECT_EQ(contents(*first), kOurRequest12);
    EXPECT_EQ(c.sock->readAheadLen(), static_cast<int32_t>(cut));

    PieceWriter writer(c.peer, Octets(next.begin() + static_cast<std::ptrdiff_t>(cut), next.end()), 0);
    auto second = newStream();
    EXPECT_EQ(receive(*second, c.sock), static_cast<int16_t>(GiopMsg::Request));
    EXPECT_EQ(contents(*second), next);
    EXPECT_EQ(c.sock->readAheadLen(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutAfterTheSurplus, ::testing::Values(1, 5, 11, 12, 20),
                         [](const auto& info) { return "After" + std::to_string(info.param); });

struct ClosingCase {
    const char* name;
    size_t secondSent;   // octets of the second message sent before the peer closes
    bool secondArrives;  // else its receive fails as closed
};

// The peer closes right after the surplus: the kept message is still received, and then the end.
TEST(MessagesTogether, ThePeerClosingAfterTheSurplus) {
    const Octets& second = captures::kOmniRequest12;
    const ClosingCase cases[] = {{"whole", second.size(), true}, {"in its header", 5, false}, {"in its body", 20, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Connected c;
        c.peer.send(asText(cat({kOurRequest12, Octets(second.begin(), second.begin() + static_cast<std::ptrdiff_t>(k.secondSent))})));
        c.peer.close();
        auto first = newStream();
        EXPECT_EQ(receive(*first, c.sock), static_cast<int16_t>(GiopMsg::Request));
        ASSERT_TRUE(c.sock->recvWait(0));
        auto next = newStream();
        if (k.secondArrives) {
            EXPECT_EQ(next->recvGIOPFromSocket(c.sock), static_cast<int16_t>(GiopMsg::Request));
            EXPECT_EQ(contents(*next), second);
            ASSERT_TRUE(c.sock->recvWait(0));
            EXPECT_EQ(newStream()->recvGIOPFromSocket(c.sock), kNothingReceived);
        } else {
            EXPECT_EQ(raisedBy([&] { next->recvGIOPFromSocket(c.sock); }),
                      (ErrorRecord{kLib | 1, "recvGIOP:recvBuffer", "Connection closed"}));
        }
        EXPECT_EQ(c.sock->readAheadLen(), 0);
    }
}

// A peer that sends far more than one message at once: the socket keeps only what the first
// receive's room took beyond the message.
TEST(MessagesTogether, TheStoreIsBoundedByTheReceivesRoom) {
    Connected c;
    c.peer.send(asText(cat({kOurRequest12, Octets(100000, 'G')})));
    auto s = newStream(cOrbStream::kGIOP_1_2, 1024);
    EXPECT_EQ(receive(*s, c.sock), static_cast<int16_t>(GiopMsg::Request));
    EXPECT_GT(c.sock->readAheadLen(), 0);
    EXPECT_LE(c.sock->readAheadLen(), 1024 - static_cast<int32_t>(kOurRequest12.size()));
    EXPECT_EQ(contents(*s), kOurRequest12) << "the surplus is not part of the message";
}

// ---- Fragments ----

TEST(Fragments, ThreeFromOmniOrbJoinIntoOneRequest) {
    Connected c;
    Octets all;
    for (const auto& part : captures::kOmniFragmentedRequest) all = cat({all, part});
    PieceWriter writer(c.peer, all, 4096);

    auto message = newStream();
    EXPECT_EQ(receive(*message, c.sock), static_cast<int16_t>(GiopMsg::Request));
    EXPECT_FALSE(message->isComplete());
    Octets joined = captures::kOmniFragmentedRequest[0];
    for (size_t i = 1; i < std::size(captures::kOmniFragmentedRequest); ++i) {
        auto fragment = newStream();
        EXPECT_EQ(receive(*fragment, c.sock), static_cast<int16_t>(GiopMsg::Fragment));
        EXPECT_EQ(fragment->readUlong(), 4);  // the fragment header: the request id
        const Octets& part = captures::kOmniFragmentedRequest[i];
        joined.insert(joined.end(), part.begin() + 16, part.end());
        bool last = i + 1 == std::size(captures::kOmniFragmentedRequest);
        EXPECT_EQ(message->addFragment(fragment), last);
        EXPECT_EQ(message->isComplete(), last);
        EXPECT_EQ(message->getPos(), 12);
    }
    EXPECT_EQ(contents(*message), joined);

    // The joined request reads through to its last argument.
    EXPECT_EQ(message->readUlong(), 4);
    message->readSkip(4);
    EXPECT_EQ(message->readShort(), 0);
    std::vector<uint8_t> key;
    message->readSeqOctet(key);
    EXPECT_EQ(message->readString(), "echo");
    EXPECT_EQ(message->readUlong(), 0);
    message->readAlign(8);
    EXPECT_EQ(message->readString(), std::string(20000, 'a'));
    EXPECT_EQ(message->readLong(), 7);
    EXPECT_EQ(message->Available(), 0);
}

TEST(Fragments, AFragmentInTheOtherByteOrderIsRefused) {
    Connected c;
    c.peer.send(std::string_view("GIOP\x01\x02\x02\x00\x00\x00\x00\x04\x00\x00\x00\x09", 16));
    c.peer.send(std::string_view("GIOP\x01\x02\x01\x07\x08\x00\x00\x00\x09\x00\x00\x00\xAA\xBB\xCC\xDD", 20));
    auto message = newStream();
    EXPECT_EQ(receive(*message, c.sock), static_cast<int16_t>(GiopMsg::Request));
    auto fragment = newStream();
    EXPECT_EQ(receive(*fragment, c.sock), static_cast<int16_t>(GiopMsg::Fragment));
    fragment->readUlong();
    auto e = raisedBy([&] { message->addFragment(fragment); });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, (ErrorRecord{kMarshalNo, "addFragment", marshal(0, "Byte order mismatch")}));
    EXPECT_FALSE(message->isComplete());
}

TEST(Fragments, TheJoinedMessageIsBoundedByTheMaximumSize) {
    auto message = newStream();
    message->writeGIOPHead();
    message->writeSkip(cOrbStream::kMaxMessageSize - 4);
    message->setPos(12);
    for (int32_t extra : {4, 5}) {
        auto fragment = loaded(Octets(static_cast<size_t>(extra), 0x11));
        auto e = raisedBy([&] { message->addFragment(fragment); });
        if (extra == 4) {
            EXPECT_FALSE(e) << e->Description;
            EXPECT_EQ(message->Available(), cOrbStream::kMaxMessageSize);
            continue;
        }
        ASSERT_TRUE(e);
        EXPECT_EQ(*e, (ErrorRecord{kMarshalNo, "addFragment",
                                   marshal(1, "GIOP message size 67108869" + kAboveMax)}));
    }
}

// ---- Failed sends ----

TEST(SentMessage, AFailedSendLogsOneLineAndClosesTheSocket) {
    auto orb = makeFakeOrb();
    orb->logLevel = 4;
    Connected c(4096);  // a peer that takes little and reads nothing
    int small = 4096;
    ASSERT_EQ(::setsockopt(c.sock->socketFd(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
    c.sock->SendDeadline(50);
    auto s = newStream(cOrbStream::kGIOP_1_2, 1024, orb);
    s->writeGIOPHead();
    s->writeSkip(16 * 1024 * 1024);
    auto e = raisedBy([&] { s->sendGIOPToSocket(static_cast<uint8_t>(GiopMsg::Request), c.sock); });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, (ErrorRecord{kTimedOut, "sendGIOP:sendBuffer", "send() failed"}));
    EXPECT_EQ(orb->messages, std::vector<std::string>{"I send() failed"});
    EXPECT_TRUE(orb->errors.empty());
    EXPECT_FALSE(c.sock->isOpen());
}

TEST(SentMessage, AFailedCloseAfterAFailedSendIsLoggedAndTheSendErrorRaised) {
    auto orb = makeFakeOrb();
    orb->logLevel = 3;  // below the level of the "I " line
    auto never = std::make_shared<cOrbSocket>();
    auto s = newStream(cOrbStream::kGIOP_1_2, 1024, orb);
    s->writeGIOPHead();
    auto e = raisedBy([&] { s->sendGIOPToSocket(static_cast<uint8_t>(GiopMsg::Request), never); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Source, "sendGIOP:sendBuffer");
    EXPECT_EQ(e->Description, "send() failed");
    EXPECT_TRUE(orb->messages.empty());
    EXPECT_EQ(orb->errors, std::vector<std::string>{"sendGIOP: Is already closed"});
}

}  // namespace
