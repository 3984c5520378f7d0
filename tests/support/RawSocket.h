#pragma once
// Test helper: a loopback socket made with the C library directly, so that the code under test
// meets a peer that does not share its code. Every failure here fails the test at once.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace zembra::testing {

class RawSocket {
public:
    RawSocket() = default;
    explicit RawSocket(int fd) : fd_(fd) {}
    ~RawSocket() { close(); }
    RawSocket(RawSocket&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    RawSocket& operator=(RawSocket&& o) noexcept {
        close();
        fd_ = std::exchange(o.fd_, -1);
        return *this;
    }

    int fd() const { return fd_; }

    // Listening on 127.0.0.1 at a port the system picks; rcvbuf > 0 shrinks the receive buffer
    // that accepted sockets inherit.
    static RawSocket listener(int backlog = 5, int rcvbuf = 0) {
        RawSocket s(check(::socket(AF_INET, SOCK_STREAM, 0), "socket"));
        if (rcvbuf > 0) check(::setsockopt(s.fd_, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf), "SO_RCVBUF");
        sockaddr_in a = loopback(0);
        check(::bind(s.fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), "bind");
        check(::listen(s.fd_, backlog), "listen");
        return s;
    }

    static RawSocket connectTo(uint16_t port) {
        RawSocket s(check(::socket(AF_INET, SOCK_STREAM, 0), "socket"));
        sockaddr_in a = loopback(port);
        check(::connect(s.fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), "connect");
        return s;
    }

    RawSocket accept() const { return RawSocket(check(::accept(fd_, nullptr, nullptr), "accept")); }

    uint16_t port() const { return ntohs(local().sin_port); }
    std::string portText() const { return std::to_string(port()); }
    sockaddr_in local() const {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        check(::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len), "getsockname");
        return a;
    }

    void send(std::string_view octets) const {
        while (!octets.empty()) {
            ssize_t n = ::send(fd_, octets.data(), octets.size(), MSG_NOSIGNAL);
            if (n < 0) throw std::runtime_error("peer: send failed");
            octets.remove_prefix(static_cast<size_t>(n));
        }
    }

    // Exactly n octets, waiting at most 10 s for each piece.
    std::string recvExactly(size_t n) const {
        std::string out;
        while (out.size() < n) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10000) != 1) throw std::runtime_error("peer: nothing arrived");
            char buf[65536];
            ssize_t got = ::recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
            if (got <= 0) throw std::runtime_error("peer: connection ended");
            out.append(buf, static_cast<size_t>(got));
        }
        return out;
    }

    // Everything received until the peer ends the connection, waiting at most 10 s for each piece.
    std::string recvUntilEnd() const {
        std::string out;
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10000) != 1) throw std::runtime_error("peer: the connection did not end");
            char buf[65536];
            ssize_t got = ::recv(fd_, buf, sizeof buf, 0);
            if (got < 0) throw std::runtime_error("peer: recv failed");
            if (got == 0) return out;
            out.append(buf, static_cast<size_t>(got));
        }
    }

    // Whether anything (data or an end) is readable within ms.
    bool readableWithin(int ms) const {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, ms) == 1;
    }

    // Closes with a reset instead of an orderly end.
    void resetClose() {
        linger l{1, 0};
        check(::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l), "SO_LINGER");
        close();
    }

    void close() {
        if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    }

    static sockaddr_in loopback(uint16_t port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    static int check(int rc, const char* what) {
        if (rc < 0) throw std::runtime_error(std::string("peer: ") + what + " failed");
        return rc;
    }

private:
    int fd_ = -1;
};

// A loopback port that nothing listens on: bound by the system's choice, then released.
inline uint16_t closedPort() {
    RawSocket s(RawSocket::check(::socket(AF_INET, SOCK_STREAM, 0), "socket"));
    sockaddr_in a = RawSocket::loopback(0);
    RawSocket::check(::bind(s.fd(), reinterpret_cast<sockaddr*>(&a), sizeof a), "bind");
    return s.port();
}

// Both ends of one loopback connection: ours connected to the listener, theirs accepted from it.
struct SocketPair {
    RawSocket ours;
    RawSocket theirs;
};

inline SocketPair connectedPair(const RawSocket& listener) {
    SocketPair p;
    p.ours = RawSocket::connectTo(listener.port());
    p.theirs = listener.accept();
    return p;
}

}  // namespace zembra::testing
