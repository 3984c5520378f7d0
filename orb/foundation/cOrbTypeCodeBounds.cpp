/*
 * Supplies the Bounds id, class name and labels to StandardUserException.
 */
#include "orb/foundation/cOrbTypeCodeBounds.h"

namespace zembra {

cOrbTypeCodeBounds::cOrbTypeCodeBounds()
    : StandardUserException({kRepoId, "cOrbTypeCodeBounds", "Bounds.read", "Bounds.write"}) {}

}  // namespace zembra
