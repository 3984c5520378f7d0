// The type system's TypeCode, Any and abstract-interface members. TypeCodes and Any are built
// later: until then each raises NO_IMPLEMENT minor 0.

#include "orb/types/TypeSystem.h"

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/cOrbAbstractBase.h"
#include "orb/types/cOrbValueBase.h"

namespace zembra {
using mZembra::notYet;

// --- TypeCodes and Any ---

std::shared_ptr<cOrbTypeCode> TypeSystem::readTypeCode(cOrbStream&) { notYet(); }
void TypeSystem::writeTypeCode(cOrbStream&, const std::shared_ptr<cOrbTypeCode>&) { notYet(); }
std::shared_ptr<cOrbAny> TypeSystem::readAny(cOrbStream&) { notYet(); }
void TypeSystem::writeAny(cOrbStream&, const std::shared_ptr<cOrbAny>&) { notYet(); }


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
