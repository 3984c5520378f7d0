#pragma once
// One blocking IPv4 TCP socket with its address (the peer after connecting or accepting, the
// local address after binding) and its role: outgoing, listening or incoming. The connection
// table, the listen point, the GIOP framing and the fetch of http:// URLs work through it.
//
// Failures of socket calls carry the Windows Sockets code as number (with the library bits:
// address in use is 0x80042740); refused, unreachable and timed-out connects, aborted and reset
// sends and unknown hosts are TRANSIENT system exceptions.
//
// Every object holds one socket start-up of the process; an object told initTermAll(true) drops
// them all when it goes, after which other objects cannot open sockets (10093) until a new
// object starts them up again.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orb/platform/AutomationObject.h"
#include "orb/platform/Deadline.h"
#include "orb/platform/InetAddress.h"
#include "orb/platform/TcpHandle.h"

namespace zembra {

class cOrbSocket : public platform::AutomationObject {
public:
    // How long a connect, a send to a peer that does not read, and one recvBuffer call may block
    // the ORB's only thread before they fail as timed out; the GIOP framing gives a message this
    // long from its first octets to be whole (the event loop does not wait for it meanwhile).
    static constexpr int32_t kConnectDeadlineMs = 30000;
    static constexpr int32_t kSendDeadlineMs = 30000;
    static constexpr int32_t kRecvDeadlineMs = 30000;

    cOrbSocket();
    ~cOrbSocket() override;
    cOrbSocket(const cOrbSocket&) = delete;
    cOrbSocket& operator=(const cOrbSocket&) = delete;

    std::string_view className() const override { return "cOrbSocket"; }

    void initTermAll(bool bNewTermAll);
    std::string getHostName(bool dotStyle);
    void openSocket(const std::string& HostPort, const std::string& DefaultPort = "");
    bool isOpen() const;
    void closeSocket();
    int32_t socketFd() const;
    std::string socketHost() const;
    std::string socketPort() const;
    void connectSocket();
    void initConnect(const std::string& HostPort, const std::string& DefaultPort = "");
    bool isOutgoing() const;
    void termConnect();
    // Sends the first bufLen octets of buffer; a bufLen beyond the buffer is refused.
    void sendBuffer(std::span<const uint8_t> buffer, int32_t bufLen);
    void sendString(const std::string& str);
    // Receives exactly bufLen octets into buffer from index bufOff.
    void recvBuffer(std::span<uint8_t> buffer, int32_t bufOff, int32_t bufLen);
    int32_t recvCurrentLen();
    // Receives what has arrived, at most bufLen octets into buffer from index bufOff, without
    // waiting: their count; 0 when nothing has arrived yet; kEndOfStream when nothing will, the
    // peer having closed or reset the connection (both of which recvCurrentLen reports as 0
    // octets waiting). With waitMs above 0 it first waits that long for octets, when none are
    // kept read ahead. Outside the type library.
    static constexpr int32_t kEndOfStream = -1;
    int32_t recvWaiting(std::span<uint8_t> buffer, int32_t bufOff, int32_t bufLen, int32_t waitMs = 0);
    int32_t recvBufall(std::vector<uint8_t>& buffer);
    std::string recvString();
    void initBind(const std::string& Host, const std::string& Port);
    void startListen();
    bool isListen() const;
    void termBind();
    void initAccept(const std::shared_ptr<cOrbSocket>& oSocket);
    bool isIncoming() const;
    void termAccept();
    bool recvWait(int32_t lMilliSec);

    // --- For the library's other classes ---

    // How much of `rest` octets a slice of `budget` takes: all of them when what would be left
    // is a tail of an eighth of the slice at most, which would otherwise cost a pass of its own.
    static constexpr int64_t sliceTake(int64_t rest, int64_t budget) {
        return rest - budget <= budget / 8 ? rest : budget;
    }
    // Sends what the socket takes now of data, without waiting: the count taken (0 when the
    // socket's buffer is full). Fails as sendBuffer does.
    int32_t sendAvailable(std::span<const uint8_t> data);

    // A piece of the bufLen octets that a message still needs, into buffer from index bufOff: what
    // has arrived of them, their count (0 when none has); with wait, it first waits for them until
    // the deadline. It fails as recvBuffer does, under its label: at the peer's end or a reset,
    // and with octets still missing once the deadline has passed (timed out).
    int32_t recvPart(std::span<uint8_t> buffer, int32_t bufOff, int32_t bufLen, const platform::Deadline& deadline,
                     bool wait);

    // What one receive delivers, at most maxLen octets (the rest waits for the next receive),
    // as recvString converts it; "" when nothing has arrived or the peer has closed.
    std::string recvStringUpTo(int32_t maxLen);

    // The read-ahead store: octets that one receive of the GIOP framing took beyond its message,
    // which belong to the next. Every receive takes from it first, and recvWait and the event loop
    // count a socket that holds some as readable. Empty and without storage when nothing is kept;
    // closing the socket drops it.
    int32_t readAheadLen() const { return aheadEnd_ - aheadPos_; }
    // Keeps the surplus of a receive that took everything the store held (else error 5).
    void keepReadAhead(std::span<const uint8_t> surplus);

    // The deadlines of this object (milliseconds; negative for none), for tests and tuning.
    int32_t ConnectDeadline() const { return connectDeadlineMs_; }
    void ConnectDeadline(int32_t ms) { connectDeadlineMs_ = ms; }
    int32_t SendDeadline() const { return sendDeadlineMs_; }
    void SendDeadline(int32_t ms) { sendDeadlineMs_ = ms; }
    int32_t RecvDeadline() const { return recvDeadlineMs_; }
    void RecvDeadline(int32_t ms) { recvDeadlineMs_ = ms; }

private:
    // The failure of a send, as sendBuffer raises it.
    [[noreturn]] static void raiseSendFailure(int32_t code);
    uint16_t inet_p2n(const std::string& text);
    uint32_t inet_a2n(const std::string& text);
    static std::string inet_n2a(uint32_t addr);
    // The octets that have arrived, at most maxLen, into buffer (grown to fit); their count.
    int32_t recvAvailable(std::vector<uint8_t>& buffer, int32_t maxLen);
    // The store's octets first, then one receive of the system's that waits up to waitMs as
    // TcpHandle::recvSome does (0 octets and no error: the peer's end). What the store gave
    // arrived before any failure, which the next receive meets again.
    platform::SockResult<size_t> receiveSome(std::span<uint8_t> into, int32_t waitMs);
    // recvPart's body, for into non-empty.
    int32_t recvPiece(std::span<uint8_t> into, const platform::Deadline& deadline, bool wait);
    // Moves up to dest.size() octets out of the store; their count.
    int32_t takeReadAhead(std::span<uint8_t> dest);
    void dropReadAhead();
    // Closes an open socket, ignoring a failure: the clean-up of failed members.
    void closeQuietly();
    // closeSocket, then clears the role flag, also when closing failed.
    void closeInRole(std::string_view label, bool& role);

    bool bTermAll_ = false;
    platform::TcpHandle lSocketFd_;
    platform::InetAddress sockAddr_;
    bool bOutgoing_ = false;
    bool bListen_ = false;
    bool bIncoming_ = false;

    std::unique_ptr<uint8_t[]> ahead_;
    int32_t aheadPos_ = 0;
    int32_t aheadEnd_ = 0;

    int32_t connectDeadlineMs_ = kConnectDeadlineMs;
    int32_t sendDeadlineMs_ = kSendDeadlineMs;
    int32_t recvDeadlineMs_ = kRecvDeadlineMs;
};

}  // namespace zembra
