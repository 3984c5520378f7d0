#pragma once
// Every public class of the library, for client programs.

#include "orb/core/cOrbImpl.h"
#include "orb/foundation/cOrbException.h"
#include "orb/foundation/cOrbInvalidName.h"
#include "orb/foundation/cOrbTypeCodeBadKind.h"
#include "orb/foundation/cOrbTypeCodeBounds.h"
#include "orb/foundation/cZembra.h"
#include "orb/foundation/SystemExceptionTable.h"
#include "orb/platform/ErrObject.h"
#include "orb/platform/Variant.h"
#include "orb/transport/cOrbStream.h"
#include "orb/transport/cOrblongdouble.h"
#include "orb/types/cCBStringValue.h"
#include "orb/types/c_StringSeq.h"
