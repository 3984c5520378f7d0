// The members of cCBStructMember whose tasks are still to come: its CDR form with the TypeCode
// stream form, its Any form with the Any. Until then they raise NO_IMPLEMENT minor 0.

#include "orb/types/cCBStructMember.h"

#include "orb/foundation/mZembra.h"

namespace zembra {

using mZembra::notYet;

void cCBStructMember::initByRead(cOrbStream&) { notYet(); }
void cCBStructMember::writeMe(cOrbStream&) { notYet(); }
void cCBStructMember::initByAny(const std::shared_ptr<cOrbAny>&) { notYet(); }
void cCBStructMember::insertIntoAny(const std::shared_ptr<cOrbAny>&) { notYet(); }

}  // namespace zembra
