// The members of cCBStructMember: its CDR form in the order of the IDL struct, and its Any form.

#include "orb/types/cCBStructMember.h"

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/AnyFieldCursor.h"

namespace zembra {

void cCBStructMember::initByRead(cOrbStream& oIn) {
    labeled("StructMember.read", [&] {
        name(oIn.readString());
        readTypeFields(oIn);
    });
}

void cCBStructMember::writeMe(cOrbStream& oOut) {
    labeled("StructMember.write", [&] {
        oOut.writeString(name());
        writeTypeFields(oOut);
    });
}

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
        at.putTypeDef(type_def());
    });
}

}  // namespace zembra
