// Carrying a request: sending it over the bound connection or handing it to this ORB's own
// server side, waiting for the reply with one resend on a reused connection that the peer had
// closed, decoding Reply and LocateReply headers, reissuing at forwards, and the queries built
// on requests.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "orb/core/GiopHeaders.h"
#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/Handler.h"
#include "orb/foundation/LogLevels.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/WsaError.h"
#include "orb/transport/GiopMessageType.h"
#include "orb/transport/cOrbSocket.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {
namespace {

constexpr int16_t kForwardLimit = 20;
constexpr uint8_t kRequestMsg = static_cast<uint8_t>(GiopMsg::Request);
constexpr uint8_t kLocateRequestMsg = static_cast<uint8_t>(GiopMsg::LocateRequest);

// The send's failures when the peer has aborted or closed the connection: "Connection has been
// aborted", "Connection has been closed".
constexpr std::string_view kPeerGone = "Connection has been ";
// The receive's failure when the server has closed the connection.
constexpr int32_t kClosedByServer = mZembra::kLibraryBits | platform::wsaShutdown;

// Where a reply came from, for the details of the exceptions it carries: "host:port", or nothing
// for a target in this process.
std::string peerOf(const std::shared_ptr<cOrbSocket>& socket) {
    return socket ? socket->socketHost() + ":" + socket->socketPort() : std::string();
}

std::string idMismatch(int32_t got, int32_t sent) {
    return "Unexpected RequestId: " + std::to_string(got) + " <> " + std::to_string(sent);
}

void destroyInArg(cOrbRequest& request) {
    if (const std::shared_ptr<cOrbStream> in = request.InArg()) in->destroy();
}

// Wide characters and strings are laid out one way before GIOP 1.2 and another from it on.
bool sameWideForm(int16_t a, int16_t b) { return (a >= cOrbStream::kGIOP_1_2) == (b >= cOrbStream::kGIOP_1_2); }

}  // namespace

// --- Sending ---

std::shared_ptr<cOrbSocket> cOrbObjRef::sendReqst(const std::shared_ptr<cOrbRequest>& Request, uint8_t msgType,
                                                  bool& bOpened) {
    return labeled("sendReqst", [&]() -> std::shared_ptr<cOrbSocket> {
        cOrbRequest& request = platform::deref(Request);
        // Read before anything moves the stream: marks where the arguments start, should the
        // client never have asked for them.
        cOrbStream& in = platform::deref(request.InArg());
        bool sameProcess = false;
        std::shared_ptr<cOrbSocket> socket = getProfileConn(bOpened, sameProcess);
        // A connection the binding of this request opened is no reused one.
        bOpened = bOpened || bConnFresh_;
        bConnFresh_ = false;
        if (sameProcess) {
            colocationMsg(Request, msgType);
            return nullptr;
        }
        if (auto failure = failureOf([&] { platform::deref(oOrb_).ConnSendRequest(iConnOCId_, msgType, Request); })) {
            // The peer has gone: the claim goes with it, so the next request connects anew.
            if (mZembra::currentErrorHas(mZembra::sysExNumber(ITF_E_TRANSIENT_NO, CompletedNO), kPeerGone))
                giveUpClaim("cOrbObjRef.sendReqst");
            platform::raise(*failure);
        }
        platform::deref(oOrb_).ConnNoteSent(iConnOCId_, in.getGIOPVersion());
        return socket;
    });
}

void cOrbObjRef::colocationMsg(const std::shared_ptr<cOrbRequest>& Request, uint8_t msgType) {
    labeled("colocationMsg", [&] {
        cOrbRequest& request = platform::deref(Request);
        cOrbStream& in = platform::deref(request.InArg());
        in.sendGIOPToReadAgain();
        if (msgType == kRequestMsg) {
            if (std::shared_ptr<cOrbStream> reply = request.replyRequest()) {
                reply->sendGIOPToReadAgain();
                request.setRes(ResultType::kReply, reply);
            }
            return;
        }
        auto reply = std::make_shared<cOrbStream>();
        platform::deref(oOrb_).replyLocateRequest(in, *reply);
        reply->sendGIOPToReadAgain();
        request.setRes(ResultType::kLocateReply, reply);
    });
}

// --- Waiting ---

bool cOrbObjRef::recvReply(const std::shared_ptr<cOrbRequest>& Request, bool bRetry) {
    return labeled("recvReply", [&] {
        cOrbRequest& request = platform::deref(Request);
        if (request.isRes()) return true;
        if (auto failure = failureOf([&] { platform::deref(oOrb_).ConnReqWait(iConnOCId_, Request); })) {
            if (!bRetry || failure->Number != kClosedByServer) platform::raise(*failure);
            platform::clearCurrentError();
            giveUpClaim("cOrbObjRef.recvReply");
            return false;
        }
        // The peer closed the reused connection before any reply came: with a CloseConnection, or
        // (the form an orderly close takes on Linux) by ending the stream before any octet.
        const int16_t result = request.getResType();
        if (bRetry && (result == ResultType::kCloseConnection || result == ResultType::kNothingReceived)) {
            request.setRes(ResultType::kNoResult, nullptr);
            return false;
        }
        return true;
    });
}

