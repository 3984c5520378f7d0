/*
 * Runs a loopback GIOP server on its own thread, so that a client under test meets answers chosen
 * by a script. The serving loop gathers octets per connection, cuts them into whole messages,
 * reads the header of a Request or LocateRequest, records the message and then sends what the
 * script returns. Answers are built by a big-endian writer that fills in the body size last. The
 * test's thread shares the recorded messages with the loop under a mutex, and hands it stop and
 * close orders through two members that the loop looks at on each pass.
 */
#include "tests/support/ScriptedPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

namespace zembra::testing {
namespace {

constexpr size_t kHeaderSize = 12;
// Message types, as they stand in octet 7 of a GIOP header.
constexpr uint8_t kRequest = 0;
constexpr uint8_t kReply = 1;
constexpr uint8_t kLocateRequest = 3;
constexpr uint8_t kLocateReply = 4;
constexpr uint8_t kCloseConnection = 5;
// Major version in the high octet and minor in the low one, so versions compare as numbers: 1.1 is
// 0x101 and less than 0x102.
constexpr int16_t kGiop1_2 = 0x102;
constexpr int kPollMs = 5;

// A message's own reading of its octets: byte order from its flags, alignment from its start.
class Reader {
public:
    // Keeps a reference to the octets, so they must outlive the reader and stay unchanged while it
    // is used. At least 7 octets are needed, since the flags are read at once.
    explicit Reader(const std::vector<uint8_t>& m, size_t pos = kHeaderSize) : m_(m), pos_(pos) {
        // Under GIOP 1.0 octet 6 is a byte-order boolean; from 1.1 on it is a set of flags whose
        // lowest bit alone gives the order.
        little_ = m[5] == 0 ? m[6] != 0 : (m[6] & 1) != 0;
    }
    uint32_t ulong() {
        // Rounds up to a multiple of 4 counted from the message's first octet: 13 becomes 16, and
        // 16 stays.
        pos_ = (pos_ + 3) & ~size_t{3};
        if (pos_ + 4 > m_.size()) throw std::runtime_error("peer: message too short");
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            // Takes the most significant octet first in either order, which for little-endian is
            // the last of the four.
            const uint32_t octet = m_[pos_ + static_cast<size_t>(little_ ? 3 - i : i)];
            v = v << 8 | octet;
        }
        pos_ += 4;
        return v;
    }
    void skip(size_t n) { pos_ += n; }
    size_t pos() const { return pos_; }
    void align(size_t n) { pos_ = (pos_ + n - 1) / n * n; }
    // An octet sequence or a string, as the octets it holds (a string with its terminating 0).
    std::string octets() {
        const uint32_t n = ulong();
        if (pos_ + n > m_.size()) throw std::runtime_error("peer: message too short");
        std::string out(m_.begin() + static_cast<std::ptrdiff_t>(pos_),
                        m_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        return out;
    }

private:
    const std::vector<uint8_t>& m_;
    size_t pos_;
    bool little_ = false;
};

// The request id, object key and operation of a Request or LocateRequest, as far as the header
// of its version carries them. Under GIOP 1.0 and 1.1 a Request's service contexts come first;
// under 1.2 the target is an addressing disposition (only KeyAddr names a key here).
void readHeader(PeerMessage& m) {
    Reader r(m.octets);
    const bool request = m.type == kRequest;
    if (request && m.version < kGiop1_2) {
        for (uint32_t n = r.ulong(); n > 0; --n) {
            r.ulong();
            // The argument is read first, which moves past the length itself; the skip then covers
            // the context's data.
            r.skip(r.ulong());
        }
    }
    m.reqId = r.ulong();
    if (request) r.skip(m.version == 0x100 ? 1 : 4);  // response flags, and three reserved octets
    if (m.version >= kGiop1_2) {
        r.align(2);
        // Both octets are 0 for KeyAddr in either byte order, so the order need not be applied.
        // With another disposition the request id is set, but key and operation are left
        // untouched.
        const uint8_t high = m.octets.at(r.pos()), low = m.octets.at(r.pos() + 1);
        r.skip(2);
        if ((high | low) != 0) return;
    }
    m.key = r.octets();
    if (request) {
        m.operation = r.octets();
        if (!m.operation.empty()) m.operation.pop_back();
    }
}

// How long the peer waits for its own thread, or for a client to take what it sends.
constexpr auto kPatience = std::chrono::seconds(10);

// Polls pred until it holds or the deadline passes; whether it held.
bool waitUntil(std::chrono::steady_clock::time_point deadline, const std::function<bool()>& pred) {
    // The predicate is tested before the clock, so it gets one try even with a deadline already
    // past.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return true;
}

void sendAll(int fd, const std::vector<uint8_t>& octets) {
    // One deadline covers the whole message, not each piece of it.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (size_t done = 0; done < octets.size();) {
        // MSG_DONTWAIT keeps a full send buffer from blocking the serving thread, and MSG_NOSIGNAL
        // turns a vanished client into an error instead of SIGPIPE.
        const ssize_t n = ::send(fd, octets.data() + done, octets.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        // The client has gone, or takes nothing until the deadline: what it did not get is its
        // business.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return;
        pollfd p{fd, POLLOUT, 0};
        if (std::chrono::steady_clock::now() > deadline) return;
        ::poll(&p, 1, kPollMs);
    }
}

std::vector<uint8_t> messageWithBody(uint8_t type, int16_t version, uint32_t reqId, uint32_t status,
                                     const std::function<void(PeerMessageWriter&)>& body) {
    PeerMessageWriter w(type, version);
    if (type == kReply && version < kGiop1_2) w.ulong(0);  // no service contexts
    w.ulong(reqId).ulong(status);
    // The contexts moved behind the status in 1.2, where the body starts on a multiple of 8. With
    // no contexts the header ends at 12 + 4 + 4 + 4 = 24, so no padding is added.
    if (type == kReply && version >= kGiop1_2) w.ulong(0).align(8);
    if (body) body(w);
    return w.take();
}

}  // namespace

// --- Writing ---

PeerMessageWriter::PeerMessageWriter(uint8_t type, int16_t version)
    : out_{'G', 'I', 'O', 'P', 1, static_cast<uint8_t>(version & 0xFF), 0, type, 0, 0, 0, 0} {}

// Counts from the start of the GIOP header, which is already in the buffer, just as the receiver
// does.
PeerMessageWriter& PeerMessageWriter::align(size_t n) {
    while (out_.size() % n != 0) out_.push_back(0);
    return *this;
}

PeerMessageWriter& PeerMessageWriter::octet(uint8_t v) {
    out_.push_back(v);
    return *this;
}

PeerMessageWriter& PeerMessageWriter::ulong(uint32_t v) {
    align(4);
    for (int shift = 24; shift >= 0; shift -= 8) out_.push_back(static_cast<uint8_t>(v >> shift));
    return *this;
}

PeerMessageWriter& PeerMessageWriter::string(std::string_view s) {
    // The length counts the terminating 0: "abc" is written as 4, then four octets.
    ulong(static_cast<uint32_t>(s.size() + 1));
    out_.insert(out_.end(), s.begin(), s.end());
    out_.push_back(0);
    return *this;
}

// Appends the octets as they are, with neither length nor alignment; a sequence needs its ulong
// written first.
PeerMessageWriter& PeerMessageWriter::octets(std::span<const uint8_t> v) {
    out_.insert(out_.end(), v.begin(), v.end());
    return *this;
}

std::vector<uint8_t> PeerMessageWriter::take() {
    const auto body = static_cast<uint32_t>(out_.size() - kHeaderSize);
    // The size leaves out the 12 header octets and is big-endian, matching the flags octet of 0: a
    // body of 12 octets gives 0, 0, 0, 12. The buffer is moved out, so take() ends the writer's
    // use.
    for (int i = 0; i < 4; ++i) out_[8 + static_cast<size_t>(i)] = static_cast<uint8_t>(body >> (24 - 8 * i));
    return std::move(out_);
}

std::vector<uint8_t> peerReply(int16_t version, uint32_t reqId, uint32_t status,
                               const std::function<void(PeerMessageWriter&)>& body) {
    return messageWithBody(kReply, version, reqId, status, body);
}

std::vector<uint8_t> peerLocateReply(int16_t version, uint32_t reqId, uint32_t status,
                                     const std::function<void(PeerMessageWriter&)>& body) {
    return messageWithBody(kLocateReply, version, reqId, status, body);
}

std::vector<uint8_t> peerCloseConnection(int16_t version) { return PeerMessageWriter(kCloseConnection, version).take(); }

std::function<void(PeerMessageWriter&)> peerSystemException(std::string_view id, uint32_t minor, uint32_t completed) {
    // Copies the id, because the returned function may run after the caller's text is gone. It
    // writes the body alone; the reply status is given separately to peerReply.
    return [id = std::string(id), minor, completed](PeerMessageWriter& w) {
        w.string(id).ulong(minor).ulong(completed);
    };
}

// --- Serving ---

struct ScriptedPeer::Connection {
    // Closed by hand in serve(); dropping a Connection does not close its descriptor.
    int fd = -1;
    int index = 0;
    std::vector<uint8_t> pending;  // octets of a message not yet whole
};

ScriptedPeer::ScriptedPeer(PeerScript script) : script_(std::move(script)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // Port 0 lets the system choose, and getsockname reads the choice back into the same address.
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listenFd_, 16) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        // The destructor does not run when a constructor throws, so the descriptor is closed here.
        if (listenFd_ >= 0) ::close(listenFd_);
        throw std::runtime_error("peer: cannot listen");
    }
    port_ = ntohs(a.sin_port);
    // Started last, since serve() uses the listening socket and the script.
    thread_ = std::thread([this] { serve(); });
}

