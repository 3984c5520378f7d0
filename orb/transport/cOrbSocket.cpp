/*
 * Opens, connects, binds, accepts and closes one TCP socket and moves octets through it, turning
 * error codes of the handle into raised errors. openSocket creates the descriptor and fills
 * sockAddr_, which connectSocket and initBind then use; initAccept takes its descriptor and
 * address from a listening object instead. Octets that a receive took beyond its message wait in
 * the read-ahead store, and the receives empty that store before they ask the system. recvBuffer
 * and recvPart share recvPiece, so they fail alike on a close, a reset or a passed deadline. The
 * members that set a socket up close it again when a step fails.
 */
#include "orb/transport/cOrbSocket.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <optional>

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/Deadline.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/InetAddress.h"
#include "orb/platform/SocketStartup.h"
#include "orb/platform/Text.h"
#include "orb/platform/WsaError.h"

namespace zembra {
namespace {

using mZembra::raiseOrbErr;

constexpr int32_t kListenBacklog = 20;

// A port text as a number: an optional sign and decimal digits that fit 32 bits.
std::optional<int32_t> portNumber(std::string_view text) {
    // The sign is taken off by hand because from_chars knows no plus: "+683" gives 683, a form
    // that initBind relies on.
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || negative)) text.remove_prefix(1);
    // A digit must follow the sign. from_chars accepts a minus itself, so "+-5" would otherwise
    // pass as -5.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: "80x" parses without an error but stops before its end, and a number
    // too long for 64 bits gives an error.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // Negated in 64 bits, so that "-2147483648" passes: its digits alone exceed INT32_MAX.
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

[[noreturn]] void raiseTransient(int32_t minor, std::string_view detail) {
    mZembra::raiseSys(SysEx::TRANSIENT, minor, CompletedNO, detail);
}

std::string connectFailureText(int32_t code) {
    switch (code) {
        case platform::wsaConnRefused: return "Connection refused";
        case platform::wsaHostUnreach: return "Host unreached";
        case platform::wsaTimedOut: return "Connection timed out";
        default: return "Connection failed (" + std::to_string(code) + ")";
    }
}

// The first n octets of buffer as text, each octet the character of its value.
std::string textOf(const std::vector<uint8_t>& buffer, int32_t n) {
    // Octets from 0x80 up take two octets in UTF-8, so the text can be longer than n. n must lie
    // between 0 and the buffer's size.
    return platform::latin1ToUtf8(
        std::string_view(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(n)));
}

}  // namespace

// Takes the start-up that the destructor gives back with one wsaCleanup.
cOrbSocket::cOrbSocket() { platform::wsaStartup(); }

cOrbSocket::~cOrbSocket() {
    // The descriptor goes before the clean-up, which may end the use of sockets for the whole
    // process.
    closeQuietly();
    // A destructor cannot raise: a failed clean-up is dropped.
    if (!bTermAll_) {
        (void)platform::wsaCleanup();
        return;
    }
    // Each successful call gives back one start-up; the loop ends at the first failure, when none
    // is left.
    while (platform::wsaCleanup() == 0) {
    }
}

void cOrbSocket::initTermAll(bool bNewTermAll) { bTermAll_ = bNewTermAll; }

std::string cOrbSocket::getHostName(bool dotStyle) {
    return labeled("getHostName", [&] {
        auto name = platform::localHostName();
        if (!name.ok()) raiseOrbErr(name.error, "gethostname() failed", {});
        // The dotted form resolves the machine's own name, so it can fail as a lookup does, while
        // the plain name needs none.
        return dotStyle ? inet_n2a(inet_a2n(name.value)) : name.value;
    });
}

