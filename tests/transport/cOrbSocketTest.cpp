/*
 * Drives cOrbSocket over real loopback connections and compares what it sends, receives and raises
 * with exact expectations. The far end is usually a RawSocket, often paired with the socket under
 * test by Connected, and raisedBy turns a raised error into a record, or into nothing when the
 * call succeeds. Tests of the receives that do not block first wait for the octets to arrive,
 * since such a receive takes just what is there. Two things reach beyond a single socket, the
 * SIGPIPE handler and the start-up state of the process, and the tests that change them put them
 * back.
 */
#include "orb/transport/cOrbSocket.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "orb/platform/InetAddress.h"
#include "tests/support/ConnectedSocket.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/RawSocket.h"

using namespace zembra;
using zembra::platform::ErrorRecord;
using zembra::testing::closedPort;
using zembra::testing::Connected;
using zembra::testing::RawSocket;
using zembra::testing::raisedBy;

namespace {

// Base of the library's own error numbers; the code goes into the low bits. For example kLib |
// 10048 is 0x80042740, because 10048 is 0x2740.
constexpr int32_t kLib = static_cast<int32_t>(0x80040000u);
constexpr int32_t kTransientNo = static_cast<int32_t>(0x80040211u);
constexpr int32_t kInternalMaybe = static_cast<int32_t>(0x80042207u);

// Builds the full description of a system exception, so that tests can compare it exactly. With
// "TRANSIENT", 0, "NO" and "x" the text ends in "TRANSIENT:1.0] minor code [0][NO], x".
std::string sysText(const std::string& name, int minor, const std::string& completion, const std::string& detail) {
    return "CORBA System Exception: [IDL:omg.org/CORBA/" + name + ":1.0] minor code [" + std::to_string(minor) + "][" +
           completion + "], " + detail;
}

std::string transient(int minor, const std::string& detail) { return sysText("TRANSIENT", minor, "NO", detail); }

std::shared_ptr<cOrbSocket> newSocket() { return std::make_shared<cOrbSocket>(); }

std::vector<uint8_t> octets(std::string_view s) { return {s.begin(), s.end()}; }

// One of our sockets, bound and listening on a loopback port the system picked.
std::shared_ptr<cOrbSocket> listening() {
    // Port "0" leaves the choice to the system, so tests do not collide on a fixed number; callers
    // read the real one from socketPort(). initBind does not listen by itself, hence the separate
    // startListen.
    auto s = newSocket();
    s->initBind("127.0.0.1", "0");
    s->startListen();
    return s;
}

// Counts SIGPIPE instead of dying of it, while in scope.
class SigpipeCounter {
public:
    // Saves the previous handler in old_ for the destructor to restore. The counter is static
    // because a signal handler is a plain function pointer: the lambda can capture nothing and so
    // cannot reach a member. It starts from zero for each object, so two objects must not be in
    // scope together.
    SigpipeCounter() {
        count() = 0;
        struct sigaction sa {};
        sa.sa_handler = [](int) { count() = count() + 1; };
        sigemptyset(&sa.sa_mask);
        sigaction(SIGPIPE, &sa, &old_);
    }
    ~SigpipeCounter() { sigaction(SIGPIPE, &old_, nullptr); }
    // A volatile sig_atomic_t is a type that a signal handler may write while the interrupted code
    // reads it.
    static volatile sig_atomic_t& count() {
        static volatile sig_atomic_t n = 0;
        return n;
    }

private:
    struct sigaction old_ {};
};

// The system may report a set option as some value other than 1, so callers should compare the
// result with 0.
int reuseAddressOf(int fd) {
    int v = 0;
    socklen_t len = sizeof v;
    EXPECT_EQ(::getsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &v, &len), 0);
    return v;
}

// The RawSocket gets a duplicate descriptor: closing that one leaves fd open for the socket under
// test.
uint16_t localPortOf(int fd) { return RawSocket(::dup(fd)).port(); }

// ---- host and port texts ----

