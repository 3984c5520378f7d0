// The TypeCode's stream form, still to come. Until then each raises NO_IMPLEMENT minor 0.

#include "orb/foundation/mZembra.h"
#include "orb/types/cOrbTypeCode.h"

namespace zembra {

void cOrbTypeCode::initByRead(int32_t, cOrbStream&) { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }
void cOrbTypeCode::writeMe(cOrbStream&) { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }

}  // namespace zembra