std::shared_ptr<cOrbSocket> cOrbObjRef::sendAndWait(const std::shared_ptr<cOrbRequest>& Request, uint8_t msgType,
                                                    bool awaitReply) {
    cOrbRequest& request = platform::deref(Request);
    // A resend goes out on a connection claimed or opened for it, so it is the last.
    for (bool resent = false;; resent = true) {
        // Each send waits for its own reply, not for what the last one left.
        request.setRes(ResultType::kNoResult, nullptr);
        bool opened = true;
        std::shared_ptr<cOrbSocket> socket = sendReqst(Request, msgType, opened);
        if (!awaitReply || recvReply(Request, !opened && !resent)) return socket;
    }
}

// --- Invocation ---

bool cOrbObjRef::invokeReqst(const std::shared_ptr<cOrbRequest>& Request) {
    cOrbRequest& invoked = platform::deref(Request);
    // The request on the wire: the invoked one, or the one that carries it to a forward.
    std::shared_ptr<cOrbRequest> current = Request;
    auto cleanup = [&] {
        cOrbImpl& orb = platform::deref(oOrb_);
        logAndGoOnQuietly(orb.getLogFile(), "cOrbObjRef.invokeReqst", [&] {
            if (iLogLevel_ >= kLogInfo) orb.logMsg("I " + platform::currentError().Description);
        });
        for (cOrbRequest* r : {&invoked, current.get()})
            logAndGoOnQuietly(orb.getLogFile(), "cOrbObjRef.invokeReqst", [&] { destroyInArg(*r); });
    };
    return labeled(
        "invokeReqst",
        [&] {
            for (int32_t reissues = 0;; ++reissues) {
                const std::shared_ptr<cOrbObjRef> sender = ObjRefFw();
                const std::shared_ptr<cOrbSocket> socket =
                    sender->sendAndWait(current, kRequestMsg, current->ResponseFlags() != giop::kFlagsNone);
                if (current->ResponseFlags() == giop::kFlagsNone) return false;

                cOrbStream& reply = platform::deref(current->OutRes());
                reply.useCodeSetsOf(platform::deref(current->InArg()));
                const auto [reqId, status] = giop::readReplyHeader(reply);
                if (reqId != current->ReqId())
                    mZembra::raiseOrbErr(mZembra::kErrCheck, idMismatch(reqId, current->ReqId()), {});

                bool userException = false;
                switch (status) {
                    case giop::kNoException:
                        break;
                    case giop::kUserException:
                        userException = true;
                        break;
                    case giop::kSystemException: {
                        const std::string peer = peerOf(socket);
                        mZembra::readRaiseSystemEx(reply, (peer.empty() ? "Received" : "Received from " + peer) +
                                                              ", ReqId= " + std::to_string(reqId));
                    }
                    case giop::kLocationForward:
                    case giop::kLocationForwardPerm: {
                        // Bounded per reference and per invocation: a forward that fails to bind
                        // sets the reference's counter back, the invocation's never.
                        if (iFwCnt_ > kForwardLimit || reissues > kForwardLimit)
                            mZembra::raiseSys(SysEx::IMP_LIMIT, 99, CompletedNO, "LOCATION_FORWARD_LIMIT");
                        ++iFwCnt_;
                        const std::shared_ptr<cOrbObject> forward = reply.readObject();
                        labeled("bindProfileFw", [&] { adoptForward(forward); });
                        std::shared_ptr<cOrbRequest> next = reissue(*current);
                        if (current != Request) destroyInArg(*current);
                        current = std::move(next);
                        continue;
                    }
                    default:
                        mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedMAYBE,
                                          "Unknown repStatus: " + std::to_string(status));
                }
                if (current != Request) {
                    // The client reads the final reply from the request it invoked.
                    invoked.setRes(current->getResType(), current->replyStream());
                    destroyInArg(*current);
                }
                destroyInArg(invoked);
                return userException;
            }
        },
        cleanup);
}

