/*
 * Converts text between Latin-1, UTF-8 and UTF-16 and checks round trips, replacement of what
 * cannot be expressed, and the ASCII and hexadecimal helpers. Octets are written as escapes, so
 * the expectations do not depend on the encoding of the source.
 */
#include "orb/platform/Text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <utility>

using namespace zembra::platform;

TEST(Text, Latin1RoundTripsEveryOctet) {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    EXPECT_EQ(utf8ToLatin1(latin1ToUtf8(all)), all);
    EXPECT_EQ(latin1ToUtf8("\xE9"), "\xC3\xA9");
}

TEST(Text, CharactersBeyondLatin1BecomeQuestionMarks) {
    // The literal is split because a hexadecimal escape takes in all hex digits that follow, and b
    // is one.
    EXPECT_EQ(utf8ToLatin1("a\xE2\x82\xAC" "b"), "a?b");     // euro sign
    EXPECT_EQ(utf8ToLatin1("\xF0\x9F\x98\x80"), "?");         // one character, one mark
    EXPECT_EQ(utf8ToLatin1("\xFF"), "?");                     // not UTF-8 at all
}

TEST(Text, Utf16PairsAndLoneSurrogates) {
    const std::u16string cases[] = {
        u"plain",
        u"\u00E9\u20AC",
        std::u16string{0xD83D, 0xDE00},  // a pair: one character
        std::u16string{0xD800},          // lone high
        std::u16string{0xDC00, u'x'},    // lone low
        std::u16string{0xDBFF, 0xD800},  // two highs
    };
    // Lone surrogates survive the way through UTF-8 and back, so utf8ToUtf16 accepts their
    // three-octet forms, which decodeUtf8 refuses.
    for (const auto& units : cases) EXPECT_EQ(utf8ToUtf16(utf16ToUtf8(units)), units);
    // 0x10000 + (0x3D << 10) + 0x200 is U+1F600, written in four octets.
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xD83D, 0xDE00}), "\xF0\x9F\x98\x80");
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xD800}), "\xED\xA0\x80");
}

TEST(Text, LengthCountsUtf16Units) {
    EXPECT_EQ(utf16Length(""), 0);
    EXPECT_EQ(utf16Length("abc"), 3);
    EXPECT_EQ(utf16Length("\xC3\xA9"), 1);
    EXPECT_EQ(utf16Length("\xF0\x9F\x98\x80"), 2);
}

TEST(Text, InvalidUtf8DecodesOctetByOctet) {
    EXPECT_EQ(utf8ToUtf16("\xC3"), std::u16string(1, 0xFFFD));        // cut short
    EXPECT_EQ(utf8ToUtf16("\xE0\x80\x80"), std::u16string(3, 0xFFFD)); // overlong
    EXPECT_EQ(utf8ToUtf16("a\x80" "b"), (std::u16string{u'a', 0xFFFD, u'b'}));
}

TEST(Text, AsciiTestFindsAHighOctetAnywhere) {
    EXPECT_TRUE(isAscii(""));
    // The lengths lie on and around multiples of four and eight, so a check that reads several
    // octets at once is tried in its full steps and in its remainder.
    for (size_t length : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 16u, 23u}) {
        std::string text(length, 'a');
        EXPECT_TRUE(isAscii(text)) << length;
        for (size_t at = 0; at < length; ++at) {
            std::string marked = text;
            marked[at] = '\x80';
            EXPECT_FALSE(isAscii(marked)) << length << " at " << at;
        }
    }
}

TEST(Text, HexadecimalFormsAndDigits) {
    const std::pair<uint32_t, const char*> texts[] = {
        {0, "0"}, {0xA, "A"}, {0x10, "10"}, {0x80040201u, "80040201"}, {0xFFFFFFFFu, "FFFFFFFF"}};
    for (const auto& [value, text] : texts) EXPECT_EQ(hexText(value), text);

    std::string octets;
    // Unlike hexText, this writes two digits for each octet, so 0x0F gives 0F and not F.
    for (uint8_t v : {0x00, 0x0F, 0xA5, 0xFF}) appendHexOctet(octets, v);
    EXPECT_EQ(octets, "000FA5FF");

    for (int v = 0; v < 16; ++v) {
        EXPECT_EQ(hexValue(static_cast<unsigned char>(kHexDigits[v])), v);
        EXPECT_EQ(hexValue(static_cast<unsigned char>(std::tolower(kHexDigits[v]))), v);
    }
    // Most of these are the direct neighbours of the ranges 0-9, A-F and a-f, where a bound off by
    // one would show. U+0660 is a digit, but not an ASCII one.
    for (char32_t c : {U'g', U'G', U'/', U':', U'@', U'`', U' ', U'\0', U'\u0660'}) EXPECT_EQ(hexValue(c), -1);
}
