// The shared fields of the member records. The type definition comes with the IDLType stub.

#include "orb/types/MemberRecord.h"

#include "orb/foundation/mZembra.h"

namespace zembra {

std::shared_ptr<cCBIDLType> MemberRecord::type_def() const { mZembra::notYet(); }
void MemberRecord::type_def(const std::shared_ptr<cCBIDLType>&) { mZembra::notYet(); }

}  // namespace zembra
