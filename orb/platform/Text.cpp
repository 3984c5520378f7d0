/*
 * Converts text between UTF-8, ISO 8859-1 and UTF-16, and formats numbers in hexadecimal. The
 * UTF-8 readers step through their input with decodeUtf8, and the writers build theirs with
 * appendUtf8; ASCII-only text skips both on the ISO 8859-1 paths. Malformed UTF-8 raises nothing:
 * decodeUtf8 yields U+FFFD and moves on by one octet, so the loops built on it always reach the
 * end.
 */
#include "orb/platform/Text.h"

#include <cstring>
#include <iterator>

namespace zembra::platform {

std::string hexText(uint32_t value) {
    char digits[8];
    char* start = std::end(digits);
    // Digits fill the buffer from its end: 0x2F stores F, then 2. Testing after the step is what
    // gives 0 its one digit.
    do {
        *--start = kHexDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    return std::string(start, std::end(digits));
}

std::string latin1ToUtf8(std::string_view latin1) {
    if (isAscii(latin1)) return std::string(latin1);
    std::string out;
    out.reserve(latin1.size() * 2);
    // Without the unsigned cast, an octet such as 0xE9 would be sign-extended where char is signed
    // and become a huge code point.
    for (char c : latin1) appendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

void appendLatin1(std::string& out, std::string_view utf8) {
    if (isAscii(utf8)) {
        out.append(utf8);
        return;
    }
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t c = decodeUtf8(utf8, pos);
        // U+FFFD lies above 0xFF too, so a bad octet takes the same branch as a character that
        // does not fit.
        out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    }
}

std::string utf8ToLatin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    appendLatin1(out, utf8);
    return out;
}

// The caller must pass pos below s.size(), since the lead octet is read unchecked.
char32_t decodeUtf8(std::string_view s, size_t& pos, bool keepSurrogates) {
    auto at = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b0 = at(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    // C0 and C1 could only start overlong forms, F5 to FF only values past U+10FFFF.
    int extra = b0 >= 0xF5 ? -1 : b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC2 ? 1 : -1;
    if (extra < 0 || pos + static_cast<size_t>(extra) >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    // Keeps the lead octet's payload: five, four or three bits for one, two or three continuation
    // octets. E2 82 AC starts as 2, then becomes 0x82 and 0x20AC.
    char32_t c = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = at(pos + k);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    const bool surrogate = c >= 0xD800 && c < 0xE000;
    // Two-octet forms need no check here, as the lead octet range has already ruled out their
    // overlong forms.
    if ((extra == 2 && (c < 0x800 || (surrogate && !keepSurrogates))) ||
        (extra == 3 && (c < 0x10000 || c > 0x10FFFF))) {
        ++pos;
        return 0xFFFD;
    }
    pos += static_cast<size_t>(extra) + 1;
    return c;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t c = decodeUtf8(utf8, pos, true);
        if (c >= 0x10000) {
            // The 20 bits left are split in halves: U+1F600 leaves 0xF600, giving D83D and DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        // A high surrogate without a low one after it falls through unchanged, and appendUtf8
        // writes it in three octets.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf8(out, c);
    }
    return out;
}

int32_t utf16Length(std::string_view utf8) {
    int32_t n = 0;
    for (size_t pos = 0; pos < utf8.size();) n += decodeUtf8(utf8, pos) >= 0x10000 ? 2 : 1;
    return n;
}

}  // namespace zembra::platform
