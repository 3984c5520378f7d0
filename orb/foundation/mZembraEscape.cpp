#include <string>

#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/Text.h"

namespace zembra::mZembra {
namespace {

// Escaping counts positions in a signed 16-bit integer.
constexpr size_t kMaxEscapedOctets = 32768;

bool isAlnum(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Walks an escaped text: escaped(octet) for each "%" and the (up to) two characters after it,
// literal(character, its UTF-8 form) for every other character.
template <class Escaped, class Literal>
void walkEscaped(std::string_view text, Escaped&& escaped, Literal&& literal) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        const char32_t c = platform::decodeUtf8(text, pos);
        if (c != '%') {
            literal(c, text.substr(start, pos - start));
            continue;
        }
        // "%4g" is the octet 4 and "%" at the end the octet 0: digits count as far as they go, and
        // the two characters are taken all the same.
        unsigned value = 0;
        bool inDigits = true;
        for (int k = 0; k < 2 && pos < text.size(); ++k) {
            const int digit = platform::hexValue(platform::decodeUtf8(text, pos));
            inDigits = inDigits && digit >= 0;
            if (inDigits) value = value * 16 + static_cast<unsigned>(digit);
        }
        escaped(static_cast<uint8_t>(value));
    }
}

}  // namespace

std::string escapeObjKey(std::span<const uint8_t> key) { return escapeBytes(key, kObjKeyKept); }

std::string escapeBytes(std::span<const uint8_t> bytes, std::string_view kept) {
    if (bytes.size() > kMaxEscapedOctets) platform::raisePlatform(platform::errOverflow);
    std::string out;
    out.reserve(bytes.size());
    for (uint8_t c : bytes) {
        const bool printable = c > 32 && c <= 126;
        if (isAlnum(c) || (printable && kept.find(static_cast<char>(c)) != std::string_view::npos)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            platform::appendHexOctet(out, c);
        }
    }
    return out;
}

std::vector<uint8_t> unescapeToBytes(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size());
    walkEscaped(
        text, [&](uint8_t octet) { out.push_back(octet); },
        [&](char32_t c, std::string_view) {
            if (c > 0xFF) platform::raisePlatform(platform::errOverflow);
            out.push_back(static_cast<uint8_t>(c));
        });
    return out;
}

std::string unescapeToStr(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    walkEscaped(
        text, [&](uint8_t octet) { platform::appendUtf8(out, octet); },
        [&](char32_t, std::string_view utf8) { out += utf8; });
    return out;
}

}  // namespace zembra::mZembra
