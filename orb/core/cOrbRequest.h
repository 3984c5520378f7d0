#pragma once
// One GIOP request, seen from either end. An incoming request reads its header, names the servant
// found for its object key and builds the reply; an outgoing request carries the message a client
// fills and, once invoked, the reply. While pending it sits in its connection's list, chained
// through NextRequest, and receives its result through setRes.
//
// Sources by concern: cOrbRequest.cpp (life cycle, results, serving), cOrbRequestHeaders.cpp
// (Request header reading); the Reply header is written in GiopHeaders.cpp.

#include <cstdint>
#include <memory>
#include <string>

#include "orb/platform/AutomationObject.h"
#include "orb/transport/GiopMessageType.h"

namespace zembra {

class cOrbImpl;
class cOrbObjRef;
class cOrbSkeleton;
class cOrbStream;

// Result types of a request: the GIOP message type that answered it, or an ORB code.
namespace ResultType {
inline constexpr int16_t kNoResult = -1;        // invoked, waiting
inline constexpr int16_t kNeverInvoked = 0;
inline constexpr int16_t kReply = 1;
inline constexpr int16_t kCancelRequest = 2;
inline constexpr int16_t kLocateReply = 4;
inline constexpr int16_t kCloseConnection = 5;
inline constexpr int16_t kMessageError = 6;
inline constexpr int16_t kConnReleased = 1005;  // last claim given up
inline constexpr int16_t kMsgErrorSent = 1006;  // after a malformed message
inline constexpr int16_t kOldFragment = 1007;   // Fragment under GIOP 1.0 or 1.1
inline constexpr int16_t kConnLost = 1090;
inline constexpr int16_t kReplyTimeout = 1100;
using ::zembra::kNothingReceived;  // the peer closed
}  // namespace ResultType

class cOrbRequest : public platform::AutomationObject {
public:
    std::string_view className() const override { return "cOrbRequest"; }

    // --- Members in type-library order ---

    std::shared_ptr<cOrbRequest> NextRequest() const { return NextRequest_; }
    void NextRequest(const std::shared_ptr<cOrbRequest>& value) { NextRequest_ = value; }
    // True when the message is complete and its header has been read.
    bool initInRequest(const std::shared_ptr<cOrbImpl>& Orb, int32_t ReqId,
                       const std::shared_ptr<cOrbStream>& ReqsStream);
    // Serves the request; the Reply message to send, or null.
    std::shared_ptr<cOrbStream> replyRequest();
    void initOutRequest(const std::shared_ptr<cOrbImpl>& Orb, const std::shared_ptr<cOrbObjRef>& ObjRef,
                        const std::string& Operation, bool ResponseExpected, int32_t ReqId,
                        const std::shared_ptr<cOrbStream>& InArg);
    bool isInitialized() const { return iReqState_ != kReqNone; }
    bool isIncoming() const { return iReqState_ == kReqIncoming; }
    bool isOutgoing() const { return iReqState_ == kReqOutgoing; }
    void delete_();
    std::shared_ptr<cOrbObjRef> getTarget() const { return oObjRef_; }
    std::string Operation() const { return sOperation_; }
    bool ResponseExpected() const { return bResponseExpected_; }
    uint8_t ResponseFlags() const { return byResponseFlags_; }
    int32_t ReqId() const { return lReqId_; }
    // The request message; on an outgoing request the first read records ReqstBodyPos.
    std::shared_ptr<cOrbStream> InArg();
    int32_t ReqstBodyPos() const { return lReqstBodyPos_; }
    // Sends and waits; true when a USER_EXCEPTION reply arrived (for a LocateRequest: a forward).
    bool invokeReqst(bool HasUserExceptions);
    void setRes(int16_t msgType, const std::shared_ptr<cOrbStream>& oIn);
    bool isRes() const;
    int16_t getResType() const { return iResType_; }
    // The reply stream, or the failure that took its place.
    std::shared_ptr<cOrbStream> OutRes();

    // --- For the dispatcher ---

    // Appends a GIOP 1.2 Fragment message; true once the message is whole.
    bool addReqstFragment(const std::shared_ptr<cOrbStream>& oIn);
    // The escaped object key of an incoming request.
    const std::string& objKey() const { return sObjKey_; }

    // --- For the object reference ---

    // The reply stream as handed over, null when none: a reissued request's result goes to the
    // request the client invoked.
    std::shared_ptr<cOrbStream> replyStream() const { return oOutRes_; }

private:
    // Tests put requests into a state without the connection that would bring it.
    friend struct CoreTestAccess;

    void readReqstHead(cOrbStream& oIn);
    void readReqstServiceContext(cOrbStream& oIn);
    // --- Serving ---
    // A new Reply message in InArg's GIOP version with its header; statusPos gets the offset of
    // the status word.
    std::shared_ptr<cOrbStream> makeReply(int32_t ReplyStatus, int32_t& statusPos);
    // Answers the operation into reply; returns the reply status. Raises what the servant raised.
    int32_t serve(cOrbStream& in, cOrbStream& reply);

    std::shared_ptr<cOrbRequest> NextRequest_;
    // States, the value of iReqState_.
    static constexpr int16_t kReqNone = 0;  // not initialised, or done with
    static constexpr int16_t kReqIncoming = 1;
    static constexpr int16_t kReqOutgoing = 2;
    int16_t iReqState_ = kReqNone;
    std::shared_ptr<cOrbImpl> oOrb_;
    int16_t iLogLevel_ = 0;
    std::shared_ptr<cOrbSkeleton> oSkeleton_;
    std::string sObjKey_;
    std::shared_ptr<cOrbObjRef> oObjRef_;
    std::string sOperation_;
    int32_t lReqId_ = 0;
    bool bResponseExpected_ = false;
    uint8_t byResponseFlags_ = 0;
    std::shared_ptr<cOrbStream> oInArg_;
    int32_t lReqstBodyPos_ = -1;
    std::shared_ptr<cOrbStream> oOutRes_;
    int16_t iResType_ = ResultType::kNeverInvoked;
};

}  // namespace zembra
