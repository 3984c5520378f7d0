// The members of cCBUnionMember: its CDR form in the order of the IDL struct; its Any form
// comes with the Any access and raises NO_IMPLEMENT minor 0 until then.

#include "orb/types/cCBUnionMember.h"

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {

using mZembra::notYet;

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

void cCBUnionMember::initByAny(const std::shared_ptr<cOrbAny>&) { notYet(); }
void cCBUnionMember::insertIntoAny(const std::shared_ptr<cOrbAny>&) { notYet(); }

}  // namespace zembra
