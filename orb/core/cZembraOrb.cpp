// The front object's members that reach the ORB.

#include "orb/core/cOrbImpl.h"
#include "orb/core/mZembraOrb.h"
#include "orb/foundation/cZembra.h"
#include "orb/foundation/mZembra.h"

namespace zembra {

// An ORB that is still up is handed back unchanged, but a non-empty ORBId raises NO_IMPLEMENT even
// then.
std::shared_ptr<cOrbImpl> cZembra::init(const std::string& ORBId, const std::string& OAHost,
                                        const std::string& OAPort, int16_t OAVersion,
                                        const std::string& ORBDefaultInitRef, const std::string& ORBInitRef,
                                        const std::string& LogFile, int16_t LogLevel, bool VisiWorkaround) const {
    return mZembra::orbInit(ORBId, OAHost, OAPort, OAVersion, ORBDefaultInitRef, ORBInitRef, LogFile, LogLevel,
                            VisiWorkaround);
}

// Never returns null: an ORB that is down is dropped from the slot, and the call then raises
// BAD_INV_ORDER.
std::shared_ptr<cOrbImpl> cZembra::defaultOrb() const { return mZembra::getDefaultOrb(); }

}  // namespace zembra