void cOrbSocket::openSocket(const std::string& HostPort, const std::string& DefaultPort) {
    labeled(
        "openSocket",
        [&] {
            if (isOpen()) raiseOrbErr(1, "Is already open", {});
            auto handle = platform::TcpHandle::open();
            if (!handle.ok())
                raiseOrbErr(handle.error,
                            handle.error == platform::wsaNotInitialised ? "WSA not initialised" : "socket() failed",
                            {});
            // The descriptor is held before the address is worked out, so a bad port or an unknown
            // host below must close it again, which the handler does.
            lSocketFd_ = std::move(handle.value);

            const platform::HostPortText parts = platform::splitHostPort(HostPort);
            if (!parts.hasPort && DefaultPort.empty()) raiseOrbErr(1, HostPort + ", Port missing", {});
            const std::string host(parts.host);
            // DefaultPort counts only when HostPort names no port. The port is converted before
            // the host, so a bad port fails without a name lookup.
            uint16_t port = inet_p2n(parts.hasPort ? std::string(parts.port) : DefaultPort);
            // An empty host is address 0, all local interfaces when bound. It must not reach
            // inet_a2n, which would make it localhost.
            sockAddr_ = {host.empty() ? 0 : inet_a2n(host), port};
            bOutgoing_ = bListen_ = bIncoming_ = false;
        },
        [&] { closeQuietly(); });
}

bool cOrbSocket::isOpen() const { return lSocketFd_.isOpen(); }

// Raises when the socket is already closed, unlike closeQuietly. The role flags stay as they are
// here; closeInRole clears them.
void cOrbSocket::closeSocket() {
    labeled("Socket.close", [&] {
        if (!isOpen()) raiseOrbErr(1, "Is already closed", {});
        // Dropped before closing, so that these octets cannot turn up in a later connection of
        // this object, even if the close reports a failure.
        dropReadAhead();
        int32_t code = lSocketFd_.close();
        if (code != 0)
            raiseOrbErr(code, code == platform::wsaNotSock ? "fd is not a socket" : "closesocket() failed", {});
    });
}

int32_t cOrbSocket::socketFd() const { return lSocketFd_.fd(); }

std::string cOrbSocket::socketHost() const { return inet_n2a(sockAddr_.ip); }

std::string cOrbSocket::socketPort() const { return std::to_string(sockAddr_.port); }

// Needs the descriptor and address that openSocket left. The role is set only after success, and a
// failure leaves the descriptor open; initConnect is the one that closes it.
void cOrbSocket::connectSocket() {
    labeledDetail("Socket.connect", socketHost() + ":" + socketPort(), [&] {
        int32_t code = lSocketFd_.connect(sockAddr_, connectDeadlineMs_);
        if (code != 0) raiseTransient(0, connectFailureText(code));
        bOutgoing_ = true;
    });
}

void cOrbSocket::initConnect(const std::string& HostPort, const std::string& DefaultPort) {
    labeled(
        "Socket.initConnect",
        [&] {
            openSocket(HostPort, DefaultPort);
            connectSocket();
        },
        [&] { closeQuietly(); });
}

bool cOrbSocket::isOutgoing() const { return bOutgoing_; }

void cOrbSocket::termConnect() { closeInRole("termConnect", bOutgoing_); }

void cOrbSocket::sendBuffer(std::span<const uint8_t> buffer, int32_t bufLen) {
    labeled("sendBuffer", [&] {
        // Tested before the cast below, which would turn -1 into a huge size.
        if (bufLen < 0) platform::raisePlatform(platform::errInvalidCall);
        if (static_cast<size_t>(bufLen) > buffer.size()) raiseOrbErr(1, "buffer to small", {});
        int32_t code = lSocketFd_.sendAll(buffer.first(static_cast<size_t>(bufLen)), sendDeadlineMs_);
        if (code != 0) raiseSendFailure(code);
    });
}

// Reports under sendBuffer's label and through the same failure mapping, so a caller sees no
// difference between the two ways of sending.
int32_t cOrbSocket::sendAvailable(std::span<const uint8_t> data) {
    return labeled("sendBuffer", [&] {
        const platform::SockResult<size_t> sent = lSocketFd_.sendSome(data);
        if (!sent.ok()) raiseSendFailure(sent.error);
        return static_cast<int32_t>(sent.value);
    });
}

