// The server side's sends: a message goes out as far as the socket takes it without waiting, and
// what is left waits on its connection, in order, for the passes of the event loop, which send it
// as the socket takes more. A queue that makes no progress for the socket's send deadline ends its
// connection, and only that one.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "orb/core/cOrbImpl.h"
#include "orb/foundation/Handler.h"
#include "orb/foundation/LogLevels.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/TickClock.h"
#include "orb/transport/cOrbSocket.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {

void cOrbImpl::connSend(int32_t ConnId, uint8_t msgType, std::shared_ptr<cOrbStream> msg) {
    ConnEntry& e = conn(ConnId);
    const std::shared_ptr<cOrbSocket> socket = e.oSocket;
    if (!socket->isIncoming()) {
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
            first.octets = {};
            ++e.lSendHead;
            e.lSentOfFirst = 0;
            done->destroy();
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
    return e.hasQueue() && e.oSocket && mZembra::tickCountDiff(now, e.lSendTick) > e.oSocket->SendDeadline();
}

void cOrbImpl::dropQueue(ConnEntry& e) {
    std::vector<QueuedMessage> queue = std::move(e.aSendQueue);
    e.aSendQueue.clear();
    e.lSendHead = 0;
    e.lSentOfFirst = 0;
    e.lQueuedOctets = 0;
    for (QueuedMessage& m : queue)
        if (m.stream) m.stream->destroy();
}

}  // namespace zembra
