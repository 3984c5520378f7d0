// The user exceptions' stream members; built with the stream. Their Any members wait for Any
// values and refuse until then.

#include "orb/foundation/Handler.h"
#include "orb/foundation/StandardUserException.h"
#include "orb/foundation/cOrbException.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {
namespace {
[[noreturn]] void notYet() { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }
}  // namespace

// Neither the plain class nor the standard ones have members: the id is all there is.
void cOrbException::initByRead(cOrbStream&) {}
void cOrbException::writeMe(cOrbStream& oOut) const {
    labeled("Exception.write", [&] { oOut.writeString(TypeId()); });
}

void StandardUserException::initByRead(cOrbStream&) {}
void StandardUserException::writeMe(cOrbStream& oOut) const {
    labeled(kind_.writeLabel, [&] { oOut.writeString(std::string(kind_.repoId)); });
}
void StandardUserException::initByAny(cOrbAny&) { notYet(); }
void StandardUserException::insertIntoAny(cOrbAny&) { notYet(); }

}  // namespace zembra
