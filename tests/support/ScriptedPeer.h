#pragma once
// Test helper: a GIOP server on a thread of its own, on a free loopback port. It accepts every
// connection, reads whole messages and answers each as the test's script says: octets to send
// back, a close, or nothing. It shares no code with the library (plain sockets and its own few
// CDR writes), so the client under test meets octets it did not write itself. The thread is
// stopped and every socket closed when the object goes.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zembra::testing {

// The numbers of the messages and statuses the scripts look at and answer with, as the peer's
// own (not the library's constants).
inline constexpr uint8_t kRequestMsg = 0;
inline constexpr uint8_t kLocateRequestMsg = 3;
inline constexpr uint8_t kCloseConnectionMsg = 5;
inline constexpr uint32_t kNoException = 0;
inline constexpr uint32_t kLocationForward = 3;
inline constexpr uint32_t kObjectHere = 1;

// A big-endian GIOP message being written: the 12-octet header first, alignment counted from the
// message start, the size patched by take().
class PeerMessageWriter {
public:
    PeerMessageWriter(uint8_t type, int16_t version);

    PeerMessageWriter& align(size_t n);
    PeerMessageWriter& octet(uint8_t v);
    PeerMessageWriter& ulong(uint32_t v);
    PeerMessageWriter& string(std::string_view s);
    PeerMessageWriter& octets(std::span<const uint8_t> v);
    size_t size() const { return out_.size(); }
    std::vector<uint8_t> take();

private:
    std::vector<uint8_t> out_;
};

// A Reply with no service contexts and its body, written by body at the position it takes in the
// message (after the alignment GIOP 1.2 asks for).
std::vector<uint8_t> peerReply(int16_t version, uint32_t reqId, uint32_t status,
                               const std::function<void(PeerMessageWriter&)>& body = {});
std::vector<uint8_t> peerLocateReply(int16_t version, uint32_t reqId, uint32_t status,
                                     const std::function<void(PeerMessageWriter&)>& body = {});
std::vector<uint8_t> peerCloseConnection(int16_t version);
// The body of a SYSTEM_EXCEPTION reply.
std::function<void(PeerMessageWriter&)> peerSystemException(std::string_view id, uint32_t minor, uint32_t completed);

// One message as the peer received it.
struct PeerMessage {
    int connection = 0;  // 0 for the first connection accepted, then 1, ...
    uint8_t type = 0;
    int16_t version = 0;
    // Of a Request or LocateRequest, else 0 and empty.
    uint32_t reqId = 0;
    std::string key;        // the object key's octets
    std::string operation;  // of a Request
    std::vector<uint8_t> octets;  // the whole message
};

struct PeerAnswer {
    std::vector<uint8_t> octets;  // sent back when not empty
    bool close = false;           // then the connection is closed, after the octets
};

using PeerScript = std::function<PeerAnswer(const PeerMessage&)>;

class ScriptedPeer {
public:
    explicit ScriptedPeer(PeerScript script);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    uint16_t port() const { return port_; }
    // The messages received so far, in order.
    std::vector<PeerMessage> messages() const;
    // Waits until n messages have arrived, at most the time given; whether they did.
    bool waitForMessages(size_t n, std::chrono::milliseconds timeout) const;
    // How closeConnections ends the connections it holds.
    enum class Close { Orderly, WithCloseConnection, Reset };
    // Closes every connection it holds, as a server that ends idle connections does: with a
    // CloseConnection first (in the version given), or without, or with a reset.
    void closeConnections(Close how, int16_t version = 0x102);

private:
    struct Connection;
    void serve();

    PeerScript script_;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    // A closeConnections call waiting for the thread: -1 none, else how (Close) and the version
    // of a CloseConnection, how * 0x10000 + version.
    std::atomic<int32_t> closeRequest_{-1};
    mutable std::mutex mutex_;
    std::vector<PeerMessage> messages_;
    std::thread thread_;
};

}  // namespace zembra::testing