ScriptedPeer::~ScriptedPeer() {
    stop_ = true;
    // The thread must end before the listening socket it polls is closed.
    thread_.join();
    ::close(listenFd_);
}

std::vector<PeerMessage> ScriptedPeer::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

bool ScriptedPeer::waitForMessages(size_t n, std::chrono::milliseconds timeout) const {
    return waitUntil(std::chrono::steady_clock::now() + timeout, [&] { return messages().size() >= n; });
}

void ScriptedPeer::closeConnections(Close how, int16_t version) {
    // Packs both values into one number, which serve() splits again: a Close of value 1 with
    // version 0x102 is 0x10102. The thread writes -1 back once the connections are closed. Calling
    // this from the script would time out, as the script runs on the very thread being waited for.
    closeRequest_ = static_cast<int32_t>(how) * 0x10000 + version;
    if (!waitUntil(std::chrono::steady_clock::now() + kPatience, [&] { return closeRequest_ == -1; }))
        throw std::runtime_error("peer: its thread did not close the connections");
}

void ScriptedPeer::serve() {
    std::vector<Connection> conns;
    int accepted = 0;
    auto closeAt = [&](size_t i) {
        ::close(conns[i].fd);
        conns.erase(conns.begin() + static_cast<std::ptrdiff_t>(i));
    };
    while (!stop_) {
        if (const int32_t request = closeRequest_; request >= 0) {
            const auto how = static_cast<Close>(request / 0x10000);
            for (const Connection& c : conns) {
                if (how == Close::WithCloseConnection)
                    sendAll(c.fd, peerCloseConnection(static_cast<int16_t>(request % 0x10000)));
                if (how == Close::Reset) {
                    // Lingering for zero seconds makes the following close send a reset.
                    linger l{1, 0};
                    ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
                }
                ::close(c.fd);
            }
            conns.clear();
            closeRequest_ = -1;
        }
        // Entry 0 is the listener and entry i belongs to conns[i - 1]. A connection accepted below
        // goes to the end of conns and is first polled on the next pass.
        std::vector<pollfd> fds{{listenFd_, POLLIN, 0}};
        for (const Connection& c : conns) fds.push_back({c.fd, POLLIN, 0});
        // The short timeout lets the loop notice stop and close orders while no client sends
        // anything.
        if (::poll(fds.data(), fds.size(), kPollMs) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept(listenFd_, nullptr, nullptr);
            if (fd >= 0) conns.push_back({fd, accepted++, {}});
        }
        // Walked backwards, so that closing one leaves the indices of the others.
        for (size_t i = fds.size() - 1; i >= 1; --i) {
            if (fds[i].revents == 0) continue;
            Connection& c = conns[i - 1];
            uint8_t buf[65536];
            const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n <= 0) {
                closeAt(i - 1);
                continue;
            }
            c.pending.insert(c.pending.end(), buf, buf + n);
            bool closing = false;
            // One receive may bring several messages or part of one; an incomplete rest stays in
            // pending. Once the script asks to close, messages still pending are dropped.
            while (!closing && c.pending.size() >= kHeaderSize) {
                // The size field stands at offset 8 and is read in the message's own byte order.
                const size_t size = kHeaderSize + Reader(c.pending, 8).ulong();
                if (c.pending.size() < size) break;
                PeerMessage m;
                m.connection = c.index;
                m.type = c.pending[7];
                m.version = static_cast<int16_t>(c.pending[4] << 8 | c.pending[5]);
                m.octets.assign(c.pending.begin(), c.pending.begin() + static_cast<std::ptrdiff_t>(size));
                c.pending.erase(c.pending.begin(), c.pending.begin() + static_cast<std::ptrdiff_t>(size));
                if (m.type == kRequest || m.type == kLocateRequest) readHeader(m);
                {
                    // Recorded before the answer goes out, so a client that has its reply finds
                    // the request in messages(). The lock is released before the script runs,
                    // which may therefore call messages() itself.
                    std::lock_guard lock(mutex_);
                    messages_.push_back(m);
                }
                const PeerAnswer answer = script_(m);
                if (!answer.octets.empty()) sendAll(c.fd, answer.octets);
                closing = answer.close;
            }
            if (closing) closeAt(i - 1);
        }
    }
    for (const Connection& c : conns) ::close(c.fd);
}

}  // namespace zembra::testing
