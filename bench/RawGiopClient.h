#pragma once
// The benchmarks' client of a server measured from outside: prebuilt GIOP 1.2 octets over a raw
// loopback socket, with no ORB of its own, so that only the server's work is counted.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zembra::bench {

using Octets = std::vector<uint8_t>;

// A big-endian long into the octets at `at`.
inline void putLong(Octets& o, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) o.at(at + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A long of the received message at `message`, in the byte order its header's flags name.
inline uint32_t getLong(const uint8_t* message, size_t at) {
    const uint8_t* p = message + at;
    if (message[6] & 1) return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | uint32_t{p[0]};
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// A GIOP 1.2 Request, big-endian: the request id, response flags 3, a key address, the operation,
// no service contexts, then `args` zero octets at the body's 8-aligned start (the last `args`
// octets of the result), for the caller to fill.
inline Octets giopRequest(std::string_view key, std::string_view op, uint32_t reqId, size_t args) {
    const auto align = [](size_t at, size_t to) { return (at + to - 1) / to * to; };
    const size_t opAt = align(28 + key.size(), 4);
    const size_t contexts = align(opAt + 4 + op.size() + 1, 4);
    const size_t body = align(contexts + 4, 8);
    Octets o(body + args, 0);
    std::memcpy(o.data(), "GIOP\x01\x02\x00\x00", 8);
    putLong(o, 8, static_cast<uint32_t>(o.size() - 12));
    putLong(o, 12, reqId);
    o[16] = 3;
    // 20: disposition 0, a key address
    putLong(o, 24, static_cast<uint32_t>(key.size()));
    std::memcpy(&o[28], key.data(), key.size());
    putLong(o, opAt, static_cast<uint32_t>(op.size() + 1));
    std::memcpy(&o[opAt + 4], op.data(), op.size());
    return o;
}

// One TCP connection to a port of the loopback address, without Nagle's delay.
class RawSocket {
public:
    explicit RawSocket(uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) failSys("connect");
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~RawSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawSocket(RawSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    RawSocket& operator=(RawSocket&&) = delete;
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    int fd() const { return fd_; }

    void sendAll(const Octets& octets) const {
        for (size_t at = 0; at < octets.size();) {
            const ssize_t n = ::send(fd_, octets.data() + at, octets.size() - at, MSG_NOSIGNAL);
            if (n <= 0) failSys("send");
            at += static_cast<size_t>(n);
        }
    }
    // Reads exactly n octets, waiting up to waitMs for each part of them.
    void recvExactly(uint8_t* to, size_t n, int waitMs) const {
        for (size_t got = 0; got < n;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, waitMs) != 1) throw std::runtime_error("no reply in time");
            const ssize_t r = ::recv(fd_, to + got, n - got, 0);
            if (r <= 0) throw std::runtime_error("the server closed the connection");
            got += static_cast<size_t>(r);
        }
    }

    [[noreturn]] static void failSys(const std::string& what) {
        throw std::runtime_error(what + ": " + std::strerror(errno));
    }

private:
    int fd_;
};

}  // namespace zembra::bench
