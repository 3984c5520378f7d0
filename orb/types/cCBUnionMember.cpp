// The members of cCBUnionMember that are not inline: its CDR form waits for the TypeCode stream
// form (NO_IMPLEMENT minor 0 until then); its Any form.

#include "orb/types/cCBUnionMember.h"

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/types/AnyFieldCursor.h"

namespace zembra {

using mZembra::notYet;

void cCBUnionMember::initByRead(cOrbStream&) { notYet(); }
void cCBUnionMember::writeMe(cOrbStream&) { notYet(); }

void cCBUnionMember::initByAny(const std::shared_ptr<cOrbAny>& oAny) {
    labeled("initByAny", [&] {
        AnyFieldCursor at(oAny);
        name(at.take([](cOrbAny& a) { return a.getString(); }));
        label_ = at.take([](cOrbAny& a) { return a.getAny(); });
        p_type(at.take([](cOrbAny& a) { return a.getTypecode(); }));
        at.takeTypeDef();
    });
}

void cCBUnionMember::insertIntoAny(const std::shared_ptr<cOrbAny>& oAny) {
    labeled("insertIntoAny", [&] {
        AnyFieldCursor at(oAny);
        at.put([&](cOrbAny& a) { a.insertString(name()); });
        at.put([&](cOrbAny& a) { a.insertAny(label_); });
        at.put([&](cOrbAny& a) { a.insertTypecode(p_type()); });
        at.putTypeDef();
    });
}

}  // namespace zembra
