// The connection table: claims on outgoing entries, opening on demand, the same-process entry,
// the idle and round-trip limits, closing with results for pending requests, and the
// CloseConnection and MessageError messages.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/Handler.h"
#include "orb/foundation/LogLevels.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/TcpHandle.h"
#include "orb/platform/TickClock.h"
#include "orb/transport/GiopMessageType.h"
#include "orb/transport/cOrbSocket.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {
namespace {

constexpr int32_t kConnSlotGrowth = 3;
constexpr int32_t kEmptyMessageSize = 1024;
constexpr const char* kDefaultIiopPort = "683";

}  // namespace

// --- Slots ---

void cOrbImpl::raiseNoSlot() { platform::raisePlatform(platform::errSubscript); }

int32_t cOrbImpl::MaxConnections() const {
    return std::max(1, std::min(lMaxConns_, platform::openDescriptorLimit() - kReservedDescriptors));
}

void cOrbImpl::MaxConnections(int32_t value) { lMaxConns_ = std::max(1, value); }

void cOrbImpl::ConnIncCnt() {
    labeled("ConnIncCnt", [&] {
        const int32_t limit = MaxConnections();
        if (lConnCnt_ >= limit)
            mZembra::raiseSys(SysEx::IMP_LIMIT, 99, CompletedNO, "More than " + std::to_string(limit) + " connections");
        if (static_cast<size_t>(lConnCnt_) >= aConn_.size()) {
            // Entries are held by pointer, so a pass that holds one keeps it while the table grows.
            for (int32_t i = 0; i < kConnSlotGrowth; ++i) aConn_.push_back(std::make_unique<ConnEntry>());
            ++lConnTblGen_;
        }
        ++lConnCnt_;
        if (iLogLevel_ >= kLogInfo) logMsg("I One more ORB connection, now: " + std::to_string(lConnCnt_));
    });
}

// --- Claims ---

int32_t cOrbImpl::ConnOCIdAlloc(const std::string& sHostPort) {
    return labeled("ConnOCIdAlloc", [&] {
        if (sHostPort.empty()) mZembra::raiseSys(SysEx::INV_OBJREF, 1, CompletedNO);
        int32_t reopen = -1;
        int32_t free = -1;
        for (int32_t i = 0; i < lConnCnt_; ++i) {
            ConnEntry& e = conn(i);
            if (e.isOutgoing() && e.asHostPort == sHostPort) {
                // A live entry wins over one that is closed and reserved for the same text.
                if (e.oSocket || e.bSameProcess) {
                    ++e.lRefCnt;
                    return i;
                }
                if (reopen < 0) reopen = i;
            } else if (e.isFree() && free < 0) {
                free = i;
            }
        }
        if (reopen >= 0) {
            ++conn(reopen).lRefCnt;
            return reopen;
        }
        if (free < 0) {
            free = lConnCnt_;
            ConnIncCnt();
        }
        conn(free).claimOutgoing(sHostPort);
        return free;
    });
}

void cOrbImpl::ConnOCIdFree(int32_t ConnId, bool MarkOnly) {
    ConnEntry& e = conn(ConnId);
    --e.lRefCnt;
    if (e.lRefCnt != 0) return;
    if (!MarkOnly) {
        ConnSendCloseAndClose(ConnId, ResultType::kConnReleased);
    } else if (!e.oSocket || !e.oSocket->isOpen()) {
        // Kept open, an entry waits for reuse until the idle test closes and frees it; without a
        // socket nothing would ever free it, and a client whose servers change ports would lose
        // a slot per server until the table is full.
        ConnClose(ConnId, ResultType::kConnReleased);
    }
}

// --- Opening ---

