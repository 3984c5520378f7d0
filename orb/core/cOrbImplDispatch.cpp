// Message dispatch and the client's reply wait: what has arrived of a GIOP message taken from a
// connection (a message not yet whole waits in its entry for the next call) and, once whole, acted
// on by its type (requests served and answered on the socket they came from, replies and their
// fragments handed to the pending requests, closing messages closing the entry), and the wait of
// an outgoing request, which polls its own connection and runs the event loop in between.

#include <memory>
#include <utility>
#include <string>

#include "orb/core/GiopHeaders.h"
#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/Handler.h"
#include "orb/foundation/LogLevels.h"
#include "orb/foundation/ScopeGuard.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/RecyclingAllocator.h"
#include "orb/platform/TickClock.h"
#include "orb/transport/GiopMessageType.h"
#include "orb/transport/cOrbSocket.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {
namespace {

constexpr int32_t kMessageRoom = 1024;
// What the receive raises for a wrong magic, an unsupported version or a size above the maximum:
// MARSHAL, completion NO. The peer is told with a MessageError.
constexpr int32_t kMarshalNo = static_cast<int32_t>(0x80040208u);
// The reply wait polls its own connection this long before it lets the event loop run.
constexpr int32_t kReplyPollMs = 2;
constexpr int32_t kNestedPassMs = 10;

// Request ids are unsigned on the wire.
std::string idText(int32_t id) { return std::to_string(static_cast<uint32_t>(id)); }

// The dispatcher's own complaint, library error 1, written as an "Error: " line.
void complain(const std::string& logFile, const std::string& text) {
    logAndGoOn(logFile, "ConnRecvMsg", [&] { mZembra::raiseOrbErr(mZembra::kErrCheck, text, ""); });
}

// A line written before the connection is closed: a log that cannot be written skips no close.
void noteLine(cOrbImpl& orb, const std::string& logFile, const std::string& line) {
    logAndGoOnQuietly(logFile, "ConnRecvMsg", [&] { orb.logMsg(line); });
}

}  // namespace

// --- Pending lists ---

std::shared_ptr<cOrbRequest> cOrbImpl::ConnReqFind(int32_t ConnId, int32_t ReqId, bool bUnlink) {
    ConnEntry& e = conn(ConnId);
    std::shared_ptr<cOrbRequest> before;
    for (std::shared_ptr<cOrbRequest> r = e.oReqList; r; before = r, r = r->NextRequest()) {
        if (r->ReqId() != ReqId) continue;
        if (bUnlink) {
            if (before) before->NextRequest(r->NextRequest());
            else e.oReqList = r->NextRequest();
            r->NextRequest(nullptr);
        }
        return r;
    }
    return nullptr;
}

void cOrbImpl::connUnlink(int32_t ConnId, const cOrbRequest& req) {
    ConnEntry& e = conn(ConnId);
    std::shared_ptr<cOrbRequest> before;
    for (std::shared_ptr<cOrbRequest> r = e.oReqList; r; before = r, r = r->NextRequest()) {
        if (r.get() != &req) continue;
        if (before) before->NextRequest(r->NextRequest());
        else e.oReqList = r->NextRequest();
        r->NextRequest(nullptr);
        return;
    }
}

// --- Dispatch ---

