#include "orb/platform/TcpHandle.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#include "orb/platform/Deadline.h"
#include "orb/platform/SocketStartup.h"

namespace zembra::platform {

int32_t openDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(limit.rlim_cur);
}
namespace {

int32_t lastError() { return wsaCodeOfErrno(errno); }

sockaddr_in toSockaddr(InetAddress a) {
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_port = htons(a.port);
    s.sin_addr.s_addr = htonl(a.ip);
    return s;
}

InetAddress fromSockaddr(const sockaddr_in& s) { return {ntohl(s.sin_addr.s_addr), ntohs(s.sin_port)}; }

// Waits for events on one descriptor; revents, 0 on time-out. EINTR waits again for the time left.
SockResult<short> pollOne(int fd, short events, const Deadline& deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        int n = ::poll(&p, 1, deadline.remainingMs());
        if (n >= 0) return {n == 0 ? short{0} : p.revents, 0};
        if (errno != EINTR) return {0, lastError()};
    }
}

// A peer's urgent octet stays in the stream, where the reader judges it like any other; out of
// band it would be lost, and the priority event would be taken for a failure.
int receiveUrgentInline(int fd) {
    int one = 1;
    return ::setsockopt(fd, SOL_SOCKET, SO_OOBINLINE, &one, sizeof one);
}

// A large message leaves in slices, one send each, and most slices end in a segment shorter than
// the maximum. Held until the peer acknowledges the short one before, the message's last octets
// would wait for the peer's delayed acknowledgement while it waits for them.
int sendAtOnce(int fd) {
    int one = 1;
    return ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// What every stream socket of ours is set to, connected or accepted.
int setUpStream(int fd) { return receiveUrgentInline(fd) != 0 ? -1 : sendAtOnce(fd); }

// Puts a descriptor into non-blocking mode for one operation and back afterwards.
class NonBlockingScope {
public:
    explicit NonBlockingScope(int fd) : fd_(fd), flags_(::fcntl(fd, F_GETFL)) {
        // Both failures leave flags_ at -1, which ok() reports and which keeps the destructor from
        // restoring anything.
        if (flags_ >= 0 && ::fcntl(fd_, F_SETFL, flags_ | O_NONBLOCK) < 0) flags_ = -1;
    }
    ~NonBlockingScope() {
        if (flags_ >= 0) ::fcntl(fd_, F_SETFL, flags_);
    }
    NonBlockingScope(const NonBlockingScope&) = delete;
    NonBlockingScope& operator=(const NonBlockingScope&) = delete;
    bool ok() const { return flags_ >= 0; }

private:
    int fd_;
    int flags_;
};

std::function<int()>& acceptFailureHook() {
    static std::function<int()> hook;
    return hook;
}

}  // namespace

void setAcceptFailureHook(std::function<int()> hook) { acceptFailureHook() = std::move(hook); }

TcpHandle::~TcpHandle() {
    if (fd_ >= 0) (void)close();
}

TcpHandle::TcpHandle(TcpHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), recvTimeoutMs_(std::exchange(other.recvTimeoutMs_, 0)) {}

TcpHandle& TcpHandle::operator=(TcpHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) (void)close();
        fd_ = std::exchange(other.fd_, -1);
        recvTimeoutMs_ = std::exchange(other.recvTimeoutMs_, 0);
    }
    return *this;
}

SockResult<TcpHandle> TcpHandle::open() {
    if (!wsaStarted()) return {{}, wsaNotInitialised};
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {{}, lastError()};
    TcpHandle handle(fd);
    if (setUpStream(fd) != 0) return {{}, lastError()};
    return {std::move(handle), 0};
}

int32_t TcpHandle::close() {
    int fd = std::exchange(fd_, -1);
    recvTimeoutMs_ = 0;
    if (fd < 0) return wsaNotSock;
    // After EINTR the descriptor is gone all the same; closing again could hit a reused number.
    if (::close(fd) != 0 && errno != EINTR) return lastError();
    return 0;
}

int32_t TcpHandle::connect(InetAddress to, int32_t timeoutMs) const {
    if (fd_ < 0) return wsaNotSock;
    // A blocking connect could not be cut short at timeoutMs. Return values are computed before
    // this scope ends, so restoring the mode cannot disturb the errno they read.
    NonBlockingScope nonBlocking(fd_);
    if (!nonBlocking.ok()) return lastError();
    sockaddr_in sa = toSockaddr(to);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) return 0;
    // After EINTR the attempt goes on in the background, as with EINPROGRESS; both are waited for
    // rather than connected again.
    if (errno != EINPROGRESS && errno != EINTR) return lastError();
    auto ready = pollOne(fd_, POLLOUT, Deadline(timeoutMs));
    if (!ready.ok()) return ready.error;
    if (ready.value == 0) return wsaTimedOut;
    // The socket becomes writable on failure too, so the outcome has to be read from the socket.
    return pendingError();
}

int32_t TcpHandle::setReuseAddress() const {
    int one = 1;
    return ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0 ? 0 : lastError();
}

int32_t TcpHandle::bind(InetAddress at) const {
    sockaddr_in sa = toSockaddr(at);
    return ::bind(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0 ? 0 : lastError();
}

SockResult<InetAddress> TcpHandle::localAddress() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return {{}, lastError()};
    // An address of another size or family cannot be read as sockaddr_in and is reported as a
    // failure.
    if (len != sizeof sa || sa.sin_family != AF_INET) return {{}, wsaCodeOfErrno(EFAULT)};
    return {fromSockaddr(sa), 0};
}

