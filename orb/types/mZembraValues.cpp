#include "orb/types/mZembraValues.h"

#include <cstdint>
#include <string>

#include "orb/foundation/mZembra.h"
#include "orb/platform/AutomationObject.h"
#include "orb/types/cOrbValueBase.h"

namespace zembra::mZembra {

bool valueSupportsRepId(std::string_view id, const std::shared_ptr<cOrbValueBase>& oValue, bool exactOnly) {
    cOrbValueBase& value = platform::deref(oValue);
    // getIds takes a 16-bit item: a list that never ends stops there.
    return idsSupportRepId(
        id, [&](int32_t item) { return item > INT16_MAX ? std::string() : value.getIds(static_cast<int16_t>(item)); },
        exactOnly);
}

}  // namespace zembra::mZembra
