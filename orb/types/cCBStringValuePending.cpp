// Members of cCBStringValue whose tasks are still to come. Until then each raises NO_IMPLEMENT
// minor 0.

#include "orb/foundation/mZembra.h"
#include "orb/types/cCBStringValue.h"

namespace zembra {
using mZembra::notYet;

int32_t cCBStringValue::UniqueId() { notYet(); }
void cCBStringValue::initByRead(cOrbStream&) { notYet(); }
void cCBStringValue::writeMe(cOrbStream&) { notYet(); }
std::string cCBStringValue::getIds(int16_t) { notYet(); }
bool cCBStringValue::isCustom() { notYet(); }

}  // namespace zembra
