// The members of cCBUnionMember whose tasks are still to come: its CDR form with the TypeCode
// stream form, its Any form with the Any. Until then they raise NO_IMPLEMENT minor 0.

#include "orb/types/cCBUnionMember.h"

#include "orb/foundation/mZembra.h"

namespace zembra {

using mZembra::notYet;

void cCBUnionMember::initByRead(cOrbStream&) { notYet(); }
void cCBUnionMember::writeMe(cOrbStream&) { notYet(); }
void cCBUnionMember::initByAny(const std::shared_ptr<cOrbAny>&) { notYet(); }
void cCBUnionMember::insertIntoAny(const std::shared_ptr<cOrbAny>&) { notYet(); }

}  // namespace zembra
