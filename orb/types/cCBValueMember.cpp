// The members of cCBValueMember that are not inline: its CDR form waits for the TypeCode stream
// form (NO_IMPLEMENT minor 0 until then); its Any form.

#include "orb/types/cCBValueMember.h"

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/types/AnyFieldCursor.h"

namespace zembra {

using mZembra::notYet;

void cCBValueMember::initByRead(cOrbStream&) { notYet(); }
void cCBValueMember::writeMe(cOrbStream&) { notYet(); }

void cCBValueMember::initByAny(const std::shared_ptr<cOrbAny>& oAny) {
    labeled("initByAny", [&] {
        AnyFieldCursor at(oAny);
        name(at.take([](cOrbAny& a) { return a.getString(); }));
        id_ = at.take([](cOrbAny& a) { return a.getString(); });
        defined_in_ = at.take([](cOrbAny& a) { return a.getString(); });
        version_ = at.take([](cOrbAny& a) { return a.getString(); });
        p_type(at.take([](cOrbAny& a) { return a.getTypecode(); }));
        at.takeTypeDef();
        access_ = at.take([](cOrbAny& a) { return a.getShort(); });
    });
}

void cCBValueMember::insertIntoAny(const std::shared_ptr<cOrbAny>& oAny) {
    labeled("insertIntoAny", [&] {
        AnyFieldCursor at(oAny);
        at.put([&](cOrbAny& a) { a.insertString(name()); });
        at.put([&](cOrbAny& a) { a.insertString(id_); });
        at.put([&](cOrbAny& a) { a.insertString(defined_in_); });
        at.put([&](cOrbAny& a) { a.insertString(version_); });
        at.put([&](cOrbAny& a) { a.insertTypecode(p_type()); });
        at.putTypeDef();
        at.put([&](cOrbAny& a) { a.insertShort(access_); });
    });
}

}  // namespace zembra
