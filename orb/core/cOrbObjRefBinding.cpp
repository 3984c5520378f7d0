// Binding a reference before a request goes out: failover across the addresses of the selected
// profile and across the IIOP profiles, LocateRequest probing with the forwards it learns, and
// the making of outgoing requests.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/Handler.h"
#include "orb/foundation/LogLevels.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/RecyclingAllocator.h"
#include "orb/transport/cOrbSocket.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {
namespace {

constexpr int16_t kIIOP_1_2 = 0x102;
// LocateRequests and followed forwards allowed before IMP_LIMIT minor 99.
constexpr int16_t kForwardLimit = 20;

// The first failure of a failover walk, raised once every alternative has failed too.
class FirstFailure {
public:
    // Runs one alternative; true when it completed, else its failure is kept when it is the first.
    template <class Body>
    bool attempt(Body&& body) {
        std::optional<platform::ErrorRecord> failure = failureOf(std::forward<Body>(body));
        if (failure && !first_) first_ = std::move(failure);
        return !failure;
    }
    [[noreturn]] void raise(SysEx fallback, int32_t minor, const char* detail) const {
        if (first_) platform::raise(*first_);
        mZembra::raiseSys(fallback, minor, CompletedNO, detail);
    }

private:
    std::optional<platform::ErrorRecord> first_;
};

}  // namespace

// --- Requests ---

std::shared_ptr<cOrbRequest> cOrbObjRef::Request(const std::string& Operation, bool OneWay) {
    return makeRequest(Operation, OneWay, nullptr);
}

std::shared_ptr<cOrbRequest> cOrbObjRef::makeRequest(const std::string& Operation, bool OneWay,
                                                     const BodyForm* keep) {
    return labeled("request", [&] {
        bindProfileFw(OneWay);
        cOrbImpl& orb = platform::deref(oOrb_);
        auto stream = platform::makeRecycled<cOrbStream>();
        auto request = platform::makeRecycled<cOrbRequest>();
        request->initOutRequest(oOrb_, selfAs(this), Operation, !OneWay, orb.getNextReqId(), stream);
        writeReqstHeadFw(*stream, *request, keep);
        return request;
    });
}

// --- Forwards ---

void cOrbObjRef::adoptForward(const std::shared_ptr<cOrbObject>& forward) {
    // A nil forward names no target: refused before the one there is given up.
    std::shared_ptr<cOrbObjRef> next = forward ? forward->getObjRef() : nullptr;
    platform::deref(next);
    dropForward();
    oObjRefFw_ = std::move(next);
}

void cOrbObjRef::dropForward() {
    if (!oObjRefFw_) return;
    const std::shared_ptr<cOrbObjRef> previous = std::move(oObjRefFw_);
    previous->releaseMe();
}

// --- Binding ---

void cOrbObjRef::bindProfileFw(bool OneWay) {
    labeled("bindProfileFw", [&] {
        cOrbImpl& orb = platform::deref(oOrb_);
        if (oObjRefFw_) {
            if (!failureOf([&] { oObjRefFw_->bindProfile(); })) return;
            // The forward is given up and this reference bound instead.
            platform::clearCurrentError();
            iFwCnt_ = 0;
            dropForward();
        }
        bindProfile();
        if (iFwCnt_ != 0 || iRebindMode_ != 0) return;
        // Two-way requests ask only where the profile may be out of date: IIOP before 1.2, or
        // one made from a URL.
        const bool probe = OneWay ? orb.OnewayRebind() : (iIIOPVersion_ < kIIOP_1_2 || bFromURL_);
        if (!probe) return;
        auto stream = std::make_shared<cOrbStream>();
        for (;;) {
            if (iFwCnt_ > kForwardLimit)
                mZembra::raiseSys(SysEx::IMP_LIMIT, 99, CompletedNO, "LOCATION_FORWARD_LIMIT");
            auto locate = std::make_shared<cOrbRequest>();
            locate->initOutRequest(oOrb_, selfAs(this), "", true, orb.getNextReqId(), stream);
            writeLocateReqstFw(*stream, *locate);
            const bool forwarded = locate->invokeReqst(true);
            ++iFwCnt_;
            if (!forwarded) return;
            adoptForward(platform::deref(locate->OutRes()).readObject());
            oObjRefFw_->bindProfile();
        }
    });
}

