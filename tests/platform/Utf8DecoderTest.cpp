// The UTF-8 decoder refuses every class of invalid form, each octet of it becoming U+FFFD, so that
// no text can smuggle a character past a check in another spelling ("\xC0\xAF" is no "/").

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "orb/platform/Text.h"

using namespace zembra::platform;

namespace {

std::u32string decodeAll(std::string_view s) {
    std::u32string out;
    // decodeUtf8 moves pos past what it consumed; the loop has no step of its own and ends only
    // because each call advances.
    for (size_t pos = 0; pos < s.size();) out.push_back(decodeUtf8(s, pos));
    return out;
}

struct InvalidCase {
    const char* name;
    std::string octets;
    // GoogleTest finds this by its name and prints the case name instead of the raw members.
    friend void PrintTo(const InvalidCase& c, std::ostream* os) { *os << c.name; }
};

// The overlong forms spell a value in more octets than it needs: C0 AF carries the bits of 0x2F,
// the slash. F4 90 80 80 would be 0x110000, one past the last code point.
const InvalidCase kInvalid[] = {
    {"C0SlashOverlong", "\xC0\xAF"},
    {"C1Overlong", "\xC1\xBF"},
    {"ThreeOctetOverlong", "\xE0\x80\xAF"},
    {"FourOctetOverlong", "\xF0\x80\x80\xAF"},
    {"FourOctetOverlongOfTheLastThreeOctetValue", "\xF0\x8F\xBF\xBF"},
    {"PastU10FFFF", "\xF4\x90\x80\x80"},
    {"LeadF5", "\xF5\x80\x80\x80"},
    {"LeadF8FiveOctets", "\xF8\x88\x80\x80\x80"},
    {"LeadFF", "\xFF\xBF\xBF"},
    {"LoneHighSurrogate", "\xED\xA0\x80"},
    {"LoneLowSurrogate", "\xED\xBF\xBF"},
    {"SurrogatePairInThreeOctetForms", "\xED\xA0\xBD\xED\xB8\x80"},
    {"LoneContinuation", "\x80"},
    {"CutShort", "\xE2\x82"},
    {"ContinuationMissing", "\xE2\x28\xA1"},
};

class Utf8Invalid : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(Utf8Invalid, EveryOctetIsRefused) {
    const std::string& s = GetParam().octets;
    std::u32string got = decodeAll(s);
    for (size_t i = 0; i < s.size(); ++i) {
        // An ASCII octet inside is itself again.
        const auto octet = static_cast<unsigned char>(s[i]);
        // E2 28 A1 gives U+FFFD, an opening parenthesis, U+FFFD. at() throws if fewer characters
        // came out than octets went in.
        EXPECT_EQ(got.at(i), octet < 0x80 ? char32_t{octet} : char32_t{0xFFFD}) << "octet " << i;
    }
    // Catches surplus characters, which the loop does not look at.
    EXPECT_EQ(got.size(), s.size());
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Classes, Utf8Invalid, ::testing::ValuesIn(kInvalid),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Valid, TheEdgesOfEachFormDecode) {
    EXPECT_EQ(decodeAll("\x7F"), U"\x7F");
    EXPECT_EQ(decodeAll("\xC2\x80"), U"\x80");
    EXPECT_EQ(decodeAll("\xDF\xBF"), U"\x7FF");
    EXPECT_EQ(decodeAll("\xE0\xA0\x80"), U"\x800");
    // U+D7FF and U+E000 enclose the surrogates, so the refusal of those must not reach either
    // neighbour.
    EXPECT_EQ(decodeAll("\xED\x9F\xBF"), U"\xD7FF");
    EXPECT_EQ(decodeAll("\xEE\x80\x80"), U"\xE000");
    EXPECT_EQ(decodeAll("\xEF\xBF\xBF"), U"\xFFFF");
    EXPECT_EQ(decodeAll("\xF0\x90\x80\x80"), U"\x10000");
    EXPECT_EQ(decodeAll("\xF4\x8F\xBF\xBF"), U"\x10FFFF");
}

}  // namespace