std::shared_ptr<cOrbRequest> cOrbObjRef::reissue(cOrbRequest& from) {
    cOrbStream& in = platform::deref(from.InArg());
    const int32_t bodyPos = from.ReqstBodyPos();
    in.setPos(bodyPos);
    const int32_t length = in.Available();
    const BodyForm keep{bodyPos % 8, in.getTCSC()};
    std::shared_ptr<cOrbRequest> next =
        makeRequest(from.Operation(), from.ResponseFlags() == giop::kFlagsNone, length > 0 ? &keep : nullptr);
    const std::shared_ptr<cOrbStream> out = next->InArg();
    if (length == 0) return next;
    // Copied octets mean what they meant only where they sit as they were aligned and wide
    // characters take the same form.
    const int16_t was = in.getGIOPVersion();
    const int16_t now = out->getGIOPVersion();
    std::string why;
    if (!sameWideForm(was, now))
        why = "its arguments were written for GIOP " + mZembra::giopVersionStr(was) + ", the forward speaks GIOP " +
              mZembra::giopVersionStr(now);
    else if (out->getPos() % 8 != keep.offsetMod8)
        why = "its arguments cannot keep their alignment behind the forward's header";
    if (!why.empty()) {
        out->destroy();
        mZembra::raiseSys(SysEx::MARSHAL, 0, CompletedNO, "Cannot reissue '" + from.Operation() + "' at the forward: " + why);
    }
    out->writeStream(from.InArg(), length);
    return next;
}

bool cOrbObjRef::invokeLocateReqst(const std::shared_ptr<cOrbRequest>& Request) {
    cOrbRequest& request = platform::deref(Request);
    auto cleanup = [&] {
        cOrbImpl& orb = platform::deref(oOrb_);
        logAndGoOnQuietly(orb.getLogFile(), "cOrbObjRef.invokeLocateReqst", [&] {
            if (iLogLevel_ >= kLogInfo) orb.logMsg("I " + platform::currentError().Description);
        });
        logAndGoOnQuietly(orb.getLogFile(), "cOrbObjRef.invokeLocateReqst", [&] { destroyInArg(request); });
    };
    return labeled(
        "invokeLocateReqst",
        [&] {
            const std::shared_ptr<cOrbSocket> socket = ObjRefFw()->sendAndWait(Request, kLocateRequestMsg, true);
            cOrbStream& reply = platform::deref(request.OutRes());
            const auto [reqId, status] = giop::readLocateReplyHeader(reply);
            if (reqId != request.ReqId())
                mZembra::raiseSys(SysEx::COMM_FAILURE, 1, CompletedNO, idMismatch(reqId, request.ReqId()));
            const std::string peer = peerOf(socket);
            bool forwarded = false;
            switch (status) {
                case giop::kUnknownObject:
                    mZembra::raiseSys(SysEx::OBJECT_NOT_EXIST, 1, CompletedNO,
                                      peer.empty() ? "UNKNOWN_OBJECT" : "UNKNOWN_OBJECT at " + peer);
                case giop::kObjectHere:
                    break;
                case giop::kObjectForward:
                case giop::kObjectForwardPerm:
                    // The IOR stays in the reply for the binding.
                    forwarded = true;
                    break;
                case giop::kLocSystemException:
                    mZembra::readRaiseSystemEx(reply, (peer.empty() ? "" : "Received from " + peer + ", ") +
                                                          "ReqId= " + std::to_string(reqId));
                default:
                    mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, "Unknown locStatus: " + std::to_string(status));
            }
            destroyInArg(request);
            return forwarded;
        },
        cleanup);
}

// --- Queries ---

bool cOrbObjRef::isA(const std::string& sRepId) {
    return labeled("isA", [&] {
        if (sTypeId_ == sRepId) return true;
        const std::shared_ptr<cOrbRequest> request = Request("_is_a", false);
        platform::deref(request->InArg()).writeString(sRepId);
        request->invokeReqst(false);
        return platform::deref(request->OutRes()).readBoolean();
    });
}

void cOrbObjRef::narrow(const std::string& RepId, bool Check, bool isLocal) {
    if (Check && !isA(RepId))
        mZembra::raiseSys(SysEx::UNKNOWN, 0, CompletedNO,
                          "Cannot narrow " + (sTypeId_.empty() ? std::string("Object") : "[" + sTypeId_ + "]") +
                              " to [" + RepId + "]");
    if (!sTypeId_.empty()) return;
    sTypeId_ = RepId;
    bIsLocal_ = isLocal;
}

bool cOrbObjRef::nonExistent() {
    bool answer = false;
    const std::optional<platform::ErrorRecord> failure = failureOf([&] {
        const std::shared_ptr<cOrbRequest> request = Request("_non_existent", false);
        request->invokeReqst(false);
        answer = platform::deref(request->OutRes()).readBoolean();
    });
    if (!failure) return answer;
    // A server that no longer knows the object has answered the question.
    if (failure->Number == mZembra::sysExNumber(ITF_E_OBJECT_NOT_EXIST_NO, CompletedNO) &&
        mZembra::isCorbaSystemError()) {
        platform::clearCurrentError();
        return true;
    }
    mZembra::reraiseErr("nonExistent");
}

}  // namespace zembra
