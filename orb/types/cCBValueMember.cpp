// The members of cCBValueMember whose tasks are still to come: its CDR form with the TypeCode
// stream form, its Any form with the Any. Until then they raise NO_IMPLEMENT minor 0.

#include "orb/types/cCBValueMember.h"

#include "orb/foundation/mZembra.h"

namespace zembra {

using mZembra::notYet;

void cCBValueMember::initByRead(cOrbStream&) { notYet(); }
void cCBValueMember::writeMe(cOrbStream&) { notYet(); }
void cCBValueMember::initByAny(const std::shared_ptr<cOrbAny>&) { notYet(); }
void cCBValueMember::insertIntoAny(const std::shared_ptr<cOrbAny>&) { notYet(); }

}  // namespace zembra
