// The members of cCBValueMember that are not inline. Its CDR and Any forms and its type
// definition come with the tasks that build the TypeCode stream form, the Any and the IDLType
// stub; until then they raise NO_IMPLEMENT minor 0.

#include "orb/types/cCBValueMember.h"

#include "orb/foundation/mZembra.h"

namespace zembra {
namespace {
[[noreturn]] void notYet() { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }
}  // namespace

std::shared_ptr<cCBIDLType> cCBValueMember::type_def() const { notYet(); }
void cCBValueMember::type_def(const std::shared_ptr<cCBIDLType>&) { notYet(); }
void cCBValueMember::initByRead(cOrbStream&) { notYet(); }
void cCBValueMember::writeMe(cOrbStream&) { notYet(); }
void cCBValueMember::initByAny(const std::shared_ptr<cOrbAny>&) { notYet(); }
void cCBValueMember::insertIntoAny(const std::shared_ptr<cOrbAny>&) { notYet(); }

}  // namespace zembra
