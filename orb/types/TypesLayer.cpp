// The type layer's interfaces are header-only so far; this unit gives its library a source.
#include "orb/types/cOrbAbstractBase.h"
#include "orb/types/cOrbValueBase.h"
#include "orb/types/cOrbValueFactory.h"
