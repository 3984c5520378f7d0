// The Any's values, still to come. Until then each raises NO_IMPLEMENT minor 0.

#include "orb/foundation/mZembra.h"
#include "orb/types/cOrbAny.h"

namespace zembra {
namespace {
[[noreturn]] void notYet() { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }
}  // namespace

void cOrbAny::initByReadValue(const std::shared_ptr<cOrbTypeCode>&, cOrbStream&) { notYet(); }
void cOrbAny::initByDefaultValue(const std::shared_ptr<cOrbTypeCode>&) { notYet(); }
void cOrbAny::initByAnyValue(const std::shared_ptr<cOrbAny>&) { notYet(); }
void cOrbAny::writeValue(cOrbStream&) { notYet(); }
std::shared_ptr<cOrbAny> cOrbAny::copy() { notYet(); }

}  // namespace zembra
