// The object adapter: servants connected under their escaped object keys, each given a reference
// for the ORB's first listen point; the target of incoming Requests and LocateRequests resolved
// to a servant; LocateRequests answered from the servants alone.

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "orb/core/GiopHeaders.h"
#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbSkeleton.h"
#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/TickClock.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {
namespace {

constexpr int32_t kLocateReplyRoom = 1024;
constexpr int32_t kShortKey = 64;

[[noreturn]] void raiseNotConnected() { mZembra::raiseSys(SysEx::INV_OBJREF, 1, CompletedNO); }

}  // namespace

void cOrbImpl::connect(const std::shared_ptr<cOrbSkeleton>& newImpl, const std::string& sKey) {
    labeled("Orb.connect", [&] {
        if (iState_ == OrbState::ORB_STATE_DESTROYED) mZembra::raiseSys(SysEx::OBJECT_NOT_EXIST, 1, CompletedNO);
        cOrbSkeleton& servant = platform::deref(newImpl);
        if (!colSkeletons_) colSkeletons_ = std::make_unique<platform::Collection<std::shared_ptr<cOrbSkeleton>>>();
        std::string key;
        if (sKey.empty()) {
            // The count part moves on past keys still taken, so that two connects in the same
            // millisecond, or one after a disconnect, never meet an earlier servant's key.
            const std::string tick = "_" + std::to_string(static_cast<int32_t>(platform::tickCount()));
            for (int64_t n = colSkeletons_->Count(); key.empty() || colSkeletons_->Contains(key); ++n)
                key = std::to_string(n) + tick;
        } else {
            key = mZembra::escapeObjKey(mZembra::unescapeToBytes(sKey));
            // Refused before the servant's reference is touched: it keeps the one it has.
            if (colSkeletons_->Contains(key)) platform::raisePlatform(platform::errDuplicateKey);
        }
        const OAEntry& oa = aOA_.at(0);
        auto ref = std::make_shared<cOrbObjRef>();
        ref->initByURL(selfAs(this),
                       ":" + mZembra::giopVersionStr(oa.iGIOPVersion) + "@" + oa.sHost + ":" + oa.sPort + "/" + key,
                       oa.sPort, servant.TypeId(0), mZembra::getCNCSC(), mZembra::getCNCSW());
        servant.ObjRef(ref);
        colSkeletons_->Add(newImpl, key);
    });
}

void cOrbImpl::disconnect(const std::shared_ptr<cOrbSkeleton>& oldImpl) {
    labeled("Orb.disconnect", [&] {
        cOrbSkeleton& servant = platform::deref(oldImpl);
        const std::shared_ptr<cOrbObjRef> ref = servant.ObjRef();
        if (!ref) raiseNotConnected();
        const std::string key = ref->objectKey();
        // Only the servant itself is disconnected: a reference naming another servant's key
        // (after a connect that failed on a taken key, say) must not remove that one.
        const std::shared_ptr<cOrbSkeleton>* registered = colSkeletons_ ? colSkeletons_->find(key) : nullptr;
        if (registered == nullptr || registered->get() != oldImpl.get()) raiseNotConnected();
        colSkeletons_->Remove(key);
        ref->releaseMe();
        servant.ObjRef(nullptr);
    });
}

std::shared_ptr<cOrbSkeleton> cOrbImpl::readReqObjKey(cOrbStream& oIn, std::string& sObjKey) {
    return labeled("readReqObjKey", [&]() -> std::shared_ptr<cOrbSkeleton> {
        const int16_t disposition =
            giop::layoutOf(oIn.getGIOPVersion()).targetAddress ? oIn.readShort() : giop::kKeyAddr;
        switch (disposition) {
            case giop::kKeyAddr: {
                // A short key is read on the stack: no heap block per request.
                const int32_t at = oIn.getPos();
                const int32_t length = oIn.readUlong();
                std::array<uint8_t, kShortKey> shortKey;
                if (length >= 0 && length <= kShortKey && length <= oIn.Available()) {
                    oIn.readOctets(shortKey, length);
                    sObjKey = mZembra::escapeObjKey(std::span(shortKey.data(), static_cast<size_t>(length)));
                    break;
                }
                oIn.setPos(at);
                std::vector<uint8_t> key;
                oIn.readSeqOctet(key);
                sObjKey = mZembra::escapeObjKey(key);
                break;
            }
            case giop::kProfileAddr:
            case giop::kReferenceAddr: {
                const bool wholeIor = disposition == giop::kReferenceAddr;
                const int32_t profile = wholeIor ? oIn.readUlong() : 0;
                auto ref = std::make_shared<cOrbObjRef>();
                ref->initByIOR(selfAs(this), oIn, !wholeIor);
                if (wholeIor) ref->selectIIOPProfile(profile);
                sObjKey = ref->objectKey();
                break;
            }
            default:
                mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO,
                                  "Unknown AddressingDisposition: " + std::to_string(disposition));
        }
        const std::shared_ptr<cOrbSkeleton>* servant = colSkeletons_ ? colSkeletons_->find(sObjKey) : nullptr;
        return servant != nullptr ? *servant : nullptr;
    });
}

void cOrbImpl::replyLocateRequest(cOrbStream& oIn, cOrbStream& oOut) {
    labeled("replyLocateRequest", [&] {
        const int32_t reqId = oIn.readUlong();
        std::string key;
        const bool here = readReqObjKey(oIn, key) != nullptr;
        oOut.initStream(selfAs(this), oIn.getGIOPVersion(), kLocateReplyRoom);
        oOut.writeGIOPHead();
        giop::writeLocateReplyHeader(oOut, reqId, here ? giop::kObjectHere : giop::kUnknownObject);
    });
}

}  // namespace zembra
