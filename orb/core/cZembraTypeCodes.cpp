// The front object's TypeCode getters, which ask the living ORB's factory.

#include "orb/core/cOrbImpl.h"
#include "orb/core/mZembraOrb.h"
#include "orb/foundation/cZembra.h"
#include "orb/foundation/mZembra.h"
#include "orb/types/cOrbTypeCode.h"

namespace zembra {

#define ZEMBRA_TC_GETTER(NAME, KIND) \
    platform::Variant cZembra::NAME() const { return mZembra::getDefaultOrb()->createPrimitiveTc(KIND); }
ZEMBRA_TC_GETTERS(ZEMBRA_TC_GETTER)
#undef ZEMBRA_TC_GETTER

}  // namespace zembra
