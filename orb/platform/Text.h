#pragma once
// Text conversions. The library's text is UTF-8; narrow strings on the wire are ISO 8859-1
// (each octet the character of the same value); wide strings are UTF-16 code units. An unpaired
// surrogate survives UTF-16 -> UTF-8 -> UTF-16 as its three-octet form.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zembra::platform {

// ISO 8859-1 octets to UTF-8 (lossless).
std::string latin1ToUtf8(std::string_view latin1);
// UTF-8 to ISO 8859-1 octets; a character above U+00FF, or an invalid sequence, becomes '?'.
std::string utf8ToLatin1(std::string_view utf8);
// Appends the ISO 8859-1 form of utf8 to out.
void appendLatin1(std::string& out, std::string_view utf8);
// True when every octet is below 0x80, so both forms are the same octets. Inline, in words that
// may overlap at the end: every string the stream reads or writes passes here.
inline bool isAscii(std::string_view s) {
    const char* p = s.data();
    const size_t n = s.size();
    auto word = [](const char* at) {
        uint64_t w;
        std::memcpy(&w, at, sizeof w);
        return w;
    };
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8)
            if ((word(p + i) & kHighBits) != 0) return false;
        return (word(p + n - 8) & kHighBits) == 0;
    }
    if (n >= 4) {
        uint32_t first, last;
        std::memcpy(&first, p, sizeof first);
        std::memcpy(&last, p + n - 4, sizeof last);
        return ((first | last) & 0x80808080u) == 0;
    }
    if (n == 0) return true;
    // One to three octets: the first, the middle and the last cover them.
    return ((static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) |
             static_cast<unsigned char>(p[n - 1])) & 0x80) == 0;
}

// UTF-8 to UTF-16 units; an invalid octet becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
// UTF-16 units to UTF-8; pairs become one character, unpaired surrogates keep their own form.
std::string utf16ToUtf8(std::u16string_view utf16);
// Number of UTF-16 units of the text's wide form: the platform's length of a text.
int32_t utf16Length(std::string_view utf8);

// --- Hexadecimal ---

inline constexpr char kHexDigits[] = "0123456789ABCDEF";
// Upper-case hexadecimal digits of the 32-bit pattern, without leading zeros ("0" for 0).
std::string hexText(uint32_t value);
// Appends an octet as two upper-case hexadecimal digits.
inline void appendHexOctet(std::string& out, uint8_t octet) {
    out += kHexDigits[octet >> 4];
    out += kHexDigits[octet & 0xF];
}
// The value of a hexadecimal digit of either case; -1 for any other character.
constexpr int hexValue(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    return -1;
}

// Decodes one character at pos (advancing it). Returns U+FFFD for an invalid sequence (a lead
// octet that leads nothing, a form cut short or overlong, a value past U+10FFFF, a surrogate),
// consuming one octet. keepSurrogates accepts surrogate code points as themselves: the form in
// which a peer's wide string with a lone surrogate is kept.
char32_t decodeUtf8(std::string_view s, size_t& pos, bool keepSurrogates = false);
void appendUtf8(std::string& out, char32_t c);

}  // namespace zembra::platform