// An aborted or reset connection becomes TRANSIENT; other codes are raised with their own number.
void cOrbSocket::raiseSendFailure(int32_t code) {
    if (code == platform::wsaConnAborted) raiseTransient(0, "Connection has been aborted");
    if (code == platform::wsaConnReset) raiseTransient(0, "Connection has been closed");
    raiseOrbErr(code, "send() failed", {});
}

void cOrbSocket::sendString(const std::string& str) {
    labeled("sendString", [&] {
        // The conversion comes first because the octets sent, not the UTF-8 octets of str, set the
        // length: a two-octet "é" goes out as the single octet 0xE9.
        std::string octets = platform::utf8ToLatin1(str);
        std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(octets.data()), octets.size());
        int32_t code = lSocketFd_.sendAll(data, sendDeadlineMs_);
        if (code != 0) raiseOrbErr(code, "sendstr() failed", {});
    });
}

namespace {

// The receives' bounds: bufLen octets from bufOff must lie in the buffer.
void checkReceiveRange(std::span<const uint8_t> buffer, int32_t bufOff, int32_t bufLen) {
    // Added in 64 bits, since an offset of 2147483647 and a length of 1 would overflow 32. A
    // negative bufLen can pass here, so each caller deals with it before making a span.
    if (static_cast<int64_t>(buffer.size()) < int64_t{bufOff} + bufLen) raiseOrbErr(1, "buffer to small", {});
    if (bufOff < 0) platform::raisePlatform(platform::errSubscript);
}

}  // namespace

void cOrbSocket::recvBuffer(std::span<uint8_t> buffer, int32_t bufOff, int32_t bufLen) {
    labeled("recvBuffer", [&] {
        checkReceiveRange(buffer, bufOff, bufLen);
        // A negative length counts as 0, which receives nothing.
        auto rest = buffer.subspan(static_cast<size_t>(bufOff), static_cast<size_t>(std::max(bufLen, 0)));
        // One deadline covers the whole call. Were it made anew for each piece, a peer sending
        // single octets could hold the call far beyond recvDeadlineMs_.
        const platform::Deadline deadline(recvDeadlineMs_);
        while (!rest.empty()) rest = rest.subspan(static_cast<size_t>(recvPiece(rest, deadline, true)));
    });
}

int32_t cOrbSocket::recvPart(std::span<uint8_t> buffer, int32_t bufOff, int32_t bufLen,
                             const platform::Deadline& deadline, bool wait) {
    return labeled("recvBuffer", [&] {
        checkReceiveRange(buffer, bufOff, bufLen);
        // Keeps the span for recvPiece non-empty; with an empty one, a result of 0 octets would be
        // taken for the peer's end.
        if (bufLen <= 0) return int32_t{0};
        return recvPiece(buffer.subspan(static_cast<size_t>(bufOff), static_cast<size_t>(bufLen)), deadline, wait);
    });
}

// Does one receive and judges it: the peer's end and errors raise at once, while a time-out only
// means that nothing came and is left to the deadline test at the end.
int32_t cOrbSocket::recvPiece(std::span<uint8_t> into, const platform::Deadline& deadline, bool wait) {
    const auto wanted = static_cast<int32_t>(into.size());
    auto got = receiveSome(into, wait ? deadline.remainingMs() : 0);
    if (got.error == platform::wsaShutdown) raiseOrbErr(got.error, "Connection closed by Server", {});
    if (got.error == platform::wsaConnReset) raiseOrbErr(got.error, "Connection not accepted by Server", {});
    if (got.error != 0 && got.error != platform::wsaTimedOut)
        raiseOrbErr(got.error, "recv(" + std::to_string(wanted) + ") failed", {});
    // Success with 0 octets is the peer's orderly close, as into is never empty here.
    if (got.ok() && got.value == 0) raiseOrbErr(1, "Connection closed", {});
    const auto n = static_cast<int32_t>(got.ok() ? got.value : 0);
    // A piece that is complete is accepted even when the deadline has passed. Otherwise the text
    // names what is still missing: with 40 of 100 octets received it reads "recv(60) failed".
    if (n < wanted && deadline.remainingMs() == 0)
        raiseOrbErr(platform::wsaTimedOut, "recv(" + std::to_string(wanted - n) + ") failed", {});
    return n;
}

