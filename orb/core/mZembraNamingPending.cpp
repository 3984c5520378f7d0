// Procedures of the naming client whose task is still to come. Until then each raises
// NO_IMPLEMENT minor 0.

#include "orb/core/cOrbObjRef.h"
#include "orb/foundation/mZembra.h"

namespace zembra::mZembra {

std::shared_ptr<cOrbObject> nameContextResolveName(const std::shared_ptr<cOrbObjRef>&, const std::string&) {
    raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO);
}

}  // namespace zembra::mZembra
