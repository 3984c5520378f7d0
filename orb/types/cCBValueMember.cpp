// The members of cCBValueMember: its CDR form in the order of the IDL struct; its Any form
// comes with the Any access and raises NO_IMPLEMENT minor 0 until then.

#include "orb/types/cCBValueMember.h"

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {

using mZembra::notYet;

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

void cCBValueMember::initByAny(const std::shared_ptr<cOrbAny>&) { notYet(); }
void cCBValueMember::insertIntoAny(const std::shared_ptr<cOrbAny>&) { notYet(); }

}  // namespace zembra