bool cOrbImpl::ConnRecvMsg(int32_t ConnId, int32_t waitMs) {
    std::shared_ptr<cOrbStream> in;
    bool receiving = true;
    bool arrived = true;
    labeled(
        "ConnRecvMsg",
        [&] {
            // Only what has arrived is taken: a message that comes in pieces is completed by later
            // passes, and no peer holds the others up while it trickles in.
            ConnEntry& entry = conn(ConnId);
            in = std::move(entry.oPending);
            if (!in) {
                in = platform::makeRecycled<cOrbStream>();
                in->initStream(selfAs(this), cOrbStream::kGIOP_1_0, kMessageRoom);
            }
            const int16_t msgType = in->recvGIOPArrived(entry.oSocket, kSliceOctets, waitMs);
            if (msgType == kMessageNotWhole) {
                entry.oPending = std::move(in);
                return;
            }
            // Nothing within the wait, or the socket was readable when the pass began but a
            // nested pass took its octets.
            if (msgType == kNothingArrived) {
                arrived = false;
                in->destroy();
                return;
            }
            receiving = false;
            conn(ConnId).iGIOPVersion = in->getGIOPVersion();
            if (!dispatchMessage(ConnId, msgType, in)) in->destroy();
            // Octets read ahead, or a registration the message changed, are the next pass's.
            noteIfPending(ConnId);
        },
        [&] {
            if (receiving && platform::currentError().Number == kMarshalNo) {
                logAndGoOnQuietly(sLogFile_, "ConnRecvMsg", [&] { ConnSendMessageError(ConnId); });
                ConnClose(ConnId, ResultType::kMsgErrorSent);
            }
            if (in) in->destroy();
        });
    return arrived;
}

bool cOrbImpl::dispatchMessage(int32_t ConnId, int16_t msgType, const std::shared_ptr<cOrbStream>& in) {
    switch (msgType) {
        case static_cast<int16_t>(GiopMsg::Request):
            return onRequest(ConnId, in);
        case static_cast<int16_t>(GiopMsg::Reply):
            return onReply(ConnId, in);
        case static_cast<int16_t>(GiopMsg::CancelRequest):
            onCancelRequest(ConnId, *in);
            return false;
        case static_cast<int16_t>(GiopMsg::LocateRequest):
            onLocateRequest(ConnId, *in);
            return false;
        case static_cast<int16_t>(GiopMsg::LocateReply):
            return onLocateReply(ConnId, in);
        case static_cast<int16_t>(GiopMsg::CloseConnection):
            if (iLogLevel_ >= kLogInfo) noteLine(*this, sLogFile_, "I CloseConnection message received");
            ConnClose(ConnId, ResultType::kCloseConnection);
            return false;
        case static_cast<int16_t>(GiopMsg::MessageError):
            if (iLogLevel_ >= kLogWarn) noteLine(*this, sLogFile_, "W MessageError message received");
            ConnClose(ConnId, ResultType::kMessageError);
            return false;
        case static_cast<int16_t>(GiopMsg::Fragment):
            onFragment(ConnId, in);
            return false;
        case kNothingReceived:
            if (iLogLevel_ >= kLogWarn) noteLine(*this, sLogFile_, "W Empty message received");
            ConnClose(ConnId, ResultType::kNothingReceived);
            return false;
        default:
            logAndGoOnQuietly(sLogFile_, "ConnRecvMsg", [&] { ConnSendMessageError(ConnId); });
            mZembra::raiseOrbErr(mZembra::kErrCheck, "Unknown GIOP msgType: " + std::to_string(msgType), "");
    }
}

bool cOrbImpl::onRequest(int32_t ConnId, const std::shared_ptr<cOrbStream>& in) {
    auto req = platform::makeRecycled<cOrbRequest>();
    if (!req->initInRequest(selfAs(this), giop::peekRequestId(*in, GiopMsg::Request), in)) {
        // Its further fragments will follow.
        ConnEntry& e = conn(ConnId);
        req->NextRequest(e.oReqList);
        e.oReqList = req;
        return true;
    }
    if (iLogLevel_ >= kLogDebug) logMsg("D " + connTag(ConnId) + " Request '" + req->Operation() + "' received");
    connServeOrDefer(ConnId, req);
    return true;
}

bool cOrbImpl::onReply(int32_t ConnId, const std::shared_ptr<cOrbStream>& in) {
    const int32_t id = giop::peekRequestId(*in, GiopMsg::Reply);
    const std::shared_ptr<cOrbRequest> req = ConnReqFind(ConnId, id, in->isComplete());
    if (!req) {
        complain(sLogFile_, "Reply for unknown request " + idText(id) + " received");
        return false;
    }
    req->setRes(ResultType::kReply, in);
    if (iLogLevel_ >= kLogDebug && in->isComplete())
        logMsg("D " + connTag(ConnId) + " Reply '" + req->Operation() + "' received");
    return true;
}

