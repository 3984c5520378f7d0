// Members of cOrbImpl whose tasks are still to come. Until then each raises NO_IMPLEMENT minor 0.

#include "orb/core/cOrbImpl.h"
#include "orb/foundation/mZembra.h"

namespace zembra {
using mZembra::notYet;


}  // namespace zembra
