#pragma once
// One slot of the ORB's connection table, with the kinds a slot can be and the steps that move it
// from one kind to another.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace zembra {

class cOrbSocket;
class cOrbRequest;
class cOrbStream;

// A message the socket has not taken whole yet: its stream, and its octets in the stream. A
// request's stream stays its request's (it may be sent again), the others are destroyed once sent.
struct QueuedMessage {
    std::shared_ptr<cOrbStream> stream;
    std::span<const uint8_t> octets;
    bool owned = true;
};

// Slots keep their addresses while the table grows, because a nested event-loop pass may grow it
// while an outer one holds an entry. The fields are ordered by size, so that the entry holds no
// padding.
struct ConnEntry {
    // Kinds of slot, the value of lHPCnt.
    static constexpr int32_t kSlotFree = 0;
    static constexpr int32_t kSlotOutgoing = 1;   // known by asHostPort
    static constexpr int32_t kSlotAccepted = -1;

    std::string asHostPort;      // outgoing: the host:port text as claimed
    std::shared_ptr<cOrbSocket> oSocket;
    std::shared_ptr<cOrbRequest> oReqList;  // pending requests, chained through NextRequest
    // The message that has arrived in part, which later passes complete; null when none has.
    std::shared_ptr<cOrbStream> oPending;
    // Whole incoming requests a deep nested pass left for a shallower one, oldest first, chained
    // through NextRequest; they are served in order before any later request of the connection.
    std::shared_ptr<cOrbRequest> oDeferred;
    std::shared_ptr<cOrbRequest> oDeferredLast;
    // What the socket has not taken yet, in order, from lSendHead on; lSentOfFirst octets of the
    // first are out. Sent as the socket takes them, from the event loop's passes.
    std::vector<QueuedMessage> aSendQueue;
    int64_t lQueuedOctets = 0;   // held by the queue, for the backpressure
    int32_t lHPCnt = kSlotFree;  // kSlotFree, kSlotOutgoing or kSlotAccepted
    int32_t lRefCnt = 0;         // claims held by object references
    uint32_t lLastTick = 0;      // tick count of the last use
    uint32_t incarnation = 0;    // moves each time the slot gets a new socket
    int32_t lExecuting = 0;      // incoming requests of this socket being served now
    int32_t lDeferredCnt = 0;    // requests in oDeferred
    int32_t lSendHead = 0;
    int32_t lSentOfFirst = 0;
    uint32_t lSendTick = 0;      // tick count of the queue's last progress
    // The event loop's registration of the socket with its wait set, and what the last wait
    // found ready (for the pass of that generation, and the incarnation it saw).
    int32_t lWatchFd = -1;
    uint32_t lWatchBits = 0;
    uint32_t lWatchIncarnation = 0;
    uint32_t lReadyPass = 0;
    uint32_t lReadyIncarnation = 0;
    uint32_t lReadyBits = 0;
    uint32_t lVisitPass = 0;     // generation of the last pass that listed the slot for a visit
    bool bNoted = false;         // in the ORB's list for the next pass
    uint32_t lIdleIncarnation = 0;  // the incarnation the ORB's idle deadlines hold this slot for
    // Of the last message received; before any, of the first one sent; 0 when none since open.
    int16_t iGIOPVersion = 0;
    bool bSameProcess = false;   // internal: the address is this ORB's own listen point

    bool isFree() const { return lHPCnt == kSlotFree; }
    bool hasQueue() const { return lSendHead < static_cast<int32_t>(aSendQueue.size()); }
    bool isOutgoing() const { return lHPCnt == kSlotOutgoing; }

    // A free slot claimed for the address text, not yet open: its first claim.
    void claimOutgoing(const std::string& hostPort) {
        lHPCnt = kSlotOutgoing;
        asHostPort = hostPort;
        bSameProcess = false;
        oSocket.reset();
        lRefCnt = 1;
    }
    // An outgoing slot that has connected.
    void opened(std::shared_ptr<cOrbSocket> socket) {
        oSocket = std::move(socket);
        ++incarnation;
    }
    // A free slot given a connection the listen socket accepted.
    void accepted(std::shared_ptr<cOrbSocket> socket, uint32_t now) {
        lRefCnt = 0;
        bSameProcess = false;
        oReqList.reset();
        lLastTick = now;
        iGIOPVersion = 0;
        lExecuting = 0;
        oSocket = std::move(socket);
        ++incarnation;
        lHPCnt = kSlotAccepted;
    }
    // The socket is gone: an accepted slot is free again, an outgoing one once no reference
    // claims it (until then it stays reserved for its address).
    void closed() {
        iGIOPVersion = 0;
        oSocket.reset();
        // Requests still being served belonged to that socket; their replies will be dropped.
        lExecuting = 0;
        if (lHPCnt < kSlotFree) {
            lHPCnt = kSlotFree;
        } else if (lHPCnt > kSlotFree && lRefCnt <= 0) {
            asHostPort.clear();
            lHPCnt = kSlotFree;
        }
    }
};

// How log lines name a connection: "c" and the slot's number from 1.
inline std::string connTag(int32_t ConnId) { return "c" + std::to_string(int64_t{ConnId} + 1); }

}  // namespace zembra