void cOrbImpl::onCancelRequest(int32_t ConnId, cOrbStream& in) {
    const int32_t id = in.readUlong();
    const std::shared_ptr<cOrbRequest> req = ConnReqFind(ConnId, id, true);
    if (req) req->setRes(ResultType::kCancelRequest, nullptr);
    else complain(sLogFile_, "CancelRequest for unknown request " + idText(id) + " received");
}

void cOrbImpl::onLocateRequest(int32_t ConnId, cOrbStream& in) {
    auto out = std::make_shared<cOrbStream>();
    replyLocateRequest(in, *out);
    connSend(ConnId, static_cast<uint8_t>(GiopMsg::LocateReply), std::move(out));
}

bool cOrbImpl::onLocateReply(int32_t ConnId, const std::shared_ptr<cOrbStream>& in) {
    const std::shared_ptr<cOrbRequest> req =
        ConnReqFind(ConnId, giop::peekRequestId(*in, GiopMsg::LocateReply), true);
    // Late, like a Reply after its wait timed out: no reason to fail the others.
    if (!req) {
        complain(sLogFile_, "Unknown LocateReply received");
        return false;
    }
    req->setRes(ResultType::kLocateReply, in);
    return true;
}

void cOrbImpl::onFragment(int32_t ConnId, const std::shared_ptr<cOrbStream>& in) {
    if (in->getGIOPVersion() < cOrbStream::kGIOP_1_2) {
        // Before GIOP 1.2 a fragment names no request to join.
        noteLine(*this, sLogFile_,
                 "E Unsupported GIOP " + mZembra::giopVersionStr(in->getGIOPVersion()) + " fragment message received");
        ConnClose(ConnId, ResultType::kOldFragment);
        return;
    }
    const int32_t id = in->readUlong();
    const std::shared_ptr<cOrbRequest> req = ConnReqFind(ConnId, id, in->isComplete());
    if (!req) {
        complain(sLogFile_, "Fragment for unknown request " + idText(id) + " received");
        return;
    }
    if (!req->addReqstFragment(in)) return;
    const std::string what = req->isIncoming() ? "Request" : "Reply";
    if (iLogLevel_ >= kLogDebug)
        logMsg("D " + connTag(ConnId) + " Fragmented " + what + " '" + req->Operation() + "' received");
    if (req->isIncoming()) connServeOrDefer(ConnId, req);
}

void cOrbImpl::connServe(int32_t ConnId, const std::shared_ptr<cOrbRequest>& req) {
    // Called inside ConnRecvMsg, whose label a failure gets; the request and its reply are done
    // with here either way.
    std::shared_ptr<cOrbStream> reply;
    const ScopeGuard done([&] {
        if (reply) reply->destroy();
        req->delete_();
    });
    ConnEntry& e = conn(ConnId);
    const std::shared_ptr<cOrbSocket> socket = e.oSocket;
    const uint32_t incarnation = e.incarnation;
    {
        // Counted as being served, so that neither the idle test nor the shutdown drain closes the
        // connection under it. Only the socket it was counted on is uncounted: a slot closed and
        // given to another connection meanwhile keeps its own count (slots keep their addresses).
        ++e.lExecuting;
        const ScopeGuard serving([&] {
            if (e.incarnation == incarnation && e.lExecuting > 0) --e.lExecuting;
        });
        reply = req->replyRequest();
    }
    if (!reply) return;
    // The servant may have run nested passes that closed the connection, and the slot may serve
    // another client by now: the reply must not reach that one.
    if (e.incarnation != incarnation || e.oSocket != socket) {
        if (iLogLevel_ >= kLogWarn)
            logMsg("W " + connTag(ConnId) + " Reply to '" + req->Operation() + "' dropped: its connection was closed");
        return;
    }
    connSend(ConnId, static_cast<uint8_t>(GiopMsg::Reply), std::exchange(reply, nullptr));
}

