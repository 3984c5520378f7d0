#pragma once
// Test helpers for the event loop and the dispatcher: GIOP messages as a peer sends them (written
// with our own streams and header writers, then framed), the replies read back, and a peer on a
// raw loopback socket that runs the ORB's passes while it waits for what the ORB sends.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/GiopMessageType.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/RawSocket.h"
#include "tests/support/RequestMessages.h"
#include "tests/transport/StreamTesting.h"

namespace zembra::testing {

inline constexpr uint8_t kMoreFragments = 0x02;

// The octets of a message written into s from offset 0, its header's flags, type and size filled
// in as a sender does (big-endian, as a new stream writes).
inline Octets framed(cOrbStream& s, GiopMsg type, uint8_t flags = 0) {
    Octets o = contents(s);
    o[6] = flags;
    o[7] = static_cast<uint8_t>(type);
    const Octets size = bigEndianLong(static_cast<uint32_t>(o.size() - 12));
    std::copy(size.begin(), size.end(), o.begin() + 8);
    return o;
}

// A message of the version and type whose body body writes (it starts at offset 12).
inline Octets giopMessage(int16_t version, GiopMsg type, const std::function<void(cOrbStream&)>& body = {},
                          uint8_t flags = 0) {
    auto s = std::make_shared<cOrbStream>();
    s->initStream(std::make_shared<cOrbImpl>(), version);
    s->writeGIOPHead();
    if (body) body(*s);
    Octets o = framed(*s, type, flags);
    s->destroy();
    return o;
}

// A Reply with no service contexts; body writes its results.
inline Octets replyMessage(int16_t version, int32_t reqId, int32_t status = 0,
                           const std::function<void(cOrbStream&)>& body = {}) {
    return giopMessage(version, GiopMsg::Reply, [&](cOrbStream& s) {
        const bool contextsFirst = version < cOrbStream::kGIOP_1_2;
        if (contextsFirst) s.writeUlong(0);
        s.writeUlong(reqId);
        s.writeUlong(status);
        if (!contextsFirst) {
            s.writeUlong(0);
            s.writeAlign(8);
        }
        if (body) body(s);
    });
}

// A Request to key in the version given, as our own references write it (the operation "" makes
// it a LocateRequest); args writes the arguments.
inline Octets requestMessage(const std::shared_ptr<cOrbImpl>& orb, int16_t version, const std::string& key,
                             const std::string& operation, int32_t reqId = 2, bool oneway = false,
                             const std::function<void(cOrbStream&)>& args = {}, uint8_t flags = 0) {
    auto ref = std::make_shared<cOrbObjRef>();
    ref->initByURL(orb, ":" + mZembra::giopVersionStr(version) + "@127.0.0.1:1/" + key, "1", "", 0, 0);
    auto m = writtenRequest(orb, *ref, operation, oneway, reqId);
    if (args) args(*m);
    Octets o = framed(*m, operation.empty() ? GiopMsg::LocateRequest : GiopMsg::Request, flags);
    m->destroy();
    ref->releaseMe();
    return o;
}

// A Reply or LocateReply as a client reads it: its id and status, the stream standing at the
// body.
struct ReadReply {
    GiopMsg type{};
    int16_t version = 0;
    int32_t reqId = -1;
    int32_t status = -1;
    std::shared_ptr<cOrbStream> body;
};

inline ReadReply readReply(std::shared_ptr<StreamOrb> orb, const Octets& octets) {
    ReadReply r;
    r.type = static_cast<GiopMsg>(octets.at(7));
    r.body = receivedStream(std::move(orb), octets);
    cOrbStream& s = *r.body;
    r.version = s.getGIOPVersion();
    auto skipContexts = [&] {
        for (int32_t n = s.readUlong(); n > 0; --n) {
            s.readUlong();
            s.readSkip(s.readUlong());
        }
    };
    const bool contextsFirst = r.type == GiopMsg::Reply && r.version < cOrbStream::kGIOP_1_2;
    if (contextsFirst) skipContexts();
    r.reqId = s.readUlong();
    r.status = s.readUlong();
    if (r.type == GiopMsg::Reply && !contextsFirst) {
        skipContexts();
        s.readAlign(8);
    }
    return r;
}

// The port an ORB listens on.
inline uint16_t listenPort(const cOrbImpl& orb) { return static_cast<uint16_t>(std::stoi(orb.listenPoint().sPort)); }

// A client of an ORB's listen point on a raw socket. While it waits for the ORB's messages it runs
// the ORB's passes itself (the test has one thread), at most for a bounded time.
class GiopClient {
public:
    static constexpr std::chrono::milliseconds kPatience{10000};

    // Connects; an ORB that does not listen yet is made to, by its first pass.
    explicit GiopClient(cOrbImpl& orb) : orb_(orb) {
        if (orb.state() == OrbState::ORB_STATE_INITIALIZED) orb.performWork(0);
        sock_ = RawSocket::connectTo(listenPort(orb));
    }

    void send(const Octets& m) const { sock_.send(std::string_view(reinterpret_cast<const char*>(m.data()), m.size())); }

    // The next whole message; nothing when the connection ended first or the patience ran out.
    std::optional<Octets> next() {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < until) {
            if (auto m = takeMessage()) return m;
            if (ended_) return std::nullopt;
            if (!fill()) pass();
        }
        return std::nullopt;
    }

    // Runs passes until the ORB ends the connection; the messages that came before the end, or
    // nothing when it did not end within the patience.
    std::optional<std::vector<Octets>> untilEnd() {
        std::vector<Octets> got;
        while (auto m = next()) got.push_back(*m);
        if (!ended_) return std::nullopt;
        return got;
    }

    // Runs n passes; true when no octet arrived and the connection did not end.
    bool silentFor(int passes) {
        for (int i = 0; i < passes; ++i) {
            if (fill() || ended_) return false;
            pass();
        }
        return !fill() && !ended_ && buffer_.empty();
    }

    bool ended() const { return ended_; }
    RawSocket& raw() { return sock_; }

private:
    void pass() {
        if (orb_.isDown()) sock_.readableWithin(10);
        else orb_.performWork(10);
    }

    // Reads what has arrived without waiting; true when anything (data or the end) came.
    bool fill() {
        if (ended_ || !sock_.readableWithin(0)) return false;
        char buf[65536];
        const ssize_t n = ::recv(sock_.fd(), buf, sizeof buf, 0);
        if (n <= 0) ended_ = true;
        else buffer_.insert(buffer_.end(), buf, buf + n);
        return true;
    }

    std::optional<Octets> takeMessage() {
        if (buffer_.size() < 12) return std::nullopt;
        const bool little = (buffer_[6] & 1) != 0;
        uint32_t size = 0;
        for (int i = 0; i < 4; ++i) size |= uint32_t{buffer_[static_cast<size_t>(little ? 8 + i : 11 - i)]} << (8 * i);
        if (buffer_.size() < 12 + size) return std::nullopt;
        Octets m(buffer_.begin(), buffer_.begin() + 12 + size);
        buffer_.erase(buffer_.begin(), buffer_.begin() + 12 + size);
        return m;
    }

    cOrbImpl& orb_;
    RawSocket sock_;
    Octets buffer_;
    bool ended_ = false;
};

}  // namespace zembra::testing