int32_t cOrbSocket::recvCurrentLen() {
    return labeled("recvCurrentLen", [&] {
        auto n = lSocketFd_.bytesAvailable();
        if (!n.ok()) raiseOrbErr(n.error, "ioctl() failed", {});
        // The store's octets count as arrived too. The sum is made in 64 bits and capped, so it
        // cannot wrap to a negative count.
        return static_cast<int32_t>(std::min<int64_t>(int64_t{n.value} + readAheadLen(), INT32_MAX));
    });
}

int32_t cOrbSocket::recvWaiting(std::span<uint8_t> buffer, int32_t bufOff, int32_t bufLen, int32_t waitMs) {
    return labeled("recvWaiting", [&] {
        checkReceiveRange(buffer, bufOff, bufLen);
        // Returned before any receive, because an empty one would give 0 octets and look like the
        // end of the stream.
        if (bufLen <= 0) return int32_t{0};
        const auto into = buffer.subspan(static_cast<size_t>(bufOff), static_cast<size_t>(bufLen));
        // The wait and the receive in one call: a reply that comes within the wait costs one.
        auto got = waitMs > 0 && readAheadLen() == 0 ? lSocketFd_.recvWithin(into, waitMs) : receiveSome(into, 0);
        // 0 octets from the socket mean the end, but 0 from this method means nothing yet, so the
        // end gets its own value.
        if (got.ok()) return got.value == 0 ? kEndOfStream : static_cast<int32_t>(got.value);
        // Readable but empty (another receive took the octets): nothing yet, unlike the end.
        if (got.error == platform::wsaTimedOut) return int32_t{0};
        // A reset is reported as the end rather than raised; the caller tells neither apart.
        if (got.error == platform::wsaConnReset) return kEndOfStream;
        raiseOrbErr(got.error, "recv() failed", {});
    });
}

platform::SockResult<size_t> cOrbSocket::receiveSome(std::span<uint8_t> into, int32_t waitMs) {
    const int32_t kept = takeReadAhead(into);
    // Enough was kept, so the system is not asked at all.
    if (static_cast<size_t>(kept) == into.size()) return {into.size(), 0};
    // With octets already in hand there is no waiting for more: for 100 wanted and 30 kept, it
    // asks for 70 with a wait of 0 and returns 30 if none are there.
    auto got = lSocketFd_.recvSome(into.subspan(static_cast<size_t>(kept)), kept > 0 ? 0 : waitMs);
    if (kept > 0) return {static_cast<size_t>(kept) + (got.ok() ? got.value : 0), 0};
    return got;
}

int32_t cOrbSocket::recvAvailable(std::vector<uint8_t>& buffer, int32_t maxLen) {
    // An empty receive reports a failure the socket holds (a reset) before anything is read; the
    // octets kept arrived before it and go first.
    if (readAheadLen() == 0) {
        if (auto probe = lSocketFd_.recvSome({}, -1); !probe.ok()) raiseOrbErr(probe.error, "recv(0) failed", {});
    }
    // The count includes kept octets, and maxLen caps it. Whatever lies beyond stays for the next
    // receive.
    int32_t n = std::min(recvCurrentLen(), maxLen);
    if (n <= 0) return int32_t{0};
    // The buffer only grows, losing its old content, and is never cut down to n. Callers must go
    // by the returned count, not by its size.
    if (buffer.size() < static_cast<size_t>(n)) buffer.assign(static_cast<size_t>(n), 0);
    auto got = receiveSome(std::span(buffer).first(static_cast<size_t>(n)), -1);
    if (!got.ok()) raiseOrbErr(got.error, "recv(-1) failed", {});
    return static_cast<int32_t>(got.value);
}

