#include "orb/core/cOrbRequest.h"

#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {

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
