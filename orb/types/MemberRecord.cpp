// The shared fields of the member records. The type definition comes with the IDLType stub.

#include "orb/types/MemberRecord.h"

#include "orb/foundation/mZembra.h"

namespace zembra {

void MemberRecord::notYet() { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }

std::shared_ptr<cCBIDLType> MemberRecord::type_def() const { notYet(); }
void MemberRecord::type_def(const std::shared_ptr<cCBIDLType>&) { notYet(); }

}  // namespace zembra
