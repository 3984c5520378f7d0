// The fields every member record shares on the wire.

#include "orb/types/MemberRecord.h"

#include "orb/transport/cOrbStream.h"

namespace zembra {

void MemberRecord::readTypeFields(cOrbStream& oIn) {
    p_type_ = oIn.readTypeCode();
    type_def_ = oIn.readTypeDef();
}

void MemberRecord::writeTypeFields(cOrbStream& oOut) const {
    oOut.writeTypeCode(p_type_);
    oOut.writeTypeDef(type_def_);
}

}  // namespace zembra
