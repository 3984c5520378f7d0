// The user exceptions' stream and Any members. They wait for the CDR stream and for Any values;
// until then they refuse.

#include "orb/foundation/StandardUserException.h"
#include "orb/foundation/cOrbException.h"
#include "orb/foundation/mZembra.h"

namespace zembra {
namespace {
[[noreturn]] void notYet() { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }
}  // namespace

void cOrbException::initByRead(cOrbStream&) { notYet(); }
void cOrbException::writeMe(cOrbStream&) const { notYet(); }

void StandardUserException::initByRead(cOrbStream&) { notYet(); }
void StandardUserException::writeMe(cOrbStream&) const { notYet(); }
void StandardUserException::initByAny(cOrbAny&) { notYet(); }
void StandardUserException::insertIntoAny(cOrbAny&) { notYet(); }

}  // namespace zembra
