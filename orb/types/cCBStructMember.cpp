// The members of cCBStructMember: its CDR form in the order of the IDL struct; its Any form
// comes with the Any access and raises NO_IMPLEMENT minor 0 until then.

#include "orb/types/cCBStructMember.h"

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {

using mZembra::notYet;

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

void cCBStructMember::initByAny(const std::shared_ptr<cOrbAny>&) { notYet(); }
void cCBStructMember::insertIntoAny(const std::shared_ptr<cOrbAny>&) { notYet(); }

}  // namespace zembra