struct TextCase {
    const char* name;
    std::string hostPort;
    std::string defaultPort;
    std::string host;  // when the open succeeds
    std::string port;
    // Number 0 marks a case that must succeed; the test chooses its branch by it, and host and
    // port are then the texts expected from the socket.
    ErrorRecord error{};  // else what it raises
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class HostPortText : public ::testing::TestWithParam<TextCase> {};

TEST_P(HostPortText, OpensOrRefuses) {
    const auto& c = GetParam();
    auto s = newSocket();
    auto e = raisedBy([&] { s->openSocket(c.hostPort, c.defaultPort); });
    if (c.error.Number != 0) {
        ASSERT_TRUE(e);
        EXPECT_EQ(*e, c.error);
        // A refused open must leave no descriptor behind, so both the flag and the number are
        // checked.
        EXPECT_FALSE(s->isOpen());
        EXPECT_EQ(s->socketFd(), -1);
        return;
    }
    ASSERT_FALSE(e) << e->Description;
    EXPECT_TRUE(s->isOpen());
    EXPECT_GE(s->socketFd(), 0);
    EXPECT_EQ(s->socketHost(), c.host);
    EXPECT_EQ(s->socketPort(), c.port);
    // Opening gives the socket no role yet; connecting, listening and accepting set these flags.
    EXPECT_FALSE(s->isOutgoing() || s->isListen() || s->isIncoming());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostPortText,
    ::testing::Values(
        TextCase{"AnyAddressWithoutLookup", ":2809", "", "0.0.0.0", "2809"},
        TextCase{"EmptyHostTakesDefaultPort", "", "5", "0.0.0.0", "5"},
        TextCase{"DefaultPortWithoutColon", "10.1.2.3", "683", "10.1.2.3", "683"},
        TextCase{"ColonWinsOverDefault", "10.1.2.3:7", "683", "10.1.2.3", "7"},
        TextCase{"PlusSign", "127.0.0.1:+80", "", "127.0.0.1", "80"},
        TextCase{"HighestPortIsNotNegative", "127.0.0.1:65535", "", "127.0.0.1", "65535"},
        TextCase{"ShortDottedForm", "127.1:1", "", "127.0.0.1", "1"},
        TextCase{"NameLookup", "localhost:9", "", "127.0.0.1", "9"},
        TextCase{"PortMissingAfterColon", "127.0.0.1:", "683", "", "",
                 {kLib | 1, "openSocket:inet_p2n", "Portnumber is missing"}},
        TextCase{"NoPortAtAll", "127.0.0.1", "", "", "", {kLib | 1, "openSocket", "127.0.0.1, Port missing"}},
        TextCase{"PortAboveRange", "127.0.0.1:65536", "", "", "",
                 {kLib | 6, "openSocket:inet_p2n", "Portnumber 65536 is out of range"}},
        TextCase{"NegativePort", "h:-1", "", "", "",
                 {kLib | 6, "openSocket:inet_p2n", "Portnumber -1 is out of range"}},
        TextCase{"PortNotANumber", "127.0.0.1:abc", "", "", "",
                 {kLib | 6, "openSocket:inet_p2n", "Portnumber abc is invalid"}},
        TextCase{"PortBeyond32Bits", "127.0.0.1:99999999999", "", "", "",
                 {kLib | 6, "openSocket:inet_p2n", "Portnumber 99999999999 is invalid"}},
        TextCase{"SignAlone", "127.0.0.1:+", "", "", "",
                 {kLib | 6, "openSocket:inet_p2n", "Portnumber + is invalid"}},
        TextCase{"SecondColonInPort", "127.0.0.1:1:2", "", "", "",
                 {kLib | 6, "openSocket:inet_p2n", "Portnumber 1:2 is invalid"}},
        TextCase{"UnknownHost", "no..such..host:1", "", "", "",
                 {kTransientNo, "openSocket:inet_a2n", transient(99, "Unknown host no..such..host")}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(Socket, OpeningTwiceAndClosingTwiceAreRefused) {
    auto s = newSocket();
    s->openSocket(":0");
    auto again = raisedBy([&] { s->openSocket(":0"); });
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, (ErrorRecord{kLib | 1, "openSocket", "Is already open"}));
    EXPECT_FALSE(s->isOpen());  // a failed open leaves the object closed
    // There is just one explicit close: the failed second open has already closed the socket, so
    // this call finds nothing to close.
    auto closed = raisedBy([&] { s->closeSocket(); });
    ASSERT_TRUE(closed);
    EXPECT_EQ(*closed, (ErrorRecord{kLib | 1, "Socket.close", "Is already closed"}));
}

TEST(Socket, FailedConnectsAreTransient) {
    // Both objects have to stay in scope until the loop ends. While the queued connection holds
    // the place in the queue, a further attempt gets no answer and runs into the deadline, whereas
    // a closed port refuses at once.
    RawSocket full = RawSocket::listener(0);
    RawSocket queued = RawSocket::connectTo(full.port());  // fills the accept queue; nothing accepts
    struct Case {
        uint16_t port;
        const char* detail;
    };
    const Case cases[] = {{closedPort(), "Connection refused"}, {full.port(), "Connection timed out"}};
    for (const auto& c : cases) {
        std::string where = "127.0.0.1:" + std::to_string(c.port);
        auto s = newSocket();
        s->ConnectDeadline(50);
        auto e = raisedBy([&] { s->initConnect(where); });
        ASSERT_TRUE(e) << c.detail;
        // The source lists the handlers the error passed, outermost first. initConnect adds its
        // own name and closes the socket on the way out; the direct connectSocket call further
        // down shows neither.
        EXPECT_EQ(*e, (ErrorRecord{kTransientNo, "Socket.initConnect:Socket.connect",
                                   transient(0, std::string(c.detail) + ", " + where)}));
        EXPECT_FALSE(s->isOpen());
        EXPECT_FALSE(s->isOutgoing());
    }
    // connectSocket alone leaves the socket to its caller.
    auto s = newSocket();
    s->openSocket("127.0.0.1", std::to_string(closedPort()));
    auto e = raisedBy([&] { s->connectSocket(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Source, "Socket.connect");
    EXPECT_TRUE(s->isOpen());
}

TEST(Socket, BindingAPortInUseIsRefused) {
    auto holder = listening();
    // The "+" form asks for address reuse, which must not let a second socket bind while the
    // holder listens. The error text keeps the port as it was given, with the sign.
    for (std::string port : {holder->socketPort(), "+" + holder->socketPort()}) {
        auto s = newSocket();
        auto e = raisedBy([&] { s->initBind("127.0.0.1", port); });
        ASSERT_TRUE(e) << port;
        EXPECT_EQ(e->Number, static_cast<int32_t>(0x80042740u));
        EXPECT_EQ(*e, (ErrorRecord{kLib | 10048, "Socket.Bind", "address in use: " + port}));
        EXPECT_FALSE(s->isOpen());
    }
    EXPECT_TRUE(holder->isListen());
}

TEST(Socket, BindTakesThePortTheSystemChoosesAndReuseOnPlus) {
    struct Case {
        const char* host;
        const char* port;
        const char* boundHost;
        bool reuse;
    };
    // The requested port is 0 in each row, in the third because the one in the host text displaces
    // "+7". Reuse depends on the sign alone, so rows one and two differ in nothing else.
    const Case cases[] = {
        {"127.0.0.1", "+0", "127.0.0.1", true},
        {"127.0.0.1", "0", "127.0.0.1", false},
        {"127.0.0.1:0", "+7", "127.0.0.1", true},  // the host's port wins; the "+" of Port still counts
        {"", "0", "0.0.0.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " / " + c.port);
        auto s = newSocket();
        s->initBind(c.host, c.port);
        EXPECT_EQ(s->socketHost(), c.boundHost);
        EXPECT_NE(s->socketPort(), "0");
        // After the bind the object has to report the port the system really assigned, so it is
        // compared with the one read from the descriptor itself.
        EXPECT_EQ(s->socketPort(), std::to_string(localPortOf(s->socketFd())));
        EXPECT_EQ(reuseAddressOf(s->socketFd()) != 0, c.reuse);
        EXPECT_FALSE(s->isListen());
    }
}

TEST(Socket, TwoOfOurSocketsTalk) {
    auto server = listening();
    EXPECT_TRUE(server->isListen());
    auto client = newSocket();
    // One thread is enough for both ends: the system completes the connection into the listening
    // socket's queue, and initAccept picks it up afterwards.
    client->initConnect("localhost:" + server->socketPort());
    EXPECT_TRUE(client->isOutgoing());
    EXPECT_EQ(client->socketHost(), "127.0.0.1");
    EXPECT_EQ(client->socketPort(), server->socketPort());
    auto accepted = newSocket();
    accepted->initAccept(server);
    EXPECT_TRUE(accepted->isIncoming());
    EXPECT_FALSE(accepted->isOutgoing() || accepted->isListen());
    EXPECT_EQ(accepted->socketHost(), "127.0.0.1");
    // An accepted socket reports its peer's address, so its port is the client's local port and
    // not the one the server listens on.
    EXPECT_EQ(accepted->socketPort(), std::to_string(localPortOf(client->socketFd())));

    // Six of the eight octets are sent, so the "xx" must not arrive. They are received at index 2
    // of a ten-octet buffer, and the dots on both sides show that nothing outside 2 to 7 was
    // touched.
    client->sendBuffer(octets("GIOP\x01\x02xx"), 6);
    std::vector<uint8_t> in(10, '.');
    accepted->recvBuffer(in, 2, 6);
    EXPECT_EQ(in, octets("..GIOP\x01\x02.."));

    client->termConnect();
    EXPECT_FALSE(client->isOpen() || client->isOutgoing());
    ASSERT_TRUE(accepted->recvWait(5000));  // the end is readable
    // Readable with a length of 0 is how the peer's end shows here; without the preceding wait, 0
    // could also mean that nothing has come yet.
    EXPECT_EQ(accepted->recvCurrentLen(), 0);
    accepted->termAccept();
    EXPECT_FALSE(accepted->isOpen() || accepted->isIncoming());
    server->termBind();
    EXPECT_FALSE(server->isOpen() || server->isListen());
}

TEST(Socket, TextsTravelAsLatin1) {
    Connected c;
    // In the program the text is UTF-8, where the two non-ASCII letters take two octets each. On
    // the wire each is one octet, so seven octets become five.
    c.sock->sendString("Gr\u00FC\u00DFe");
    // The literal is split because "e" is a hexadecimal digit and would otherwise become part of
    // the \xDF escape.
    EXPECT_EQ(c.peer.recvExactly(5), "Gr\xFC\xDF" "e");
    c.peer.send("\xE9t\xE9");
    ASSERT_TRUE(c.sock->recvWait(5000));
    EXPECT_EQ(c.sock->recvString(), "\u00E9t\u00E9");
    EXPECT_EQ(c.sock->recvString(), "");  // nothing more readable
}

TEST(Socket, RecvBufallTakesWhatIsReadable) {
    Connected c;
    std::vector<uint8_t> buf = octets("xyz");
    EXPECT_EQ(c.sock->recvBufall(buf), 0);
    EXPECT_EQ(buf, octets("xyz"));  // untouched when nothing is there

    c.peer.send("abcdef");
    ASSERT_TRUE(c.sock->recvWait(5000));
    EXPECT_EQ(c.sock->recvBufall(buf), 6);
    // The buffer grows from 3 octets to 6 but does not shrink for the next two, which replace only
    // its start. A caller must therefore go by the returned count and not by the buffer's size.
    EXPECT_EQ(buf, octets("abcdef"));  // grown to what was announced

    c.peer.send("12");
    ASSERT_TRUE(c.sock->recvWait(5000));
    EXPECT_EQ(c.sock->recvBufall(buf), 2);
    EXPECT_EQ(buf, octets("12cdef"));  // a larger buffer keeps its size
}

TEST(Socket, RecvStringUpToLeavesTheRestForTheNextReceive) {
    Connected c;
    EXPECT_EQ(c.sock->recvStringUpTo(4), "");  // nothing there yet
    c.peer.send("abcdef\xE9");
    ASSERT_TRUE(c.sock->recvWait(5000));
    EXPECT_EQ(c.sock->recvStringUpTo(4), "abcd");
    EXPECT_EQ(c.sock->recvCurrentLen(), 3);
    // The limit counts octets on the wire, not those of the result: three octets are left, and the
    // last becomes two in UTF-8. The call returns with these three instead of waiting for ten.
    EXPECT_EQ(c.sock->recvStringUpTo(10), "ef\u00E9");
    c.peer.close();
    ASSERT_TRUE(c.sock->recvWait(5000));
    EXPECT_EQ(c.sock->recvStringUpTo(10), "");  // the peer's end
}

TEST(Socket, RecvWaitingTakesWhatHasArrivedWithoutWaiting) {
    Connected c;
    std::vector<uint8_t> buf(8, '.');
    EXPECT_EQ(c.sock->recvWaiting(buf, 1, 4), 0);  // nothing there: no wait
    c.peer.send("abcdef");
    ASSERT_TRUE(c.sock->recvWait(5000));
    // Six octets have arrived and the arguments ask for four from index 1 on, so "abcd" fills 1 to
    // 4. The other two stay for the next call, which asks for three and gets two.
    EXPECT_EQ(c.sock->recvWaiting(buf, 1, 4), 4);  // at most what was asked
    EXPECT_EQ(buf, octets(".abcd..."));
    EXPECT_EQ(c.sock->recvWaiting(buf, 5, 3), 2);  // the rest of what came
    EXPECT_EQ(buf, octets(".abcdef."));

    c.peer.close();
    ASSERT_TRUE(c.sock->recvWait(5000));
    EXPECT_EQ(c.sock->recvWaiting(buf, 0, 8), cOrbSocket::kEndOfStream);  // the peer's end: unlike nothing yet
    EXPECT_EQ(buf, octets(".abcdef."));
}

// Polling callers need a single test for a finished connection, so the reset comes back as
// kEndOfStream and raises nothing. recvBuffer, which must deliver a full count, raises an error
// for the same event.
TEST(Socket, RecvWaitingReadsAResetAsTheEnd) {
    Connected c;
    c.peer.resetClose();
    ASSERT_TRUE(c.sock->recvWait(5000));
    std::vector<uint8_t> buf(4);
    EXPECT_EQ(c.sock->recvWaiting(buf, 0, 4), cOrbSocket::kEndOfStream);
}

TEST(Socket, RecvWaitWithAndWithoutData) {
    Connected c;
    // Running out of time is an ordinary false, not an error, both for a plain look (0) and for a
    // real wait (20).
    EXPECT_FALSE(c.sock->recvWait(0));
    EXPECT_FALSE(c.sock->recvWait(20));
    c.peer.send("x");
    EXPECT_TRUE(c.sock->recvWait(5000));
    EXPECT_TRUE(c.sock->recvWait(-1));  // a negative wait counts as none
    // Waiting consumes nothing: after two successful waits the one octet is still there to be
    // received.
    EXPECT_EQ(c.sock->recvCurrentLen(), 1);

    c.sock->closeSocket();
    auto e = raisedBy([&] { (void)c.sock->recvWait(0); });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, (ErrorRecord{kInternalMaybe, "recvWait", sysText("INTERNAL", 1, "MAYBE", "select() failed, 10038")}));
}

// ---- the read-ahead store ----

// Waits until the system holds n octets for our socket, which recvWait cannot tell while the
// store holds some.
void untilArrived(cOrbSocket& sock, int32_t n) {
    // recvCurrentLen counts the kept octets as well, so they are subtracted to get the system's
    // share: 6 - 3 = 3 in the test below. The duplicate descriptor lets the loop wait on the
    // system alone.
    RawSocket view(::dup(sock.socketFd()));
    for (int i = 0; i < 500 && sock.recvCurrentLen() - sock.readAheadLen() < n; ++i) view.readableWithin(10);
    // ASSERT_EQ needs a function that returns void. When it fails, it ends this helper and not the
    // test that called it.
    ASSERT_EQ(sock.recvCurrentLen() - sock.readAheadLen(), n);
}

// Each receive is wrapped to return its result as text, so that one loop can check calls with
// quite different signatures.
struct KeptCase {
    const char* name;
    std::function<std::string(cOrbSocket&)> receive;
    std::string got;   // what the receive gives
    int32_t keptLeft;  // what the store holds after it
};

// The store holds "abc", the peer has sent "def" after them: each receive takes the kept
// octets first, and the peer's after them.
TEST(Socket, EveryReceiveTakesTheKeptOctetsFirst) {
    auto text = [](const std::vector<uint8_t>& b, int32_t n) { return std::string(b.begin(), b.begin() + n); };
    // Each case starts with three octets kept and three in the system. Asking for two takes "ab"
    // from the store and leaves one kept, without going on to the system. recvBufall has to grow
    // its one-octet buffer to six, and recvCurrentLen reports 3 + 3 but takes nothing, so three
    // stay kept.
    const KeptCase cases[] = {
        {"recvBuffer",
         [&](cOrbSocket& s) {
             std::vector<uint8_t> b(6);
             s.recvBuffer(b, 0, 6);
             return text(b, 6);
         },
         "abcdef", 0},
        {"recvBuffer of less than is kept",
         [&](cOrbSocket& s) {
             std::vector<uint8_t> b(4, '.');
             s.recvBuffer(b, 2, 2);
             return text(b, 4);
         },
         "..ab", 1},
        {"recvWaiting",
         [&](cOrbSocket& s) {
             std::vector<uint8_t> b(8);
             return text(b, s.recvWaiting(b, 0, 8));
         },
         "abcdef", 0},
        {"recvBufall",
         [&](cOrbSocket& s) {
             std::vector<uint8_t> b(1);
             return text(b, s.recvBufall(b));
         },
         "abcdef", 0},
        {"recvString", [](cOrbSocket& s) { return s.recvString(); }, "abcdef", 0},
        {"recvStringUpTo", [](cOrbSocket& s) { return s.recvStringUpTo(2); }, "ab", 1},
        {"recvCurrentLen", [](cOrbSocket& s) { return std::to_string(s.recvCurrentLen()); }, "6", 3},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Connected c;
        c.sock->keepReadAhead(octets("abc"));
        c.peer.send("def");
        // Several of these receives do not wait for more. If "def" were still on its way, they
        // would rightly return "abc" and the case would fail by chance.
        untilArrived(*c.sock, 3);
        EXPECT_EQ(k.receive(*c.sock), k.got);
        EXPECT_EQ(c.sock->readAheadLen(), k.keptLeft);
    }
}

TEST(Socket, KeptOctetsAreReadableAtOnceAndGoWithTheSocket) {
    Connected c;
    c.sock->keepReadAhead(octets("ab"));
    EXPECT_TRUE(c.sock->recvWait(0)) << "nothing waits in the system, yet the store holds octets";
    // The store takes new octets only when it is empty; a second call before that raises plain 5,
    // without the kLib bits. Once the receive below has emptied it, keepReadAhead is accepted
    // again.
    EXPECT_EQ(raisedBy([&] { c.sock->keepReadAhead(octets("c")); })->Number, 5)
        << "one receive's surplus at a time";
    std::vector<uint8_t> buf(2);
    EXPECT_EQ(c.sock->recvWaiting(buf, 0, 2), 2);
    EXPECT_EQ(c.sock->readAheadLen(), 0);
    EXPECT_FALSE(c.sock->recvWait(0));

    c.sock->keepReadAhead(octets("xy"));
    c.sock->closeSocket();
    EXPECT_EQ(c.sock->readAheadLen(), 0) << "a closed socket keeps nothing";
}

// What the store held arrived before the peer's end, which the next receive then reports.
TEST(Socket, KeptOctetsComeBeforeThePeersEnd) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "closed");
        Connected c;
        c.sock->keepReadAhead(octets("ab"));
        if (reset) c.peer.resetClose();
        else c.peer.close();
        // recvWait would return at once because of the kept octets, so the peer's end is awaited
        // on a duplicate of the descriptor.
        ASSERT_TRUE(RawSocket(::dup(c.sock->socketFd())).readableWithin(5000));
        std::vector<uint8_t> buf(4);
        // Four octets are asked for and the two kept ones come back alone. The end is reported by
        // a call of its own, so it cannot hide octets that arrived before it.
        EXPECT_EQ(c.sock->recvWaiting(buf, 0, 4), 2);
        EXPECT_EQ(c.sock->recvWaiting(buf, 0, 4), cOrbSocket::kEndOfStream);
        // Even after the end has been reported, kept octets are delivered without an error.
        c.sock->keepReadAhead(octets("cd"));
        EXPECT_EQ(c.sock->recvString(), "cd");
    }
}

TEST(Socket, AResetPeerReadsAsClosedAndSendsFailWithoutASignal) {
    // Has to be in place before the first send: by default SIGPIPE ends the process, and the test
    // could not report a failure.
    SigpipeCounter sigpipe;
    Connected c;
    c.peer.resetClose();
    ASSERT_TRUE(c.sock->recvWait(5000));  // a reset is readable
    EXPECT_EQ(c.sock->recvCurrentLen(), 0);
    // A reset connection can fail differently in the system from one send to the next, but the
    // caller must see the same TRANSIENT error both times.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto e = raisedBy([&] { c.sock->sendBuffer(octets("GIOP"), 4); });
        ASSERT_TRUE(e);
        EXPECT_EQ(*e, (ErrorRecord{kTransientNo, "sendBuffer", transient(0, "Connection has been closed")}));
    }
    auto e = raisedBy([&] { c.sock->sendString("GIOP"); });
    ASSERT_TRUE(e);
    // sendString reports the same dead connection with a library number instead of a system
    // exception, so a caller that handles both sends has to expect both forms.
    EXPECT_EQ(*e, (ErrorRecord{kLib | 10054, "sendString", "sendstr() failed"}));
    EXPECT_TRUE(c.sock->isOpen());  // the caller closes
    EXPECT_EQ(SigpipeCounter::count(), 0);
}

TEST(Socket, ASendToAPeerThatDoesNotReadEndsAtTheDeadline) {
    // The send buffer is kept small and nothing reads at the other end, so 8 MiB cannot fit in
    // between. sendBuffer fills what room there is, then blocks until its deadline ends it with an
    // error.
    Connected c(4096);
    int small = 4096;
    ASSERT_EQ(::setsockopt(c.sock->socketFd(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
    c.sock->SendDeadline(50);
    std::vector<uint8_t> big(8 << 20, 'G');
    auto e = raisedBy([&] { c.sock->sendBuffer(big, static_cast<int32_t>(big.size())); });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, (ErrorRecord{kLib | 10060, "sendBuffer", "send() failed"}));
}

TEST(Socket, RecvBufferFailsWhenThePeerStopsHalfWay) {
    struct Case {
        const char* name;
        std::function<void(RawSocket&)> end;
        ErrorRecord error;
    };
    // Six of the twelve octets arrive in each case, and what stops the rest decides the error. The
    // deadline matters for the silent peer only; the 6 in "recv(6) failed" is the count still
    // missing.
    const Case cases[] = {
        {"closes", [](RawSocket& p) { p.close(); }, {kLib | 1, "recvBuffer", "Connection closed"}},
        {"resets", [](RawSocket& p) { p.resetClose(); },
         {kLib | 10054, "recvBuffer", "Connection not accepted by Server"}},
        {"falls silent", [](RawSocket&) {}, {kLib | 10060, "recvBuffer", "recv(6) failed"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Connected c;
        c.sock->RecvDeadline(50);
        c.peer.send("GIOP\x01\x02");
        // Makes sure the six octets are there before the peer ends, so that the failure falls in
        // the middle of the receive and not at its start.
        ASSERT_TRUE(c.sock->recvWait(5000));
        k.end(c.peer);
        std::vector<uint8_t> buf(12);
        auto e = raisedBy([&] { c.sock->recvBuffer(buf, 0, 12); });
        ASSERT_TRUE(e);
        EXPECT_EQ(*e, k.error);
    }
}

TEST(Socket, BufferLengthsBeyondTheArrayAreRefused) {
    Connected c;
    std::vector<uint8_t> four(4, 'x');
    struct Case {
        std::function<void()> call;
        ErrorRecord error;
    };
    // Index and length are checked together: 2 + 3 is more than 4. With INT32_MAX twice, a 32-bit
    // sum would overflow, commonly to -2, and slip past a plain comparison, yet the call must be
    // refused like the others. A negative index raises a different error from a range that is too
    // long.
    const Case cases[] = {
        {[&] { c.sock->sendBuffer(four, 5); }, {kLib | 1, "sendBuffer", "buffer to small"}},
        {[&] { c.sock->sendBuffer(four, -1); }, {kLib | 5, "sendBuffer", "Invalid procedure call or argument"}},
        {[&] { c.sock->recvBuffer(four, 2, 3); }, {kLib | 1, "recvBuffer", "buffer to small"}},
        {[&] { c.sock->recvBuffer(four, INT32_MAX, INT32_MAX); }, {kLib | 1, "recvBuffer", "buffer to small"}},
        {[&] { c.sock->recvBuffer(four, -1, 2); }, {kLib | 9, "recvBuffer", "Subscript out of range"}},
        {[&] { (void)c.sock->recvWaiting(four, 2, 3); }, {kLib | 1, "recvWaiting", "buffer to small"}},
        {[&] { (void)c.sock->recvWaiting(four, -1, 2); }, {kLib | 9, "recvWaiting", "Subscript out of range"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto e = raisedBy(cases[i].call);
        ASSERT_TRUE(e) << i;
        EXPECT_EQ(*e, cases[i].error) << i;
    }
    // Had a refused send let octets through, they would reach the peer ahead of this "Z".
    c.sock->sendBuffer(octets("Z"), 1);
    EXPECT_EQ(c.peer.recvExactly(1), "Z");  // the refused sends sent nothing
    EXPECT_EQ(four, octets("xxxx"));
}

TEST(Socket, AcceptIntoAnOpenObjectIsRefused) {
    auto server = listening();
    // Connections are accepted in the order they were made. That lets the test tell by the port
    // which of the two a later accept received.
    RawSocket first = RawSocket::connectTo(static_cast<uint16_t>(std::stoi(server->socketPort())));
    RawSocket second = RawSocket::connectTo(static_cast<uint16_t>(std::stoi(server->socketPort())));
    auto a = newSocket();
    a->initAccept(server);
    auto e = raisedBy([&] { a->initAccept(server); });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, (ErrorRecord{kLib | 1, "Socket.Accept", "Is already open"}));
    EXPECT_FALSE(a->isOpen());  // a failed accept leaves the object closed

    auto b = newSocket();
    b->initAccept(server);  // the refusal took no connection from the queue
    // Getting the second connection shows that the refused call raised before it accepted
    // anything; otherwise that connection would have been taken and lost.
    EXPECT_EQ(b->socketPort(), std::to_string(second.port()));

    auto none = raisedBy([&] { newSocket()->initAccept(nullptr); });
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Number, kLib | 91);
    EXPECT_EQ(none->Source, "Socket.Accept");
}

TEST(Socket, TermMembersClearTheirRoleWhenTheCloseFails) {
    Connected c;
    // The object still holds the descriptor's number, so its own close must fail. It has to forget
    // the number all the same: the system hands numbers out again, and a later close could hit an
    // unrelated file.
    ASSERT_EQ(::close(c.sock->socketFd()), 0);  // behind the object's back
    auto e = raisedBy([&] { c.sock->termConnect(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, (ErrorRecord{kLib | 10038, "termConnect:Socket.close", "fd is not a socket"}));
    EXPECT_FALSE(c.sock->isOutgoing());
    EXPECT_FALSE(c.sock->isOpen());
}

TEST(Socket, StartupsAreCountedPerObject) {
    // Both objects must exist before the start-ups are ended, because creating a socket starts
    // them up again and the errors expected below would not occur.
    auto ender = newSocket();
    auto other = newSocket();
    ender->initTermAll(true);
    // initTermAll only marks the object; the ending happens when it is destroyed, and it reaches
    // the sockets of other owners too.
    ender.reset();  // ends every start-up of the process
    auto e = raisedBy([&] { other->openSocket(":0"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, (ErrorRecord{kLib | 10093, "openSocket", "WSA not initialised"}));
    auto name = raisedBy([&] { (void)other->getHostName(false); });
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, (ErrorRecord{kLib | 10093, "getHostName", "gethostname() failed"}));

    auto fresh = newSocket();  // starts them up again
    fresh->openSocket(":0");
    // The older object works again without a step of its own, so the start-up state belongs to the
    // process and not to the single socket.
    other->openSocket(":0");
    EXPECT_TRUE(other->isOpen());
}

TEST(Socket, HostName) {
    auto s = newSocket();
    char name[256] = {};
    // gethostname need not terminate a name it cuts short. Passing one octet less than the
    // zero-filled array holds guarantees a final zero.
    ASSERT_EQ(::gethostname(name, sizeof name - 1), 0);
    EXPECT_EQ(s->getHostName(false), name);
    std::string dotted = s->getHostName(true);
    // The address depends on the machine, so only its form is checked: parsing it and writing it
    // out again must give the same text, which a short form such as "127.1" would not.
    auto ip = platform::parseDottedIpv4(dotted);
    ASSERT_TRUE(ip) << dotted;
    EXPECT_EQ(platform::dottedText(*ip), dotted);
}
