// The server side's sends: a message goes out as far as the socket takes it without waiting, and
// what is left waits on its connection, in order, for the passes of the event loop, which send it
// as the socket takes more. A queue that makes no progress for the socket's send deadline ends its
// connection, and only that one.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/Handler.h"
#include "orb/foundation/LogLevels.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/TickClock.h"
#include "orb/transport/cOrbSocket.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {
namespace {

// A request that waits for the socket to take it lets the event loop wait this long a pass.
constexpr int32_t kRequestSendPassMs = 10;

}  // namespace

void cOrbImpl::connSend(int32_t ConnId, uint8_t msgType, std::shared_ptr<cOrbStream> msg) {
    ConnEntry& e = conn(ConnId);
    const std::shared_ptr<cOrbSocket> socket = e.oSocket;
    // Behind a request still going out, anything else waits its turn.
    if (!socket->isIncoming() && !e.hasQueue()) {
        msg->sendGIOPToSocket(msgType, socket);
        msg->destroy();
        return;
    }
    labeled(
        "sendGIOP",
        [&] {
            const std::span<const uint8_t> octets = msg->sealGIOP(msgType, *socket);
            // A message of one slice goes out at once; a larger one is sent by the next passes, so
            // that the pass which served it (a large request's last slice and its servant) is not
            // also the one that sends its first slice.
            if (!e.hasQueue()) {
                const auto size = static_cast<int64_t>(octets.size());
                int32_t sent = 0;
                if (cOrbSocket::sliceTake(size, kSliceOctets) == size) {
                    sent = socket->sendAvailable(octets);
                    if (sent == size) {
                        msg->destroy();
                        return;
                    }
                }
                e.lSentOfFirst = sent;
                e.lSendTick = platform::tickCount();
            }
            e.lQueuedOctets += static_cast<int64_t>(octets.size()) + kQueuedMessageRoom;
            e.aSendQueue.push_back({std::move(msg), octets});
            noteSlot(ConnId);
        },
        [&] {
            // As a blocking send: a message that did not go out whole leaves the socket unusable.
            if (iLogLevel_ >= kLogInfo) logMsg("I " + platform::currentError().Description);
            if (msg) msg->destroy();
            if (socket->isOpen()) socket->closeSocket();
        });
}

void cOrbImpl::connFlush(int32_t ConnId, uint32_t now) {
    ConnEntry& e = conn(ConnId);
    const std::shared_ptr<cOrbSocket> socket = e.oSocket;
    labeled("sendGIOP", [&] {
        int32_t budget = kSliceOctets;
        while (e.hasQueue() && budget > 0) {
            QueuedMessage& first = e.aSendQueue[static_cast<size_t>(e.lSendHead)];
            const std::span<const uint8_t> rest = first.octets.subspan(static_cast<size_t>(e.lSentOfFirst));
            const auto slice = cOrbSocket::sliceTake(static_cast<int64_t>(rest.size()), budget);
            const int32_t sent = socket->sendAvailable(rest.first(static_cast<size_t>(slice)));
            if (sent == 0) break;
            e.lSendTick = now;
            budget -= sent;
            e.lSentOfFirst += sent;
            if (static_cast<size_t>(e.lSentOfFirst) < first.octets.size()) continue;
            e.lQueuedOctets -= static_cast<int64_t>(first.octets.size()) + kQueuedMessageRoom;
            const std::shared_ptr<cOrbStream> done = std::move(first.stream);
            const bool owned = first.owned;
            first.octets = {};
            ++e.lSendHead;
            e.lSentOfFirst = 0;
            if (owned) done->destroy();
        }
        if (!e.hasQueue()) {
            e.aSendQueue.clear();
            e.lSendHead = 0;
        } else if (e.lSendHead > 64 && e.lSendHead * 2 > static_cast<int32_t>(e.aSendQueue.size())) {
            e.aSendQueue.erase(e.aSendQueue.begin(), e.aSendQueue.begin() + e.lSendHead);
            e.lSendHead = 0;
        }
    });
}