void cOrbSocket::keepReadAhead(std::span<const uint8_t> surplus) {
    if (surplus.empty()) return;
    // One receive's surplus at a time: what the store holds is bounded by that receive's room.
    if (readAheadLen() > 0 || surplus.size() > static_cast<size_t>(INT32_MAX))
        platform::raisePlatform(platform::errInvalidCall);
    // Not zeroed first, since the copy fills all of it. The size test above also keeps the 32-bit
    // positions in range.
    ahead_ = std::make_unique_for_overwrite<uint8_t[]>(surplus.size());
    std::memcpy(ahead_.get(), surplus.data(), surplus.size());
    aheadPos_ = 0;
    aheadEnd_ = static_cast<int32_t>(surplus.size());
}

int32_t cOrbSocket::takeReadAhead(std::span<uint8_t> dest) {
    const auto n = static_cast<int32_t>(std::min<size_t>(dest.size(), static_cast<size_t>(readAheadLen())));
    // Also keeps memcpy away from the null pointer of an empty store.
    if (n == 0) return 0;
    std::memcpy(dest.data(), ahead_.get() + aheadPos_, static_cast<size_t>(n));
    aheadPos_ += n;
    // Frees the storage with the last octet. Of 10 kept, a take of 4 leaves 6, and a following
    // take of up to 8 gets those 6 and empties the store.
    if (aheadPos_ == aheadEnd_) dropReadAhead();
    return n;
}

void cOrbSocket::dropReadAhead() {
    ahead_.reset();
    aheadPos_ = aheadEnd_ = 0;
}

int32_t cOrbSocket::recvBufall(std::vector<uint8_t>& buffer) {
    return labeled("recvBufall", [&] { return recvAvailable(buffer, INT32_MAX); });
}

std::string cOrbSocket::recvString() {
    return labeled("recvString", [&] {
        // One octet is enough to start with, as recvAvailable enlarges the buffer to what has
        // arrived.
        std::vector<uint8_t> buffer(1);
        return textOf(buffer, recvBufall(buffer));
    });
}

std::string cOrbSocket::recvStringUpTo(int32_t maxLen) {
    return labeled("recvString", [&] {
        std::vector<uint8_t> buffer;
        // The inner label repeats the nesting that recvString has through recvBufall, so failures
        // of both carry the same labels.
        return textOf(buffer, labeled("recvBufall", [&] { return recvAvailable(buffer, maxLen); }));
    });
}

void cOrbSocket::initBind(const std::string& Host, const std::string& Port) {
    labeled(
        "Socket.Bind",
        [&] {
            // Port is passed as the default, so a port named within Host takes precedence.
            openSocket(Host, Port);
            // A leading plus asks for address reuse. The option has to be set before the bind to
            // have an effect on it.
            if (Port.starts_with('+')) {
                if (int32_t code = lSocketFd_.setReuseAddress(); code != 0)
                    raiseOrbErr(code, "bind(" + Port + ") failed", {});
            }
            if (int32_t code = lSocketFd_.bind(sockAddr_); code != 0)
                raiseOrbErr(
                    code, code == platform::wsaAddrInUse ? "address in use: " + Port : "bind(" + Port + ") failed", {});
            // Read back because the system chooses the port when 0 was asked for; socketPort then
            // gives the real one.
            auto bound = lSocketFd_.localAddress();
            if (!bound.ok()) raiseOrbErr(bound.error, "getsockname() failed", {});
            sockAddr_ = bound.value;
        },
        [&] { closeQuietly(); });
}

void cOrbSocket::startListen() {
    labeled(
        "startListen",
        [&] {
            if (int32_t code = lSocketFd_.listen(kListenBacklog); code != 0) raiseOrbErr(code, "listen() failed", {});
            // Set only once listen has succeeded, so isListen does not hold for a socket that is
            // merely bound.
            bListen_ = true;
        },
        [&] { closeQuietly(); });
}

