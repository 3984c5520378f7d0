#pragma once
// The repository-id rule that needs a value's own id list: it sits with the valuetype interface,
// above the foundation's id rules (orb/foundation/mZembra.h).

#include <memory>
#include <string_view>

namespace zembra {
class cOrbValueBase;
}

namespace zembra::mZembra {

// Whether one of the value's base or supported ids (getIds from item 1 on, up to the first empty
// id) matches id by repIdMatches. A null value is error 91.
bool valueSupportsRepId(std::string_view id, const std::shared_ptr<cOrbValueBase>& oValue, bool exactOnly);

}  // namespace zembra::mZembra
