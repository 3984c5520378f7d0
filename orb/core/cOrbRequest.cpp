// A request's life cycle, its results, and the serving of an incoming request: the built-in
// operations, the servant's execute, and the reply the response flags ask for.

#include "orb/core/cOrbRequest.h"

#include <cstdint>
#include <optional>
#include <string>

#include "orb/core/GiopHeaders.h"
#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbSkeleton.h"
#include "orb/foundation/Handler.h"
#include "orb/foundation/cOrbException.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/RecyclingAllocator.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {
namespace {

constexpr int32_t kReplyRoom = 1024;

[[noreturn]] void raiseInitialized() { mZembra::raiseSys(SysEx::BAD_INV_ORDER, 1, CompletedNO); }

// What a step of the servant's left instead of completing: the error, or the user exception it
// raised (taken from the pending slot).
struct ServantFailure {
    platform::ErrorRecord error;
    std::shared_ptr<cOrbException> userEx;
};

// Runs a step of the servant's. A failure becomes the request's answer, not the dispatcher's
// error: it is logged under the label (unless it is a user exception the reply will carry) and
// handed back with the current error cleared.
template <class Body>
std::optional<ServantFailure> servantStep(cOrbImpl& orb, bool takeUserEx, Body&& body) {
    try {
        body();
        return std::nullopt;
    } catch (...) {
        mZembra::adoptCaughtError();
    }
    ServantFailure failure{platform::currentError(), nullptr};
    if (takeUserEx && mZembra::isCorbaUserError()) failure.userEx = mZembra::takeUserException();
    if (!failure.userEx) {
        platform::currentError() = failure.error;
        orb.logErr("replyRequest");
    }
    platform::clearCurrentError();
    return failure;
}

}  // namespace

// --- Incoming ---

bool cOrbRequest::initInRequest(const std::shared_ptr<cOrbImpl>& Orb, int32_t ReqId,
                                const std::shared_ptr<cOrbStream>& ReqsStream) {
    bool bound = false;
    return labeled(
        "initInRequest",
        [&] {
            if (iReqState_ != kReqNone) raiseInitialized();
            bound = true;
            oOrb_ = Orb;
            iLogLevel_ = platform::deref(Orb).getLogLevel();
            lReqId_ = ReqId;
            iReqState_ = kReqIncoming;
            oInArg_ = ReqsStream;
            lReqstBodyPos_ = -1;
            // The rest of a fragmented message comes through addReqstFragment.
            if (!platform::deref(ReqsStream).isComplete()) return false;
            readReqstHead(*oInArg_);
            return true;
        },
        [&] {
            if (bound) oOrb_.reset();
        });
}

std::shared_ptr<cOrbStream> cOrbRequest::makeReply(int32_t ReplyStatus, int32_t& statusPos) {
    auto reply = platform::makeRecycled<cOrbStream>();
    reply->initStream(oOrb_, platform::deref(oInArg_).getGIOPVersion(), kReplyRoom);
    reply->writeGIOPHead();
    statusPos = giop::writeReplyHeader(*reply, lReqId_, ReplyStatus);
    return reply;
}

int32_t cOrbRequest::serve(cOrbStream& in, cOrbStream& reply) {
    const std::shared_ptr<cOrbSkeleton> servant = oSkeleton_;
    if (!servant) {
        if (sOperation_ == "_non_existent") {
            reply.writeBoolean(true);
            return giop::kNoException;
        }
        mZembra::raiseSys(SysEx::OBJECT_NOT_EXIST, 1, CompletedNO,
                          "Object key '" + sObjKey_ + "' not found to execute '" + sOperation_ + "()'");
    }
    if (sOperation_ == "_is_a") {
        const std::string asked = in.readString();
        bool match = false;
        // The id equal to the one asked is found before the "" that ends the list, so "" matches.
        for (int32_t item = 0; item <= INT16_MAX; ++item) {
            const std::string id = servant->TypeId(static_cast<int16_t>(item));
            match = id == asked;
            if (match || id.empty()) break;
        }
        reply.writeBoolean(match);
        return giop::kNoException;
    }
    if (sOperation_ == "_non_existent") {
        reply.writeBoolean(false);
        return giop::kNoException;
    }
    return servant->execute(sOperation_, in, reply);
}

std::shared_ptr<cOrbStream> cOrbRequest::replyRequest() {
    return labeled("replyRequest", [&]() -> std::shared_ptr<cOrbStream> {
        cOrbImpl& orb = platform::deref(oOrb_);
        cOrbStream& in = platform::deref(oInArg_);
        // The same-process short cut hands over its own outgoing request, header unread.
        if (isOutgoing()) readReqstHead(in);

        int32_t statusPos = 0;
        std::shared_ptr<cOrbStream> reply = makeReply(giop::kNoException, statusPos);
        int32_t status = giop::kNoException;
        std::optional<ServantFailure> failure = servantStep(orb, true, [&] { status = serve(in, *reply); });

        if (byResponseFlags_ == giop::kFlagsFullReply) {
            if (failure && failure->userEx) {
                reply->destroy();
                reply = makeReply(giop::kUserException, statusPos);
                const std::shared_ptr<cOrbException> userEx = failure->userEx;
                failure = servantStep(orb, false, [&] { userEx->writeMe(*reply); });
                if (!failure) return reply;
            }
            if (failure) {
                reply->destroy();
                reply = makeReply(giop::kSystemException, statusPos);
                platform::currentError() = failure->error;
                mZembra::writeSystemException(*reply);
                platform::clearCurrentError();
                return reply;
            }
            if (status != giop::kNoException) {
                // The servant's body stays as written; only the status word changes.
                const int32_t end = reply->getPos();
                reply->setPos(statusPos);
                reply->writeUlong(status);
                reply->setPos(end);
            }
            return reply;
        }
        reply->destroy();
        if (byResponseFlags_ == giop::kFlagsNoBody) return makeReply(giop::kNoException, statusPos);
        return nullptr;
    });
}