void cOrbObjRef::bindProfile() {
    labeled("bindProfile", [&] {
        FirstFailure failure;
        int32_t failedProfile = -1;
        bool opened = true;
        bool sameProcess = false;
        auto connected = [&] { return failure.attempt([&] { getProfileConn(opened, sameProcess); }); };
        if (lSelProf_ >= 0) {
            if (connected()) return;
            failedProfile = lSelProf_;
            // The search below then starts at the first profile again.
            logAndGoOnQuietly(platform::deref(oOrb_).getLogFile(), "cOrbObjRef.bindProfile", [&] { unselectProfile(); });
        }
        if (!selectNextProfile())
            mZembra::raiseSys(SysEx::IMP_LIMIT, 1, CompletedNO, "Unable to use any profile in IOR.");
        do {
            if (lSelProf_ != failedProfile && connected()) return;
        } while (selectNextProfile());
        failure.raise(SysEx::IMP_LIMIT, 1, "Unable to use any profile in IOR.");
    });
}

void cOrbObjRef::giveUpClaim(std::string_view label) {
    if (iConnOCId_ < 0) return;
    const int32_t id = iConnOCId_;
    iConnOCId_ = -1;
    cOrbImpl& orb = platform::deref(oOrb_);
    logAndGoOnQuietly(orb.getLogFile(), label, [&] { orb.ConnOCIdFree(id, false); });
}

std::shared_ptr<cOrbSocket> cOrbObjRef::getProfileConn(bool& bOpened, bool& bSameProcess) {
    return labeled("getProfileConn", [&]() -> std::shared_ptr<cOrbSocket> {
        cOrbImpl& orb = platform::deref(oOrb_);
        FirstFailure failure;
        std::shared_ptr<cOrbSocket> socket;
        bool opened = true;
        // The claimed entry's connection, opened when it is closed. A failure is logged and its
        // claim given up.
        auto connected = [&] {
            opened = true;
            if (failure.attempt([&] { socket = orb.ConnGet(bSameProcess, iConnOCId_, opened); })) return true;
            if (iLogLevel_ >= kLogInfo) orb.logMsg("I " + platform::currentError().Description);
            giveUpClaim("cOrbObjRef.getProfileConn");
            return false;
        };
        int32_t failedAddress = -1;
        if (iConnOCId_ >= 0) {
            failedAddress = iAdrIdx_;
            if (connected()) {
                bOpened = opened;
                bConnFresh_ = bConnFresh_ || opened;
                return socket;
            }
        }
        if (iAdrCnt_ == 0) mZembra::raiseSys(SysEx::REBIND, 99, CompletedNO, "Profile has no IIOP address");
        for (int16_t i = 0; i < iAdrCnt_; ++i) {
            if (i == failedAddress) continue;
            iConnOCId_ = static_cast<int16_t>(orb.ConnOCIdAlloc(getHostPort(i)));
            if (connected()) {
                iAdrIdx_ = i;
                bOpened = true;
                bConnFresh_ = true;
                return socket;
            }
        }
        iAdrIdx_ = -1;
        failure.raise(SysEx::REBIND, 99, "Profile has no IIOP address");
    });
}

std::string cOrbObjRef::getHostPort(int AdrIdx) const {
    const auto i = static_cast<size_t>(AdrIdx);
    return asHost_.at(i) + ":" + std::to_string(static_cast<uint16_t>(aiPort_.at(i)));
}

}  // namespace zembra
