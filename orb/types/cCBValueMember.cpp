// The members of cCBValueMember that are not inline. Its CDR form and its type definition
// come with the tasks that build the TypeCode stream form and the IDLType stub; until then they
// raise NO_IMPLEMENT minor 0.

#include "orb/types/cCBValueMember.h"

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/types/AnyFieldCursor.h"

namespace zembra {
namespace {
[[noreturn]] void notYet() { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }
}  // namespace

std::shared_ptr<cCBIDLType> cCBValueMember::type_def() const { notYet(); }
void cCBValueMember::type_def(const std::shared_ptr<cCBIDLType>&) { notYet(); }
void cCBValueMember::initByRead(cOrbStream&) { notYet(); }
void cCBValueMember::writeMe(cOrbStream&) { notYet(); }

void cCBValueMember::initByAny(const std::shared_ptr<cOrbAny>& oAny) {
    labeled("initByAny", [&] {
        AnyFieldCursor at(oAny);
        name_ = at.take([](cOrbAny& a) { return a.getString(); });
        id_ = at.take([](cOrbAny& a) { return a.getString(); });
        defined_in_ = at.take([](cOrbAny& a) { return a.getString(); });
        version_ = at.take([](cOrbAny& a) { return a.getString(); });
        p_type_ = at.take([](cOrbAny& a) { return a.getTypecode(); });
        type_def_ = at.takeTypeDef();
        access_ = at.take([](cOrbAny& a) { return a.getShort(); });
    });
}

void cCBValueMember::insertIntoAny(const std::shared_ptr<cOrbAny>& oAny) {
    labeled("insertIntoAny", [&] {
        AnyFieldCursor at(oAny);
        at.put([&](cOrbAny& a) { a.insertString(name_); });
        at.put([&](cOrbAny& a) { a.insertString(id_); });
        at.put([&](cOrbAny& a) { a.insertString(defined_in_); });
        at.put([&](cOrbAny& a) { a.insertString(version_); });
        at.put([&](cOrbAny& a) { a.insertTypecode(p_type_); });
        at.putTypeDef(type_def_);
        at.put([&](cOrbAny& a) { a.insertShort(access_); });
    });
}

}  // namespace zembra
