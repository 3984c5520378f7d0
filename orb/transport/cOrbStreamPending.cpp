// Members of cOrbStream whose encodings are built later: valuetypes, TypeCodes and Any.
// Until then each raises NO_IMPLEMENT minor 0.

#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {
namespace {

[[noreturn]] void notYet() { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }

}  // namespace

// --- Valuetypes ---

std::shared_ptr<cOrbValueBase> cOrbStream::readValue(const std::shared_ptr<cOrbValueBase>&) { notYet(); }
void cOrbStream::writeValue(const std::shared_ptr<cOrbValueBase>&) { notYet(); }

// --- TypeCodes and Any ---

std::shared_ptr<cOrbAny> cOrbStream::readAny() { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbStream::readTypeCode() { notYet(); }
void cOrbStream::writeAny(const std::shared_ptr<cOrbAny>&) { notYet(); }
void cOrbStream::writeTypeCode(const std::shared_ptr<cOrbTypeCode>&) { notYet(); }

}  // namespace zembra