int32_t TcpHandle::listen(int32_t backlog) const { return ::listen(fd_, backlog) == 0 ? 0 : lastError(); }

SockResult<TcpHandle> TcpHandle::accept(InetAddress& peer) const {
    if (const auto& hook = acceptFailureHook())
        if (const int failure = hook()) return {{}, wsaCodeOfErrno(failure)};
    for (;;) {
        sockaddr_in sa{};
        socklen_t len = sizeof sa;
        int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC);
        if (fd >= 0) {
            TcpHandle handle(fd);
            if (setUpStream(fd) != 0) return {{}, lastError()};
            peer = fromSockaddr(sa);
            return {std::move(handle), 0};
        }
        if (errno != EINTR) return {{}, lastError()};
    }
}

int32_t TcpHandle::sendAll(std::span<const uint8_t> data, int32_t timeoutMs) const {
    if (fd_ < 0) return wsaNotSock;
    // One deadline covers the whole buffer: with 5000 ms, a first wait of 3000 leaves 2000 for all
    // later ones. On a time-out, octets already handed over stay sent and their number is not
    // returned.
    Deadline deadline(timeoutMs);
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error code instead of a SIGPIPE; MSG_DONTWAIT
        // leaves the waiting to pollOne, where the deadline applies.
        ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            data = data.subspan(static_cast<size_t>(n));
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return lastError();
        auto ready = pollOne(fd_, POLLOUT, deadline);
        if (!ready.ok()) return ready.error;
        // Any other event, an error included, goes back to send, which then reports what is wrong.
        if (ready.value == 0) return wsaTimedOut;
    }
    return 0;
}

SockResult<size_t> TcpHandle::sendSome(std::span<const uint8_t> data) const {
    if (fd_ < 0) return {0, wsaNotSock};
    for (;;) {
        ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) return {static_cast<size_t>(n), 0};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {0, 0};
        return {0, lastError()};
    }
}

SockResult<size_t> TcpHandle::recvSome(std::span<uint8_t> buf, int32_t waitMs) const {
    if (fd_ < 0) return {0, wsaNotSock};
    if (waitMs >= 0 && !buf.empty()) {
        // What has arrived already is taken without a wait: a message read in pieces costs one
        // call a piece, not two.
        for (;;) {
            ssize_t n = ::recv(fd_, buf.data(), buf.size(), MSG_DONTWAIT);
            if (n >= 0) return {static_cast<size_t>(n), 0};
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            if (errno != EINTR) return {0, lastError()};
        }
        // A wait of nothing would only ask again.
        if (waitMs == 0) return {0, wsaTimedOut};
    }
    if (waitMs >= 0) {
        auto ready = pollOne(fd_, POLLIN, Deadline(waitMs));
        if (!ready.ok()) return {0, ready.error};
        if (ready.value == 0) return {0, wsaTimedOut};
    }
    // An empty receive would wait for data on Linux; it is only asked for the socket's state.
    int flags = buf.empty() ? MSG_DONTWAIT : 0;
    for (;;) {
        ssize_t n = ::recv(fd_, buf.data(), buf.size(), flags);
        if (n >= 0) return {static_cast<size_t>(n), 0};
        if (buf.empty() && errno == EAGAIN) return {0, 0};
        // The receive time-out of recvWithin ran out: this receive waits on.
        if (errno == EAGAIN && recvTimeoutMs_ > 0) continue;
        if (errno != EINTR) return {0, lastError()};
    }
}

SockResult<size_t> TcpHandle::recvWithin(std::span<uint8_t> buf, int32_t waitMs) {
    if (fd_ < 0) return {0, wsaNotSock};
    waitMs = std::max(waitMs, 1);
    if (waitMs != recvTimeoutMs_) {
        const timeval limit{waitMs / 1000, (waitMs % 1000) * 1000};
        if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0) return {0, lastError()};
        recvTimeoutMs_ = waitMs;
    }
    for (;;) {
        ssize_t n = ::recv(fd_, buf.data(), buf.size(), 0);
        if (n >= 0) return {static_cast<size_t>(n), 0};
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {0, wsaTimedOut};
        if (errno != EINTR) return {0, lastError()};
    }
}

SockResult<int32_t> TcpHandle::bytesAvailable() const {
    int n = 0;
    if (::ioctl(fd_, FIONREAD, &n) != 0) return {0, lastError()};
    return {n, 0};
}

SockResult<Readiness> TcpHandle::waitReadable(int32_t timeoutMs) const {
    if (fd_ < 0) return {Readiness::None, wsaNotSock};
    auto ready = pollOne(fd_, POLLIN, Deadline(std::max(timeoutMs, 0)));
    if (!ready.ok()) return {Readiness::None, ready.error};
    if (ready.value & POLLNVAL) return {Readiness::None, wsaNotSock};
    if (ready.value & (POLLIN | POLLHUP | POLLERR)) return {Readiness::Readable, 0};
    return {Readiness::None, 0};
}

int32_t TcpHandle::pendingError() const {
    int err = 0;
    socklen_t len = sizeof err;
    // Reading SO_ERROR also clears it, so a failure is reported once.
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return lastError();
    return err == 0 ? 0 : wsaCodeOfErrno(err);
}

}  // namespace zembra::platform
