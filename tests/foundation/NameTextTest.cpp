// Stringified CosNaming names: the split of a text into components, the text written for
// components, and the escapes of ids and kinds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orb/foundation/mZembra.h"

using namespace zembra;
using mZembra::NameComponent;

namespace {

using Components = std::vector<NameComponent>;

struct NameCase {
    std::string text;
    Components components;
    // The text written for the components; the text itself where it is already in written form.
    std::string written;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

const NameCase kNames[] = {
    {"a/b.c", {{"a", ""}, {"b", "c"}}, "a/b.c"},
    {"a\\/b", {{"a/b", ""}}, "a\\/b"},
    {"a\\.b.c", {{"a.b", "c"}}, "a\\.b.c"},
    {".c", {{"", "c"}}, ".c"},
    {"x\\.y.z", {{"x.y", "z"}}, "x\\.y.z"},
    // Empty components: the empty text, and a "/" at either end or doubled.
    {"", {{"", ""}}, ""},
    {".", {{"", ""}}, ""},
    {"/", {{"", ""}, {"", ""}}, "/"},
    {"/a", {{"", ""}, {"a", ""}}, "/a"},
    {"a/", {{"a", ""}, {"", ""}}, "a/"},
    {"a//b", {{"a", ""}, {"", ""}, {"b", ""}}, "a//b"},
    {"a.", {{"a", ""}}, "a"},
    // The kind runs from the first unescaped "." to the end of the component.
    {"a.b.c", {{"a", "b.c"}}, "a.b\\.c"},
    {"a\\..b", {{"a.", "b"}}, "a\\..b"},
    {"a.b\\/c/d", {{"a", "b/c"}, {"d", ""}}, "a.b\\/c/d"},
    // An escaped backslash escapes nothing further: what comes after it separates.
    {"a\\\\/b", {{"a\\", ""}, {"b", ""}}, "a\\\\/b"},
    {"a\\\\.k", {{"a\\", "k"}}, "a\\\\.k"},
    {"k.a\\\\/b", {{"k", "a\\"}, {"b", ""}}, "k.a\\\\/b"},
    {"x\\\\\\/y", {{"x\\/y", ""}}, "x\\\\\\/y"},
    {"\\\\", {{"\\", ""}}, "\\\\"},
    {"\\\\.\\\\/\\\\", {{"\\", "\\"}, {"\\", ""}}, "\\\\.\\\\/\\\\"},
    // Escapes that were not needed, and a backslash at the very end, vanish.
    {"a\\xb", {{"axb", ""}}, "axb"},
    {"a\\", {{"a", ""}}, "a"},
    {"a\\/", {{"a/", ""}}, "a\\/"},
    {"\\", {{"", ""}}, ""},
    // Characters beyond ASCII pass as they are, escaped or not.
    {"k\xc3\xa4se.\\\xc3\xa9t\xc3\xa9", {{"k\xc3\xa4se", "\xc3\xa9t\xc3\xa9"}}, "k\xc3\xa4se.\xc3\xa9t\xc3\xa9"},
};

class NameTextTest : public ::testing::TestWithParam<NameCase> {};

// The text splits into its components; they are written as the written form, and that splits
// back into the same components.
TEST_P(NameTextTest, SplitsAndWritesBack) {
    const NameCase& c = GetParam();
    EXPECT_EQ(mZembra::nameComponents(c.text), c.components);
    EXPECT_EQ(mZembra::nameText(c.components), c.written);
    EXPECT_EQ(mZembra::nameComponents(c.written), c.components);
}

INSTANTIATE_TEST_SUITE_P(Names, NameTextTest, ::testing::ValuesIn(kNames));

TEST(NameTextTest, NoComponentsAreTheEmptyText) { EXPECT_EQ(mZembra::nameText({}), ""); }

// Components whose ids and kinds are nothing but the characters that need escapes.
TEST(NameTextTest, EveryComponentListComesBack) {
    const std::string specials[] = {"", ".", "/", "\\", "\\\\", "a\\", "\\a", "./\\", "..", "//"};
    for (const std::string& id : specials) {
        for (const std::string& kind : specials) {
            const Components components = {{id, kind}, {kind, id}, {"x", ""}};
            EXPECT_EQ(mZembra::nameComponents(mZembra::nameText(components)), components)
                << "id \"" << id << "\" kind \"" << kind << "\" written as " << mZembra::nameText(components);
        }
    }
}

struct EscapeCase {
    std::string plain;
    std::string escaped;
};

const EscapeCase kEscapes[] = {
    {"", ""},
    {"abc", "abc"},
    {"a.b/c\\d", "a\\.b\\/c\\\\d"},
    {"\\", "\\\\"},
    {"./", "\\.\\/"},
};

TEST(NameTextTest, EscapesAndUnescapes) {
    for (const EscapeCase& c : kEscapes) {
        EXPECT_EQ(mZembra::nameEscape(c.plain), c.escaped) << c.plain;
        EXPECT_EQ(mZembra::nameUnescape(c.escaped), c.plain) << c.escaped;
    }
    // Unescaping takes whatever follows a backslash and drops one at the end.
    EXPECT_EQ(mZembra::nameUnescape("\\a\\"), "a");
    EXPECT_EQ(mZembra::nameUnescape("\\\\\\"), "\\");
}

}  // namespace
