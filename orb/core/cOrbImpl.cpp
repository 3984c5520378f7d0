#include "orb/core/cOrbImpl.h"

#include "orb/foundation/mZembra.h"

namespace zembra {

std::string cOrbImpl::localHost() const { return aOA_.empty() ? std::string() : aOA_[0].sHost; }

std::string cOrbImpl::id() const { return sORBId_; }

std::string cOrbImpl::getLogFile() const { return sLogFile_; }

int16_t cOrbImpl::getLogLevel() const { return iLogLevel_; }

void cOrbImpl::logException(const std::shared_ptr<cOrbException>& oEx) { mZembra::writeLogException(sLogFile_, oEx); }

void cOrbImpl::logErr(const std::string& SourcePrefix) { mZembra::writeLogErr(sLogFile_, SourcePrefix); }

void cOrbImpl::logMsg(const std::string& sMsg) { mZembra::writeLogMsg(sLogFile_, sMsg); }

bool cOrbImpl::isDown() const {
    return iState_ == OrbState::ORB_STATE_DESTROYED || iState_ == OrbState::ORB_STATE_SHUT_DOWN;
}

}  // namespace zembra
