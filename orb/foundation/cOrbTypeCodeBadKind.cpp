/*
 * Supplies the BadKind id, class name and wire labels to StandardUserException.
 */
#include "orb/foundation/cOrbTypeCodeBadKind.h"

namespace zembra {

cOrbTypeCodeBadKind::cOrbTypeCodeBadKind()
    : StandardUserException({kRepoId, "cOrbTypeCodeBadKind", "BadKind.read", "BadKind.write"}) {}

}  // namespace zembra
