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
    // Converted before the discriminator; the stream takes back what a failure leaves.
    const std::shared_ptr<cOrbValueBase> value = platform::convertedTo<cOrbValueBase>(oAbstract);
    oOut.writeBoolean(false);
    oOut.writeValue(value);
    return true;
}

}  // namespace zembra
