// The type system's members for abstract interfaces. TypeCodes and Any: TypeSystemTypeCodes.cpp;
// values and the value-factory registry: TypeSystemValues.cpp.

#include "orb/types/TypeSystem.h"

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/cOrbAbstractBase.h"
#include "orb/types/cOrbValueBase.h"

namespace zembra {

// --- Abstract interfaces ---

std::shared_ptr<cOrbAbstractBase> TypeSystem::readAbstractValue(cOrbStream& oIn,
                                                                const std::shared_ptr<cOrbValueBase>& oValueBase) {
    return platform::convertedTo<cOrbAbstractBase>(oIn.readValue(oValueBase));
}

bool TypeSystem::writeAbstractValue(cOrbStream& oOut, const std::shared_ptr<cOrbAbstractBase>& oAbstract) {
    if (oAbstract && oAbstract->isObjRef()) return false;
    // The conversion before the discriminator, and a failure of the value takes the
    // discriminator back with it: no part of the item stays.
    const std::shared_ptr<cOrbValueBase> value = platform::convertedTo<cOrbValueBase>(oAbstract);
    const int32_t start = oOut.getPos();
    if (const std::optional<platform::ErrorRecord> failure = failureOf([&] {
            oOut.writeBoolean(false);
            oOut.writeValue(value);
        })) {
        oOut.truncateTo(start);
        platform::raise(*failure);
    }
    return true;
}

}  // namespace zembra
