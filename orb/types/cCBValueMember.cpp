// The members of cCBValueMember: its CDR form in the order of the IDL struct, and its Any form.

#include "orb/types/cCBValueMember.h"

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/AnyFieldCursor.h"

namespace zembra {

void cCBValueMember::initByRead(cOrbStream& oIn) {
    labeled("ValueMember.read", [&] {
        name(oIn.readString());
        id_ = oIn.readString();
        defined_in_ = oIn.readString();
        version_ = oIn.readString();
        readTypeFields(oIn);
        access_ = oIn.readShort();
    });
}

void cCBValueMember::writeMe(cOrbStream& oOut) {
    labeled("ValueMember.write", [&] {
        oOut.writeString(name());
        oOut.writeString(id_);
        oOut.writeString(defined_in_);
        oOut.writeString(version_);
        writeTypeFields(oOut);
        oOut.writeShort(access_);
    });
}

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
        at.putTypeDef(type_def());
        at.put([&](cOrbAny& a) { a.insertShort(access_); });
    });
}

}  // namespace zembra
