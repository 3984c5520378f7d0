// TypeCodes, Any and values on the wire: the type system reads and writes them through the
// stream; the stream only hands them on.

#include "orb/platform/OrbError.h"
#include "orb/transport/StreamTypes.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {

StreamTypes& cOrbStream::types() { return platform::deref(oOrb_).streamTypes(); }

// --- Valuetypes ---

std::shared_ptr<cOrbValueBase> cOrbStream::readValue(const std::shared_ptr<cOrbValueBase>& oValueBase) {
    return types().readValue(*this, oValueBase);
}
void cOrbStream::writeValue(const std::shared_ptr<cOrbValueBase>& oValueBase) { types().writeValue(*this, oValueBase); }

// --- TypeCodes and Any ---

std::shared_ptr<cOrbAny> cOrbStream::readAny() { return types().readAny(*this); }
std::shared_ptr<cOrbTypeCode> cOrbStream::readTypeCode() { return types().readTypeCode(*this); }
void cOrbStream::writeAny(const std::shared_ptr<cOrbAny>& wVal) { types().writeAny(*this, wVal); }
void cOrbStream::writeTypeCode(const std::shared_ptr<cOrbTypeCode>& wVal) { types().writeTypeCode(*this, wVal); }

}  // namespace zembra
