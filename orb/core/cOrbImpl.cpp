#include "orb/core/cOrbImpl.h"

#include <string_view>

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/WsaError.h"
#include "orb/transport/cOrbSocket.h"

namespace zembra {
namespace {

constexpr int32_t kConnReuseTimeoutMs = 20000;
constexpr int32_t kConnIdleTimeoutMs = 600000;
constexpr int32_t kRoundtripTimeoutMs = 7200000;
constexpr int32_t kInitialConnSlots = 2;
constexpr int32_t kAddrInUse = mZembra::kLibraryBits | platform::wsaAddrInUse;

}  // namespace

std::string cOrbImpl::localHost() const { return aOA_.empty() ? std::string() : aOA_[0].sHost; }

void cOrbImpl::init(const std::string& ORBId, const std::string& OAHost, const std::string& OAPort,
                    int16_t OAVersion, const std::string& ORBDefaultInitRef, const std::string& ORBInitRef,
                    const std::string& LogFile, int16_t LogLevel, bool VisiWorkaround) {
    labeled(
        "Orb.init",
        [&] {
            // A second init would drop the listen socket and the connections of a living ORB.
            if (iState_ != OrbState::ORB_STATE_DESTROYED) mZembra::raiseSys(SysEx::BAD_INV_ORDER, 1, CompletedNO);
            sORBId_ = ORBId;
            lWorkDepth_ = 0;
            lRelativeConnReuseTimeout_ = kConnReuseTimeoutMs;
            lConnIdleTimeout_ = kConnIdleTimeoutMs;
            lRelativeRoundtripTimeout_ = kRoundtripTimeoutMs;
            bOnewayRebind_ = true;
            sLogFile_ = LogFile;
            iLogLevel_ = LogFile.empty() ? int16_t{0} : LogLevel;
            bVisiWorkaround_ = VisiWorkaround;

            lOACnt_ = 1;
            aOA_.assign(1, OAEntry{});
            lConnCnt_ = kInitialConnSlots;
            aConn_.clear();
            for (int32_t i = 0; i < lConnCnt_; ++i) aConn_.push_back(std::make_unique<ConnEntry>());

            OAEntry& oa = aOA_[0];
            oa.oSocket = std::make_shared<cOrbSocket>();
            const std::string host = OAHost.empty() ? oa.oSocket->getHostName(true) : OAHost;
            oa.oSocket->initBind(host, OAPort);
            oa.sHost = oa.oSocket->socketHost();
            // Only a host the application did not name is ours to advertise differently: a named
            // one is where the socket listens, so the references must carry it.
            if (OAHost.empty() && oa.sHost == "127.0.0.1") oa.sHost = oa.oSocket->getHostName(true);
            oa.sPort = oa.oSocket->socketPort();
            oa.iGIOPVersion = OAVersion;

            sDefaultInitRef_ = ORBDefaultInitRef;
            registerInitRefList(ORBInitRef);
            iState_ = OrbState::ORB_STATE_INITIALIZED;
        },
        [&] {
            // Only this init's own failure releases the socket; a refused second init keeps it.
            if (iState_ != OrbState::ORB_STATE_DESTROYED || aOA_.empty()) return;
            auto socket = std::move(aOA_[0].oSocket);
            // The error being handled is still the current one here.
            if (socket && platform::currentError().Number == kAddrInUse) socket->initTermAll(true);
        });
}

void cOrbImpl::registerInitRefList(std::string_view list) {
    while (!list.empty()) {
        const size_t blank = list.find(' ');
        const std::string_view item = list.substr(0, blank);
        list = blank == std::string_view::npos ? std::string_view() : list.substr(blank + 1);
        const size_t equal = item.find('=');
        if (equal == std::string_view::npos)
            mZembra::raiseSys(SysEx::BAD_PARAM, 99, CompletedNO, "Missing equal sign in ORBInitRef parameter");
        registerInitRefStr(std::string(item.substr(0, equal)), std::string(item.substr(equal + 1)));
    }
}

std::string cOrbImpl::id() const { return sORBId_; }

std::string cOrbImpl::getLogFile() const { return sLogFile_; }

int16_t cOrbImpl::getLogLevel() const { return iLogLevel_; }

void cOrbImpl::logException(const std::shared_ptr<cOrbException>& oEx) { mZembra::writeLogException(sLogFile_, oEx); }

void cOrbImpl::logErr(const std::string& SourcePrefix) { mZembra::writeLogErr(sLogFile_, SourcePrefix); }

void cOrbImpl::logMsg(const std::string& sMsg) { mZembra::writeLogMsg(sLogFile_, sMsg); }

void cOrbImpl::shutdown(bool sWait) {
    labeled("Orb.shutdown", [&] {
        if (iState_ == OrbState::ORB_STATE_RUNNING) {
            releaseListenPoints(lOACnt_);
            iState_ = OrbState::ORB_STATE_SHUTTING_DOWN;
        } else if (iState_ == OrbState::ORB_STATE_INITIALIZED) {
            releaseListenPoints(1);
            iState_ = OrbState::ORB_STATE_SHUTTING_DOWN;
        }
        if (!sWait) return;
        // From inside a pass the loop below would wait for its own caller.
        if (lWorkDepth_ > 0) mZembra::raiseSys(SysEx::BAD_INV_ORDER, 3, CompletedNO);
        run();
    });
}

void cOrbImpl::releaseListenPoints(int32_t count) {
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(aOA_.size()); ++i) {
        // Taken out first, so the slot is free whatever the close does. A socket that is no
        // longer open (a failed start of listening closes it) has nothing left to close.
        auto socket = std::move(aOA_[static_cast<size_t>(i)].oSocket);
        if (socket && socket->isOpen()) socket->termBind();
    }
}

void cOrbImpl::destroy() {
    labeled("destroy", [&] {
        if (iState_ != OrbState::ORB_STATE_SHUT_DOWN) shutdown(true);
        typeSystem_->dropValueFactories();
        colInitRefs_.Clear();
        colInitRefIds_.Clear();
        iState_ = OrbState::ORB_STATE_DESTROYED;
    });
}

bool cOrbImpl::isDown() const {
    return iState_ == OrbState::ORB_STATE_DESTROYED || iState_ == OrbState::ORB_STATE_SHUT_DOWN;
}

}  // namespace zembra
