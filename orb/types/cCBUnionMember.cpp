// The members of cCBUnionMember that are not inline. Its CDR form and its type definition
// come with the tasks that build the TypeCode stream form and the IDLType stub; until then they
// raise NO_IMPLEMENT minor 0.

#include "orb/types/cCBUnionMember.h"

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/types/AnyFieldCursor.h"

namespace zembra {
namespace {
[[noreturn]] void notYet() { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }
}  // namespace

std::shared_ptr<cCBIDLType> cCBUnionMember::type_def() const { notYet(); }
void cCBUnionMember::type_def(const std::shared_ptr<cCBIDLType>&) { notYet(); }
void cCBUnionMember::initByRead(cOrbStream&) { notYet(); }
void cCBUnionMember::writeMe(cOrbStream&) { notYet(); }

void cCBUnionMember::initByAny(const std::shared_ptr<cOrbAny>& oAny) {
    labeled("initByAny", [&] {
        AnyFieldCursor at(oAny);
        name_ = at.take([](cOrbAny& a) { return a.getString(); });
        label_ = at.take([](cOrbAny& a) { return a.getAny(); });
        p_type_ = at.take([](cOrbAny& a) { return a.getTypecode(); });
        type_def_ = at.takeTypeDef();
    });
}

void cCBUnionMember::insertIntoAny(const std::shared_ptr<cOrbAny>& oAny) {
    labeled("insertIntoAny", [&] {
        AnyFieldCursor at(oAny);
        at.put([&](cOrbAny& a) { a.insertString(name_); });
        at.put([&](cOrbAny& a) { a.insertAny(label_); });
        at.put([&](cOrbAny& a) { a.insertTypecode(p_type_); });
        at.putTypeDef(type_def_);
    });
}

}  // namespace zembra
