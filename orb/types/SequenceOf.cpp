// The raises that every sequence class shares.

#include <string>

#include "orb/foundation/mZembra.h"
#include "orb/types/SequenceOfImpl.h"

namespace zembra::seqdetail {

// Turns a refused length or element count into a CORBA system exception with minor 1 and
// CompletedNO, whose text carries the offending numbers, such as "12 > 10".
void raiseOverBound(bool marshal, int32_t n, int32_t bound) {
    mZembra::raiseSys(marshal ? SysEx::MARSHAL : SysEx::BAD_PARAM, 1, CompletedNO,
                      std::to_string(n) + " > " + std::to_string(bound));
}

void raiseSeqLen(uint32_t count) {
    mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, "Unexpected seqLen: " + std::to_string(count));
}

}  // namespace zembra::seqdetail
