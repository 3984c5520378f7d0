/*
 * Drives TcpHandle against raw loopback sockets and, in one test, against another TcpHandle. The
 * fixture brackets each of its tests with one startup and one cleanup, and connected() gives a
 * test both ends of a fresh connection. Startup is counted for the whole process, so a test that
 * leaves the count uneven changes what later tests see. Failures are compared as returned error
 * numbers, with 0 for success.
 */
#include "orb/platform/TcpHandle.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <string>
#include <thread>
#include <vector>

#include "orb/platform/InetAddress.h"
#include "orb/platform/SocketStartup.h"
#include "tests/support/RawSocket.h"
#include "tests/support/SignalDuring.h"

using namespace zembra::platform;
using zembra::testing::RawSocket;
using zembra::testing::SignalDuring;

namespace {

constexpr uint32_t kLoopback = 0x7F000001;

class TcpHandleTest : public ::testing::Test {
protected:
    TcpHandleTest() { wsaStartup(); }
    ~TcpHandleTest() override { (void)wsaCleanup(); }

    // A handle connected to a raw peer accepted from listener_.
    TcpHandle connected(RawSocket& peer) {
        // Connecting before accepting works on one thread, because the system completes the
        // handshake for a listening socket and queues the connection.
        auto h = TcpHandle::open();
        EXPECT_TRUE(h.ok());
        EXPECT_EQ(h.value.connect({kLoopback, listener_.port()}, 5000), 0);
        peer = listener_.accept();
        // h.value is a member of a local, which a plain return would copy rather than move.
        return std::move(h.value);
    }

    // Members are built before the constructor body runs, so this listener is opened ahead of
    // wsaStartup.
    RawSocket listener_ = RawSocket::listener();
};

}  // namespace

TEST(TcpHandleStartup, NothingOpensOrResolvesBeforeStartup) {
    // The checks below hold only while no startup is outstanding.
    ASSERT_FALSE(wsaStarted());
    EXPECT_EQ(TcpHandle::open().error, wsaNotInitialised);
    EXPECT_EQ(resolveIpv4("localhost").error, wsaNotInitialised);
    EXPECT_EQ(localHostName().error, wsaNotInitialised);
    EXPECT_EQ(wsaCleanup(), wsaNotInitialised);
    wsaStartup();
    wsaStartup();
    EXPECT_TRUE(TcpHandle::open().ok());
    // Two startups need two cleanups: the first leaves the library started, the second ends it,
    // and a third has nothing left to undo.
    EXPECT_EQ(wsaCleanup(), 0);
    EXPECT_EQ(wsaCleanup(), 0);
    EXPECT_EQ(wsaCleanup(), wsaNotInitialised);
}

// Without it a large message sent in slices stalls at its last short segment for the peer's
// delayed acknowledgement, on every call.
TEST_F(TcpHandleTest, ConnectedAndAcceptedSocketsSendWithoutDelay) {
    auto listener = TcpHandle::open();
    ASSERT_TRUE(listener.ok());
    // Port 0 lets the system choose a free port, which localAddress then reports for the client to
    // connect to.
    ASSERT_EQ(listener.value.bind({kLoopback, 0}), 0);
    ASSERT_EQ(listener.value.listen(1), 0);
    const auto at = listener.value.localAddress();
    ASSERT_TRUE(at.ok());
    auto client = TcpHandle::open();
    ASSERT_TRUE(client.ok());
    ASSERT_EQ(client.value.connect(at.value, 5000), 0);
    InetAddress peer{};
    auto accepted = listener.value.accept(peer);
    ASSERT_TRUE(accepted.ok());
    for (const TcpHandle* h : {&client.value, &accepted.value}) {
        int noDelay = 0;
        socklen_t len = sizeof noDelay;
        ASSERT_EQ(::getsockopt(h->fd(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &len), 0);
        EXPECT_NE(noDelay, 0);
    }
}

TEST_F(TcpHandleTest, AnEmptyHandleFailsAsNoSocket) {
    TcpHandle none;
    uint8_t octet = 0;
    EXPECT_EQ(none.connect({kLoopback, listener_.port()}, 100), wsaNotSock);
    EXPECT_EQ(none.sendAll({&octet, 1}, 100), wsaNotSock);
    EXPECT_EQ(none.recvSome({&octet, 1}, 100).error, wsaNotSock);
    EXPECT_EQ(none.waitReadable(100).error, wsaNotSock);  // poll alone would pass it over and wait
    EXPECT_EQ(none.bytesAvailable().error, wsaNotSock);
    EXPECT_EQ(none.close(), wsaNotSock);
}

TEST_F(TcpHandleTest, SendAllCompletesShortSends) {
    RawSocket peer;
    TcpHandle h = connected(peer);
    // A send buffer far smaller than the 1 MiB of data makes it unlikely that one send takes
    // everything.
    int small = 4096;
    ASSERT_EQ(::setsockopt(h.fd(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
    std::vector<uint8_t> data(1 << 20);
    // i * 7 alone repeats every 256 octets; the added block number makes 4096-octet blocks differ.
    // Octet 0 is 0 and octet 4096 is 1, so a neighbouring block lost or swapped shows up.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
    std::string received;
    // The peer must read while sendAll runs, or the buffers fill and the send times out. received
    // may be looked at only after the join.
    std::thread reader([&] { received = peer.recvExactly(data.size()); });
    int32_t rc = h.sendAll(data, 20000);
    reader.join();
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(received == std::string(data.begin(), data.end()));
}

TEST_F(TcpHandleTest, ASignalDuringAWaitIsNoFailure) {
    RawSocket peer;
    TcpHandle h = connected(peer);
    uint8_t octet = 0;
    SockResult<size_t> got;
    {
        SignalDuring alarm(20, peer.fd());  // the octet comes from the signal handler
        got = h.recvSome({&octet, 1}, 10000);
        EXPECT_TRUE(SignalDuring::hasFired());
    }
    EXPECT_EQ(got.error, 0);
    EXPECT_EQ(got.value, 1u);
    EXPECT_EQ(octet, '!');
}

TEST_F(TcpHandleTest, ASilentPeerTimesOutAReceiveThatWaits) {
    RawSocket peer;
    TcpHandle h = connected(peer);
    uint8_t octet = 0;
    EXPECT_EQ(h.recvSome({&octet, 1}, 10).error, wsaTimedOut);
    peer.send("x");
    // The timeout has not spoiled the connection: the same handle receives what arrives later.
    auto got = h.recvSome({&octet, 1}, 5000);
    EXPECT_EQ(got.error, 0);
    EXPECT_EQ(got.value, 1u);
}
