// The module's procedures behind the process's ORB slot.

#include "orb/core/cOrbImpl.h"
#include "orb/core/mZembraOrb.h"
#include "orb/foundation/mZembra.h"

namespace zembra::mZembra {
namespace {

// The slot, emptied first when its ORB is down (never initialised, shut down or destroyed).
std::shared_ptr<cOrbImpl>& livingOrbSlot() {
    auto& slot = defaultOrbSlot();
    if (slot && slot->isDown()) slot.reset();
    return slot;
}

}  // namespace

std::shared_ptr<cOrbImpl> orbInit(const std::string& ORBId, const std::string& OAHost, const std::string& OAPort,
                                  int16_t OAVersion, const std::string& ORBDefaultInitRef,
                                  const std::string& ORBInitRef, const std::string& LogFile, int16_t LogLevel,
                                  bool VisiWorkaround) {
    if (!ORBId.empty()) raiseSys(SysEx::NO_IMPLEMENT, 1, CompletedNO, "Different ORBIds are not supported");
    auto& slot = livingOrbSlot();
    if (!slot) {
        auto orb = std::make_shared<cOrbImpl>();
        orb->init(ORBId, OAHost, OAPort, OAVersion, ORBDefaultInitRef, ORBInitRef, LogFile, LogLevel,
                  VisiWorkaround);
        slot = std::move(orb);
    }
    return slot;
}

std::shared_ptr<cOrbImpl> getDefaultOrb() {
    const auto& slot = livingOrbSlot();
    if (!slot) raiseSys(SysEx::BAD_INV_ORDER, 0, CompletedNO, "Initialize an ORB before using it");
    return slot;
}

}  // namespace zembra::mZembra
