#include "orb/foundation/mZembra.h"

namespace zembra::mZembra {
namespace {
constexpr std::string_view kRmiPrefix = "RMI:";

// The length of an RMI id's class part ("RMI:" up to and including the ":" before the hash),
// 0 when it has none.
size_t rmiClassPartLength(std::string_view id) {
    if (!id.starts_with(kRmiPrefix)) return 0;
    const size_t colon = id.find(':', kRmiPrefix.size());
    return colon == std::string_view::npos ? 0 : colon + 1;
}
}  // namespace

bool repIdMatches(std::string_view id1, std::string_view id2, bool exactOnly) {
    if (id1 == id2) return true;
    if (exactOnly) return false;
    const size_t n = rmiClassPartLength(id1);
    return n != 0 && rmiClassPartLength(id2) == n && id1.substr(0, n) == id2.substr(0, n);
}

}  // namespace zembra::mZembra
