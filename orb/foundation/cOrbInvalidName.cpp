/*
 * Supplies the InvalidName id, class name and labels to StandardUserException.
 */
#include "orb/foundation/cOrbInvalidName.h"

namespace zembra {

cOrbInvalidName::cOrbInvalidName()
    : StandardUserException({kRepoId, "cOrbInvalidName", "InvalidName.read", "InvalidName.write"}) {}

}  // namespace zembra
