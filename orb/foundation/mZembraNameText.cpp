// Stringified CosNaming names as text: escaping, and the split into components and back.
//
// A name is split by scanning it from the start: a backslash takes the character after it along,
// whatever it is. So "a\\/b" is the id "a\" and then the id "b", and every name that nameText
// writes splits back into the components it was written from.

#include <string>
#include <string_view>
#include <vector>

#include "orb/foundation/mZembra.h"

namespace zembra::mZembra {
namespace {

constexpr char kEscape = '\\';
constexpr char kSeparator = '/';
constexpr char kKindMark = '.';

bool needsEscape(char c) { return c == kEscape || c == kSeparator || c == kKindMark; }

// One component as it stands in the text, escapes kept: the id, and the kind after the first
// unescaped ".".
struct RawComponent {
    std::string_view id;
    std::string_view kind;
};

}  // namespace

std::string nameEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (needsEscape(c)) out += kEscape;
        out += c;
    }
    return out;
}

std::string nameUnescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kEscape) {
            if (++i == text.size()) break;
        }
        out += text[i];
    }
    return out;
}

std::vector<NameComponent> nameComponents(std::string_view sName) {
    std::vector<RawComponent> raw;
    size_t start = 0;
    size_t kindMark = std::string_view::npos;
    auto endComponent = [&](size_t end) {
        const std::string_view text = sName.substr(start, end - start);
        if (kindMark == std::string_view::npos) {
            raw.push_back({text, {}});
        } else {
            const size_t at = kindMark - start;
            raw.push_back({text.substr(0, at), text.substr(at + 1)});
        }
        start = end + 1;
        kindMark = std::string_view::npos;
    };
    for (size_t i = 0; i < sName.size(); ++i) {
        const char c = sName[i];
        if (c == kEscape) {
            ++i;  // the escaped character, also a "/" or ".", is part of the id or kind
        } else if (c == kSeparator) {
            endComponent(i);
        } else if (c == kKindMark && kindMark == std::string_view::npos) {
            kindMark = i;
        }
    }
    endComponent(sName.size());

    std::vector<NameComponent> out;
    out.reserve(raw.size());
    for (const RawComponent& r : raw) out.push_back({nameUnescape(r.id), nameUnescape(r.kind)});
    return out;
}

std::string nameText(std::span<const NameComponent> components) {
    std::string out;
    for (size_t i = 0; i < components.size(); ++i) {
        if (i > 0) out += kSeparator;
        out += nameEscape(components[i].id);
        if (!components[i].kind.empty()) {
            out += kKindMark;
            out += nameEscape(components[i].kind);
        }
    }
    return out;
}

}  // namespace zembra::mZembra
