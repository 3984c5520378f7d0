#include "orb/types/OneIdValue.h"

#include "orb/foundation/mZembra.h"

namespace zembra {

int32_t OneIdValue::UniqueId() {
    // Drawn late, so that a value never written or keyed draws none.
    if (lUniqueId_ == 0) lUniqueId_ = mZembra::nextUniqueID();
    return lUniqueId_;
}

std::string OneIdValue::getIds(int16_t Item) { return Item == 0 ? std::string(id_) : std::string(); }

}  // namespace zembra