bool cOrbImpl::connSendOverdue(const ConnEntry& e, uint32_t now) const {
    return e.hasQueue() && e.aSendQueue[static_cast<size_t>(e.lSendHead)].owned && e.oSocket &&
           mZembra::tickCountDiff(now, e.lSendTick) > e.oSocket->SendDeadline();
}

bool cOrbImpl::connQueued(const ConnEntry& e, const cOrbStream& msg) {
    for (auto at = static_cast<size_t>(e.lSendHead); at < e.aSendQueue.size(); ++at)
        if (e.aSendQueue[at].stream.get() == &msg) return true;
    return false;
}

void cOrbImpl::ConnSendRequest(int32_t ConnId, uint8_t msgType, const std::shared_ptr<cOrbRequest>& Request) {
    cOrbRequest& request = platform::deref(Request);
    const std::shared_ptr<cOrbStream> msg = request.InArg();
    ConnEntry& e = conn(ConnId);
    const std::shared_ptr<cOrbSocket> socket = e.oSocket;
    const uint32_t incarnation = e.incarnation;
    labeled(
        "sendGIOP",
        [&] {
            const std::span<const uint8_t> octets = platform::deref(msg).sealGIOP(msgType, platform::deref(socket));
            size_t sent = 0;
            if (!e.hasQueue()) {
                sent = static_cast<size_t>(socket->sendAvailable(octets));
                if (sent == octets.size()) return;
            }
            // The limit counts from here: a small request takes no clock reading.
            const uint32_t start = platform::tickCount();
            if (!e.hasQueue()) {
                e.lSentOfFirst = static_cast<int32_t>(sent);
                e.lSendTick = start;
            }
            e.lQueuedOctets += static_cast<int64_t>(octets.size()) + kQueuedMessageRoom;
            e.aSendQueue.push_back({msg, octets, false});
            noteSlot(ConnId);
            // Pending meanwhile: once it is out, a nested pass may read its reply before this
            // frame gets back to wait for it.
            connUnlink(ConnId, request);
            request.NextRequest(e.oReqList);
            e.oReqList = Request;
            // The passes send it as the socket takes it, and serve the others meanwhile.
            while (e.incarnation == incarnation && e.oSocket == socket && connQueued(e, *msg)) {
                if (mZembra::tickCountDiff(platform::tickCount(), start) > lRelativeRoundtripTimeout_) {
                    request.setRes(ResultType::kReplyTimeout, nullptr);
                    mZembra::raiseSys(SysEx::TIMEOUT, 0, CompletedMAYBE,
                                      "ReplyEndTime " + std::to_string(lRelativeRoundtripTimeout_) + "ms");
                }
                performWork(kRequestSendPassMs);
            }
            // Its reply wait links it again.
            connUnlink(ConnId, request);
            if (e.incarnation == incarnation && e.oSocket == socket) return;
            // Closed under it: unless its reply came first, the message may not have gone out whole.
            const int16_t result = request.getResType();
            if (result != ResultType::kReply && result != ResultType::kLocateReply)
                mZembra::raiseSys(SysEx::TRANSIENT, 0, CompletedNO, "Connection has been closed");
        },
        [&] {
            const std::string text = "I " + platform::currentError().Description;
            connUnlink(ConnId, request);
            // Part of it may be out: the connection cannot carry another message. Nor may the
            // queue keep octets of a stream its request may destroy now.
            if (e.incarnation == incarnation && e.oSocket == socket) {
                if (connQueued(e, *msg)) ConnClose(ConnId, ResultType::kConnLost);
                else if (socket->isOpen()) socket->closeSocket();
            }
            if (iLogLevel_ >= kLogInfo) logMsg(text);
        });
}

void cOrbImpl::dropQueue(ConnEntry& e) {
    std::vector<QueuedMessage> queue = std::move(e.aSendQueue);
    e.aSendQueue.clear();
    e.lSendHead = 0;
    e.lSentOfFirst = 0;
    e.lQueuedOctets = 0;
    for (QueuedMessage& m : queue)
        if (m.stream && m.owned) m.stream->destroy();
}

}  // namespace zembra
