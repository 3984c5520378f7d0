/*
 * Checks the percent-escaping of object keys and its reverse. Escaping keeps letters, digits and a
 * given set of printable characters, and turns every other octet into a percent sign and two
 * hexadecimal digits. Unescaping is more lenient than that: it takes malformed escapes and
 * unescaped characters too, and yields either octets or UTF-8 text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "tests/support/ErrorCapture.h"

using namespace zembra;
using zembra::testing::raisedBy;

namespace {

using Octets = std::vector<uint8_t>;

Octets octetsOf(std::string_view s) { return Octets(s.begin(), s.end()); }

struct KeyCase {
    Octets key;
    std::string text;
};

// Keys and their escaped text; each is checked in both directions.
const KeyCase kKeys[] = {
    {{}, ""},
    {octetsOf(" "), "%20"},
    {octetsOf("."), "%2E"},
    {octetsOf("%"), "%25"},
    {octetsOf("%41"), "%2541"},
    {{0x00, 0x0A, 0x7F, 0xFF}, "%00%0A%7F%FF"},
    {{0x20, 0x21, 0x80, 0xE9}, "%20!%80%E9"},
    {octetsOf("AZaz09"), "AZaz09"},
    {octetsOf(";/:?@&=+$,-_!~*'()"), ";/:?@&=+$,-_!~*'()"},
    {octetsOf("\"#%.<>[\\]^`{|}"), "%22%23%25%2E%3C%3E%5B%5C%5D%5E%60%7B%7C%7D"},
    {octetsOf("Root POA/key.1"), "Root%20POA/key%2E1"},
};

TEST(ObjectKeyEscaping, EscapesAndUnescapesTheExamples) {
    for (const auto& c : kKeys) {
        // The percent sign itself has to be escaped: a key "%41" left as it is would come back as
        // the single letter A.
        EXPECT_EQ(mZembra::escapeObjKey(c.key), c.text);
        EXPECT_EQ(mZembra::unescapeToBytes(c.text), c.key) << c.text;
    }
}

TEST(ObjectKeyEscaping, EveryOctetSurvivesTheRoundTrip) {
    Octets all;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int v = 0; v < 256; ++v) all.push_back(static_cast<uint8_t>(v));
    const std::string text = mZembra::escapeObjKey(all);
    for (char ch : text) {
        const bool alnum = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
        EXPECT_TRUE(alnum || mZembra::kObjKeyKept.find(ch) != std::string_view::npos || ch == '%') << ch;
    }
    EXPECT_EQ(mZembra::unescapeToBytes(text), all);
}

// kept lists the characters that may stay besides letters and digits, which stay even when it is
// empty.
struct KeptCase {
    Octets bytes;
    std::string kept;
    std::string text;
};

TEST(ObjectKeyEscaping, KeptSetOnlyRescuesPrintableCharacters) {
    const KeptCase cases[] = {
        {octetsOf("a.b;c"), ".", "a.b%3Bc"},
        {octetsOf(";"), "", "%3B"},
        {{' ', 0x09, 0x7F, 0xA0}, std::string(" \t\x7f", 3), "%20%09%7F%A0"},
        {octetsOf("x0"), "", "x0"},
    };
    // Being listed in kept does not help a space, a tab or DEL: they are escaped all the same.
    for (const auto& c : cases) EXPECT_EQ(mZembra::escapeBytes(c.bytes, c.kept), c.text) << c.kept;
}

TEST(ObjectKeyEscaping, KeysPastASignedSixteenBitPositionOverflow) {
    // With 32768 octets the last zero-based position is 32767, the largest signed 16-bit value.
    // One octet more needs 32768 and overflows.
    EXPECT_EQ(mZembra::escapeObjKey(Octets(32768, 'k')).size(), 32768u);
    auto raised = raisedBy([] { (void)mZembra::escapeObjKey(Octets(32769, 'k')); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->Number, platform::errOverflow);
}

// bytes and str are the two results for one text. str is UTF-8, so octet 0xE9 appears there as the
// two bytes C3 A9.
struct UnescapeCase {
    std::string text;
    Octets bytes;
    std::string str;
};

TEST(ObjectKeyUnescaping, AcceptsMoreThanEscapingProduces) {
    const UnescapeCase cases[] = {
        {"%41%42c", {65, 66, 99}, "ABc"},
        {"%4g", {4}, "\x04"},   // the g goes with the escape
        {"%g4x", {0, 'x'}, std::string("\0x", 2)},
        {"%", {0}, std::string("\0", 1)},
        {"a%4", {'a', 4}, "a\x04"},
        {"%4a%4A", {0x4A, 0x4A}, "JJ"},
        {"a b.", {'a', ' ', 'b', '.'}, "a b."},
        {"%E9t\xc3\xa9", {0xE9, 't', 0xE9}, "\xc3\xa9t\xc3\xa9"},
        {"%%41", {0, '1'}, std::string("\0" "1", 2)},  // "%4" are the two characters
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        // An escape takes up to two characters after the percent sign, whatever they are. "%4g"
        // gives 4 and "%g4x" gives 0 followed by x, and a lone "%" at the end gives 0.
        EXPECT_EQ(mZembra::unescapeToBytes(c.text), c.bytes) << c.text;
        EXPECT_EQ(mZembra::unescapeToStr(c.text), c.str) << c.text;
    }
}

TEST(ObjectKeyUnescaping, TextKeepsCharactersBeyondOneOctetButBytesRefuseThem) {
    const std::string text = "na%20me\xe2\x82\xac";  // ends in the euro sign
    EXPECT_EQ(mZembra::unescapeToStr(text), "na me\xe2\x82\xac");
    // The euro sign is U+20AC, far above 255, so no single octet can hold it. The call raises an
    // overflow instead of cutting the value down.
    auto raised = raisedBy([&] { (void)mZembra::unescapeToBytes(text); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->Number, platform::errOverflow);
}

}  // namespace
