#include "orb/core/GiopHeaders.h"

namespace zembra::giop {

int32_t readContextCount(cOrbStream& oIn) {
    const int32_t count = oIn.readUlong();
    if (count < 0 || int64_t{count} * kMinContextOctets > oIn.Available())
        mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, "Unexpected service context count: " + std::to_string(count));
    return count;
}

}  // namespace zembra::giop