std::shared_ptr<cOrbSocket> cOrbImpl::ConnGet(bool& SameProcess, int32_t ConnId, bool& AutoOpen) {
    return labeled(
        "Orb.ConnGet",
        [&]() -> std::shared_ptr<cOrbSocket> {
            ConnEntry& e = conn(ConnId);
            SameProcess = e.bSameProcess;
            if (SameProcess) {
                AutoOpen = false;
                return nullptr;
            }
            const uint32_t now = platform::tickCount();
            if (ConnIsOpen(ConnId, now)) {
                AutoOpen = false;
            } else {
                if (e.oReqList) mZembra::raiseSys(SysEx::INTERNAL, 1, CompletedNO, "bad lock");
                if (!AutoOpen) mZembra::raiseSys(SysEx::REBIND, 98, CompletedNO, "Connection is closed, NO_RECONNECT");
                if (!e.isOutgoing())
                    mZembra::raiseSys(SysEx::REBIND, 99, CompletedNO, "Please open a new connection");
                auto socket = std::make_shared<cOrbSocket>();
                socket->openSocket(e.asHostPort, kDefaultIiopPort);
                const OAEntry& oa = aOA_.at(0);
                if (socket->socketPort() == oa.sPort && socket->socketHost() == oa.sHost) {
                    if (iLogLevel_ >= kLogInfo) logMsg("I " + connTag(ConnId) + " Open ORB internal connection");
                    e.bSameProcess = true;
                    SameProcess = true;
                } else {
                    if (iLogLevel_ >= kLogInfo)
                        logMsg("I " + connTag(ConnId) + " Open ORB connection to " + socket->socketHost() + ":" +
                               socket->socketPort());
                    socket->connectSocket();
                    e.opened(std::move(socket));
                }
                AutoOpen = true;
            }
            e.lLastTick = now;
            // Watched from the next pass on, and looked at there should a send close it.
            if (e.oSocket) noteSlot(ConnId);
            return e.oSocket;
        },
        [&] { SameProcess = false; });
}

int16_t cOrbImpl::ConnGIOPVersion(int32_t ConnId) {
    const ConnEntry& e = conn(ConnId);
    return e.iGIOPVersion != 0 ? e.iGIOPVersion : aOA_.at(0).iGIOPVersion;
}

void cOrbImpl::ConnNoteSent(int32_t ConnId, int16_t GIOPVersion) {
    ConnEntry& e = conn(ConnId);
    if (e.iGIOPVersion == 0) e.iGIOPVersion = GIOPVersion;
}

// --- The open test and its limits ---

bool cOrbImpl::ConnIsOpen(int32_t ConnId, uint32_t now) {
    return labeled("Orb.ConnIsOpen", [&] {
        ConnEntry& e = conn(ConnId);
        if (e.bSameProcess) return true;
        if (!e.oSocket) return false;
        if (!e.oSocket->isOpen()) {
            // A socket a failed send has closed: its requests would otherwise wait for a reply
            // that cannot come, and an unclaimed slot would never be freed.
            ConnClose(ConnId, ResultType::kConnLost);
            return false;
        }
        // A request being served, or waiting to be, keeps its connection until the reply is out.
        if (e.lExecuting > 0 || e.oDeferred || e.hasQueue()) return true;
        const int64_t idle = mZembra::tickCountDiff(now, e.lLastTick);
        int64_t limit = 0;
        if (e.oReqList) {
            // A request waiting for its further fragments holds the connection for the idle
            // limit only: a peer that sends a first fragment and falls silent must not keep a slot,
            // and a shutdown, for ever.
            limit = e.oReqList->isOutgoing() ? lRelativeRoundtripTimeout_ : lConnIdleTimeout_;
        } else {
            limit = e.oSocket->isOutgoing() ? lRelativeConnReuseTimeout_ : lConnIdleTimeout_;
        }
        if (idle <= limit) return true;
        ConnSendCloseAndClose(ConnId, ResultType::kReplyTimeout);
        return false;
    });
}

// --- Closing ---