bool cOrbRequest::addReqstFragment(const std::shared_ptr<cOrbStream>& oIn) {
    if (!isIncoming()) return platform::deref(oOutRes_).addFragment(oIn);
    cOrbStream& message = platform::deref(oInArg_);
    // A fragment after the last one adds octets but must not read the header a second time.
    const bool wasComplete = message.isComplete();
    const bool complete = message.addFragment(oIn);
    if (complete && !wasComplete) readReqstHead(message);
    return complete;
}

// --- Outgoing ---

void cOrbRequest::initOutRequest(const std::shared_ptr<cOrbImpl>& Orb, const std::shared_ptr<cOrbObjRef>& ObjRef,
                                 const std::string& Operation, bool ResponseExpected, int32_t ReqId,
                                 const std::shared_ptr<cOrbStream>& InArg) {
    bool bound = false;
    labeled(
        "initOutRequest",
        [&] {
            if (iReqState_ != kReqNone) raiseInitialized();
            bound = true;
            oOrb_ = Orb;
            iLogLevel_ = platform::deref(Orb).getLogLevel();
            sOperation_ = Operation;
            bResponseExpected_ = ResponseExpected;
            byResponseFlags_ = ResponseExpected ? giop::kFlagsFullReply : giop::kFlagsNone;
            lReqId_ = ReqId;
            oObjRef_ = ObjRef;
            lReqstBodyPos_ = -1;
            oInArg_ = InArg;
            iReqState_ = kReqOutgoing;
        },
        [&] {
            if (bound) oObjRef_.reset();
        });
}

std::shared_ptr<cOrbStream> cOrbRequest::InArg() {
    // The client reads InArg first after the header is written: the arguments start here.
    if (isOutgoing() && lReqstBodyPos_ == -1 && oInArg_) lReqstBodyPos_ = oInArg_->getPos();
    return oInArg_;
}

bool cOrbRequest::invokeReqst(bool HasUserExceptions) {
    iResType_ = ResultType::kNoResult;
    oOutRes_.reset();
    cOrbObjRef& target = platform::deref(oObjRef_);
    const std::shared_ptr<cOrbRequest> self = selfAs(this);
    const bool answered = sOperation_.empty() ? target.invokeLocateReqst(self) : target.invokeReqst(self);
    if (answered && !HasUserExceptions) {
        const std::string id = platform::deref(OutRes()).readString();
        mZembra::raiseSys(SysEx::UNKNOWN, 0, CompletedMAYBE, "Unknown USER_EXCEPTION [" + id + "] received");
    }
    // The target is the caller's reference: dropped here, never released.
    oObjRef_.reset();
    iReqState_ = kReqNone;
    return answered;
}

// --- Either ---

void cOrbRequest::delete_() {
    if (iReqState_ == kReqNone) return;
    for (std::shared_ptr<cOrbStream>* stream : {&oInArg_, &oOutRes_}) {
        if (*stream) (*stream)->destroy();
        stream->reset();
    }
    // The target belongs to the caller, who may still use it after a failed request.
    oObjRef_.reset();
    oOrb_.reset();
    iReqState_ = kReqNone;
}

// --- Results ---

void cOrbRequest::setRes(int16_t msgType, const std::shared_ptr<cOrbStream>& oIn) {
    iResType_ = msgType;
    oOutRes_ = oIn;
}

bool cOrbRequest::isRes() const {
    if (iResType_ < 0) return false;
    // A reply still waiting for its fragments is no result yet.
    return !oOutRes_ || oOutRes_->isComplete();
}

std::shared_ptr<cOrbStream> cOrbRequest::OutRes() {
    if (oOutRes_) return oOutRes_;
    switch (iResType_) {
        case ResultType::kCloseConnection:
            mZembra::raiseSys(SysEx::COMM_FAILURE, 1, CompletedMAYBE, "CloseConnection received");
        case ResultType::kMessageError:
            mZembra::raiseSys(SysEx::COMM_FAILURE, 1, CompletedMAYBE, "MessageError received");
        case ResultType::kMsgErrorSent:
            mZembra::raiseSys(SysEx::MARSHAL, 0, CompletedMAYBE, "MsgErr");
        case ResultType::kOldFragment:
            mZembra::raiseSys(SysEx::COMM_FAILURE, 0, CompletedMAYBE, "Unsupported GIOP fragment message");
        case ResultType::kReplyTimeout:
            mZembra::raiseSys(SysEx::TIMEOUT, 0, CompletedMAYBE, "ReplyEndTime");
        default:
            mZembra::raiseSys(SysEx::COMM_FAILURE, 1, CompletedMAYBE, "No Results");
    }
}

}  // namespace zembra