void cOrbImpl::connServeOrDefer(int32_t ConnId, const std::shared_ptr<cOrbRequest>& req) {
    ConnEntry& e = conn(ConnId);
    if (!e.oDeferred && (lWorkDepth_ <= kMaxServingDepth || e.lExecuting == 0)) {
        connServe(ConnId, req);
        return;
    }
    req->NextRequest(nullptr);
    if (e.oDeferredLast) e.oDeferredLast->NextRequest(req);
    else e.oDeferred = req;
    e.oDeferredLast = req;
    ++e.lDeferredCnt;
    noteSlot(ConnId);
}

bool cOrbImpl::connServeDeferred(int32_t ConnId) {
    ConnEntry& e = conn(ConnId);
    const std::shared_ptr<cOrbRequest> req = std::move(e.oDeferred);
    if (!req) return false;
    e.oDeferred = req->NextRequest();
    req->NextRequest(nullptr);
    if (!e.oDeferred) e.oDeferredLast.reset();
    --e.lDeferredCnt;
    connServe(ConnId, req);
    return true;
}

// --- Reply wait ---

platform::Variant cOrbImpl::ConnReqWait(int32_t lOCId, const std::shared_ptr<cOrbRequest>& oReqOut) {
    cOrbRequest& req = platform::deref(oReqOut);
    // Linked once: a request in the list twice would chain to itself.
    connUnlink(lOCId, req);
    {
        ConnEntry& e = conn(lOCId);
        req.NextRequest(e.oReqList);
        e.oReqList = oReqOut;
    }
    labeled(
        "ConnReqWait",
        [&] {
            // A nested pass may deliver the result, also while other requests keep the list busy.
            while (!req.isRes()) {
                const uint32_t now = platform::tickCount();
                ConnEntry& e = conn(lOCId);
                if (!e.oSocket || !e.oSocket->isOpen()) {
                    // Closed meanwhile, or a failed send closed its socket.
                    if (e.oSocket) ConnClose(lOCId, ResultType::kConnLost);
                    if (!req.isRes()) req.setRes(ResultType::kConnLost, nullptr);
                    connUnlink(lOCId, req);
                    return;
                }
                // A reply not yet begun is waited for in its receive, one system call when it
                // comes in time. One that has arrived in part is looked at also while nothing more
                // comes, so that it fails once it is overdue.
                bool readable = false;
                if (!e.oPending) {
                    const uint32_t incarnation = e.incarnation;
                    readable = ConnRecvMsg(lOCId, kReplyPollMs);
                    if (readable && e.incarnation == incarnation) e.lLastTick = now;
                } else {
                    readable = e.oSocket->recvWait(kReplyPollMs);
                    if (readable) e.lLastTick = now;
                    ConnRecvMsg(lOCId);
                }
                if (req.isRes()) return;
                if (mZembra::tickCountDiff(conn(lOCId).lLastTick, now) > lRelativeRoundtripTimeout_) {
                    req.setRes(ResultType::kReplyTimeout, nullptr);
                    connUnlink(lOCId, req);
                    mZembra::raiseSys(SysEx::TIMEOUT, 0, CompletedMAYBE,
                                      "ReplyEndTime " + std::to_string(lRelativeRoundtripTimeout_) + "ms");
                }
                // While the reply keeps arriving the nested pass does not wait: a large reply comes
                // in slices, and each would otherwise cost a whole nested wait.
                performWork(readable ? 0 : kNestedPassMs);
                if (!conn(lOCId).oReqList) return;
            }
            // Whoever delivered the result has unlinked it, unless it was there before the wait.
            connUnlink(lOCId, req);
        },
        [&] {
            // The error being handled is still the current one here.
            const std::string text = "I " + platform::currentError().Description;
            if (!req.isRes()) req.setRes(ResultType::kConnLost, nullptr);
            connUnlink(lOCId, req);
            if (iLogLevel_ >= kLogInfo) logMsg(text);
        });
    return {};
}

}  // namespace zembra
