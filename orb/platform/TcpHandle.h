#pragma once
// One IPv4 TCP socket descriptor, closed when its owner goes. Every call reports a failure as
// a Windows Sockets code (WsaError.h); EINTR is retried inside. A handle of -1 holds no socket,
// and every call on it fails with 10038 (not a socket).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "orb/platform/InetAddress.h"
#include "orb/platform/WsaError.h"

namespace zembra::platform {

// How many descriptors the process may hold open at once (its soft limit).
int32_t openDescriptorLimit();

// Tests stand in for the system's accept to meet its failures (EMFILE and the like): the hook
// gives the errno an accept fails with, or 0 to accept. An empty function removes it.
void setAcceptFailureHook(std::function<int()> hook);

// What a wait on one socket saw.
enum class Readiness { None, Readable };

class TcpHandle {
public:
    TcpHandle() = default;
    ~TcpHandle();
    TcpHandle(TcpHandle&& other) noexcept;
    TcpHandle& operator=(TcpHandle&& other) noexcept;
    TcpHandle(const TcpHandle&) = delete;
    TcpHandle& operator=(const TcpHandle&) = delete;

    // A new stream socket; 10093 while no socket start-up is held.
    static SockResult<TcpHandle> open();

    int32_t fd() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Closes the descriptor; the handle is -1 afterwards whatever the outcome.
    int32_t close();

    // Connects, failing with 10060 when timeoutMs (negative: no limit of ours) passes first.
    int32_t connect(InetAddress to, int32_t timeoutMs) const;
    int32_t setReuseAddress() const;
    int32_t bind(InetAddress at) const;
    SockResult<InetAddress> localAddress() const;
    int32_t listen(int32_t backlog) const;
    // Blocks until a connection arrives; peer receives its address.
    SockResult<TcpHandle> accept(InetAddress& peer) const;

    // Sends every octet, never raising SIGPIPE, waiting at most timeoutMs (negative: no limit)
    // in all for a peer that does not take them (then 10060).
    int32_t sendAll(std::span<const uint8_t> data, int32_t timeoutMs) const;
    // One send of what the socket takes now, never waiting and never raising SIGPIPE: the count
    // taken, 0 when it takes nothing.
    SockResult<size_t> sendSome(std::span<const uint8_t> data) const;
    // One receive into buf; a count of 0 means the peer closed. With waitMs 0 or more it first
    // waits that long for readability (then 10060); a negative waitMs blocks in the receive.
    // An empty buf never blocks: it reports a failure the socket holds, such as a reset.
    SockResult<size_t> recvSome(std::span<uint8_t> buf, int32_t waitMs) const;
    // One receive into a non-empty buf that waits up to waitMs (at least 1) for the first octets
    // within the call itself, so that a wait that ends with octets costs one system call, not a
    // wait and a receive: the count (0: the peer closed), or 10060 when nothing came in time.
    // It leaves that receive time-out on the socket; the other blocking receives here are made
    // only once octets have arrived, and go on waiting past it.
    SockResult<size_t> recvWithin(std::span<uint8_t> buf, int32_t waitMs);
    // Octets that can be received without blocking.
    SockResult<int32_t> bytesAvailable() const;
    // Waits up to timeoutMs (negative counts as 0). Readable includes a closed or reset peer, so
    // that it takes the read path. Urgent data is received inline, as octets of the stream.
    SockResult<Readiness> waitReadable(int32_t timeoutMs) const;
    // The error the socket holds (SO_ERROR), 0 for none.
    int32_t pendingError() const;

private:
    explicit TcpHandle(int fd) : fd_(fd) {}
    int fd_ = -1;
    int32_t recvTimeoutMs_ = 0;  // the socket's receive time-out, 0 while none is set
};

}  // namespace zembra::platform
