/*
 * Folds, hashes and compares keys through one octet mapping that changes only A to Z, whatever the
 * locale.
 */
#include "orb/platform/Collection.h"

namespace zembra::platform {

namespace {
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string foldCase(std::string_view key) {
    std::string out(key);
    for (char& c : out) c = lower(c);
    return out;
}

// Must fold exactly as NoCaseEqual does: keys that compare equal have to hash equal, or the index
// would miss them.
size_t NoCaseHash::operator()(std::string_view s) const noexcept {
    size_t h = 14695981039346656037ull;  // FNV-1a over the folded octets
    for (char c : s) h = (h ^ static_cast<unsigned char>(lower(c))) * 1099511628211ull;
    return h;
}

bool NoCaseEqual::operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace zembra::platform
