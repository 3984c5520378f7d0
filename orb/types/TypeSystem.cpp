// The type system's stream members for values and abstract interfaces. Values are built later:
// until then each raises NO_IMPLEMENT minor 0. TypeCodes and Any: TypeSystemTypeCodes.cpp.

#include "orb/types/TypeSystem.h"

#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/cOrbAbstractBase.h"
#include "orb/types/cOrbValueBase.h"

namespace zembra {
namespace {

using mZembra::notYet;

// The object as one of its other interfaces; null stays null, an object without it is a type
// mismatch.
template <class To, class From>
std::shared_ptr<To> convertedTo(const std::shared_ptr<From>& p) {
    auto out = std::dynamic_pointer_cast<To>(p);
    if (p && !out) platform::raisePlatform(platform::errTypeMismatch);
    return out;
}

}  // namespace

// --- Values ---

std::shared_ptr<cOrbValueBase> TypeSystem::readValue(cOrbStream&, const std::shared_ptr<cOrbValueBase>&) { notYet(); }
void TypeSystem::writeValue(cOrbStream&, const std::shared_ptr<cOrbValueBase>&) { notYet(); }

// --- Abstract interfaces ---

std::shared_ptr<cOrbAbstractBase> TypeSystem::readAbstractValue(cOrbStream& oIn,
                                                                const std::shared_ptr<cOrbValueBase>& oValueBase) {
    return convertedTo<cOrbAbstractBase>(oIn.readValue(oValueBase));
}

bool TypeSystem::writeAbstractValue(cOrbStream& oOut, const std::shared_ptr<cOrbAbstractBase>& oAbstract) {
    if (oAbstract && oAbstract->isObjRef()) return false;
    oOut.writeBoolean(false);
    oOut.writeValue(convertedTo<cOrbValueBase>(oAbstract));
    return true;
}

}  // namespace zembra
