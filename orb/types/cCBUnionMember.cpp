// The members of cCBUnionMember: its CDR form in the order of the IDL struct, and its Any form.

#include "orb/types/cCBUnionMember.h"

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/AnyFieldCursor.h"

namespace zembra {

void cCBUnionMember::initByRead(cOrbStream& oIn) {
    labeled("UnionMember.read", [&] {
        name(oIn.readString());
        label_ = oIn.readAny();
        readTypeFields(oIn);
    });
}

void cCBUnionMember::writeMe(cOrbStream& oOut) {
    labeled("UnionMember.write", [&] {
        oOut.writeString(name());
        oOut.writeAny(label_);
        writeTypeFields(oOut);
    });
}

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
        at.putTypeDef(type_def());
    });
}

}  // namespace zembra