void cOrbImpl::ConnClose(int32_t ConnId, int16_t ReqCancelType) {
    // Each step that can fail is written to the log and the close goes on; a log file that cannot
    // be written is dropped as well, because callers close in their own clean-up.
    auto step = [&](auto&& body) { return logAndGoOnQuietly(sLogFile_, "ConnClose", body); };
    ConnEntry* found = nullptr;
    if (!step([&] { found = &conn(ConnId); })) return;
    ConnEntry& e = *found;
    step([&] {
        // Taken off the entry first, so that no request stays pending on a closed entry.
        std::shared_ptr<cOrbRequest> r = std::move(e.oReqList);
        // Requests waiting for their further fragments are dropped without results. Each is
        // unlinked in turn: a peer's long list must not be freed by recursion.
        const bool results = r && r->isOutgoing();
        while (r) {
            auto next = r->NextRequest();
            r->NextRequest(nullptr);
            if (results) r->setRes(ReqCancelType, nullptr);
            r = std::move(next);
        }
    });
    step([&] {
        // Requests left waiting by nested passes will get no reply; unlinked in turn, as above.
        std::shared_ptr<cOrbRequest> r = std::move(e.oDeferred);
        e.oDeferredLast.reset();
        e.lDeferredCnt = 0;
        while (r) {
            auto next = r->NextRequest();
            r->NextRequest(nullptr);
            r->delete_();
            r = std::move(next);
        }
    });
    // So do the messages it has not taken.
    step([&] { dropQueue(e); });
    step([&] {
        // A message that arrived in part belonged to that socket.
        const std::shared_ptr<cOrbStream> partial = std::move(e.oPending);
        if (partial) partial->destroy();
    });
    if (e.bSameProcess) {
        e.bSameProcess = false;
        step([&] {
            if (iLogLevel_ >= kLogInfo) logMsg("I " + connTag(ConnId) + " Close ORB internal connection");
        });
    } else if (e.oSocket) {
        step([&] {
            if (iLogLevel_ >= kLogInfo) logMsg("I " + connTag(ConnId) + " Close ORB socket connection");
        });
        unwatchSlot(e);
        step([&] {
            cOrbSocket& s = *e.oSocket;
            if (!s.isOpen()) return;
            if (s.isOutgoing()) s.termConnect();
            else if (s.isIncoming()) s.termAccept();
        });
    }
    e.closed();
}

void cOrbImpl::ConnSendCloseAndClose(int32_t ConnId, int16_t ReqCancelType) {
    // As in ConnClose: an unwritable log file must not keep the connection open.
    logAndGoOnQuietly(sLogFile_, "Orb.ConnSendCloseAndClose", [&] { ConnSendCloseConnection(ConnId); });
    ConnClose(ConnId, ReqCancelType);
}

// --- CloseConnection and MessageError ---

void cOrbImpl::ConnSendMessageError(int32_t ConnId) {
    connSendEmptyMessage(ConnId, static_cast<uint8_t>(GiopMsg::MessageError));
}

void cOrbImpl::ConnSendCloseConnection(int32_t ConnId) {
    connSendEmptyMessage(ConnId, static_cast<uint8_t>(GiopMsg::CloseConnection));
}

void cOrbImpl::connSendEmptyMessage(int32_t ConnId, uint8_t msgType) {
    const bool closing = msgType == static_cast<uint8_t>(GiopMsg::CloseConnection);
    labeled(closing ? "ConnSendCloseConnection" : "ConnSendMessageError", [&] {
        ConnEntry& e = conn(ConnId);
        if (!e.oSocket || e.bSameProcess || !e.oSocket->isOpen()) return;
        const std::shared_ptr<cOrbSocket> socket = e.oSocket;
        const int16_t version = ConnGIOPVersion(ConnId);
        // Before GIOP 1.2 only the server side may send CloseConnection; the workaround's peers
        // take it badly from either side.
        if (closing && (bVisiWorkaround_ || (!socket->isIncoming() && version < cOrbStream::kGIOP_1_2))) return;
        auto s = std::make_shared<cOrbStream>();
        s->initStream(selfAs(this), version, kEmptyMessageSize);
        s->writeGIOPHead();
        // The peer is told even when the log cannot say so.
        logAndGoOnQuietly(sLogFile_, closing ? "ConnSendCloseConnection" : "ConnSendMessageError", [&] {
            if (!closing) logMsg("E " + connTag(ConnId) + " Send MessageError");
            else if (iLogLevel_ >= kLogInfo) logMsg("I " + connTag(ConnId) + " Send CloseConnection");
        });
        connSend(ConnId, msgType, std::move(s));
    });
}

}  // namespace zembra