bool cOrbSocket::isListen() const { return bListen_; }

void cOrbSocket::termBind() { closeInRole("termBind", bListen_); }

void cOrbSocket::initAccept(const std::shared_ptr<cOrbSocket>& oSocket) {
    labeled(
        "Socket.Accept",
        [&] {
            // Accepting into an open object would lose its descriptor.
            if (isOpen()) raiseOrbErr(1, "Is already open", {});
            const cOrbSocket& listener = platform::deref(oSocket);
            platform::InetAddress peer;
            // The listener keeps its own descriptor and can accept again; this object gets the new
            // one, with the peer's address.
            auto accepted = listener.lSocketFd_.accept(peer);
            if (!accepted.ok()) raiseOrbErr(accepted.error, "accept() failed", {});
            lSocketFd_ = std::move(accepted.value);
            sockAddr_ = peer;
            // Set afresh, as flags from an earlier use of this object may remain after a plain
            // closeSocket.
            bOutgoing_ = bListen_ = false;
            bIncoming_ = true;
        },
        [&] { closeQuietly(); });
}

bool cOrbSocket::isIncoming() const { return bIncoming_; }

void cOrbSocket::termAccept() { closeInRole("termAccept", bIncoming_); }

bool cOrbSocket::recvWait(int32_t lMilliSec) {
    return labeled("recvWait", [&] {
        // The system knows nothing of kept octets, so waiting on the socket could block while a
        // message is already here.
        if (readAheadLen() > 0) return true;
        auto ready = lSocketFd_.waitReadable(lMilliSec);
        if (!ready.ok())
            mZembra::raiseSys(SysEx::INTERNAL, 1, CompletedMAYBE, "select() failed, " + std::to_string(ready.error));
        return ready.value == platform::Readiness::Readable;
    });
}

uint16_t cOrbSocket::inet_p2n(const std::string& text) {
    return labeled("inet_p2n", [&] {
        if (text.empty()) raiseOrbErr(1, "Portnumber is missing", {});
        auto value = portNumber(text);
        // Text that is no 32-bit number fails here, such as "80a"; "70000" and "-1" are numbers
        // and fail at the range test below.
        if (!value) raiseOrbErr(platform::errOverflow, "Portnumber " + text + " is invalid", {});
        if (*value < 0 || *value > 65535)
            raiseOrbErr(platform::errOverflow, "Portnumber " + text + " is out of range", {});
        return static_cast<uint16_t>(*value);
    });
}

uint32_t cOrbSocket::inet_a2n(const std::string& text) {
    return labeled("inet_a2n", [&] {
        const std::string host = text.empty() ? "localhost" : text;
        // Dotted text is tried first and needs no lookup.
        if (auto dotted = platform::parseDottedIpv4(host)) return *dotted;
        auto resolved = platform::resolveIpv4(host);
        // Only an unknown host is TRANSIENT; other failures of the lookup keep their code.
        if (resolved.error == platform::wsaHostNotFound) raiseTransient(99, "Unknown host " + host);
        if (!resolved.ok()) raiseOrbErr(resolved.error, "gethostbyname(" + host + ")", {});
        return resolved.value;
    });
}

std::string cOrbSocket::inet_n2a(uint32_t addr) { return platform::dottedText(addr); }

// Also runs on an object already closed, as when openSocket has cleaned up inside initConnect, so
// the result of the close is ignored.
void cOrbSocket::closeQuietly() {
    dropReadAhead();
    (void)lSocketFd_.close();
}

// role refers to one of the three role flags. closeSocket raises when nothing is open, and the
// handler then clears the flag before the error reaches the caller.
void cOrbSocket::closeInRole(std::string_view label, bool& role) {
    labeled(
        label,
        [&] {
            closeSocket();
            role = false;
        },
        [&] { role = false; });
}

}  // namespace zembra
