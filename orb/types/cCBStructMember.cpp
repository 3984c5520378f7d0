// The members of cCBStructMember that are not inline: its CDR form waits for the TypeCode stream
// form (NO_IMPLEMENT minor 0 until then); its Any form.

#include "orb/types/cCBStructMember.h"

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/types/AnyFieldCursor.h"

namespace zembra {

using mZembra::notYet;

void cCBStructMember::initByRead(cOrbStream&) { notYet(); }
void cCBStructMember::writeMe(cOrbStream&) { notYet(); }

void cCBStructMember::initByAny(const std::shared_ptr<cOrbAny>& oAny) {
    labeled("initByAny", [&] {
        AnyFieldCursor at(oAny);
        name(at.take([](cOrbAny& a) { return a.getString(); }));
        p_type(at.take([](cOrbAny& a) { return a.getTypecode(); }));
        at.takeTypeDef();
    });
}

void cCBStructMember::insertIntoAny(const std::shared_ptr<cOrbAny>& oAny) {
    labeled("insertIntoAny", [&] {
        AnyFieldCursor at(oAny);
        at.put([&](cOrbAny& a) { a.insertString(name()); });
        at.put([&](cOrbAny& a) { a.insertTypecode(p_type()); });
        at.putTypeDef();
    });
}

}  // namespace zembra
