// The members of cCBUnionMember that are not inline. Its CDR and Any forms and its type
// definition come with the tasks that build the TypeCode stream form, the Any and the IDLType
// stub; until then they raise NO_IMPLEMENT minor 0.

#include "orb/types/cCBUnionMember.h"

#include "orb/foundation/mZembra.h"

namespace zembra {
namespace {
[[noreturn]] void notYet() { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }
}  // namespace

std::shared_ptr<cCBIDLType> cCBUnionMember::type_def() const { notYet(); }
void cCBUnionMember::type_def(const std::shared_ptr<cCBIDLType>&) { notYet(); }
void cCBUnionMember::initByRead(cOrbStream&) { notYet(); }
void cCBUnionMember::writeMe(cOrbStream&) { notYet(); }
void cCBUnionMember::initByAny(const std::shared_ptr<cOrbAny>&) { notYet(); }
void cCBUnionMember::insertIntoAny(const std::shared_ptr<cOrbAny>&) { notYet(); }

}  // namespace zembra
