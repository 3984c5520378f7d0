// CosNaming names on the wire: the octets written for a stringified name, the text read from a
// Name, and the NamingContext exceptions whose members are plain data.

#include <gtest/gtest.h>

#include <string>

#include "orb/foundation/SystemExceptionTable.h"
#include "orb/foundation/mZembra.h"
#include "tests/support/ErrorCapture.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

// Checks both directions of the name codec against fixed octets. The table pairs a text with the
// octets expected for it and with the text read back, and the parameterised test runs writer and
// reader separately over it. The tests after it give the readers hand-made counts and exception
// bodies. Failures are told apart by their Source, where the labels of nested calls are joined
// with colons, outermost first.
struct WireCase {
    std::string text;
    Octets octets;
    std::string readBack;
};

void PrintTo(const WireCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// A component is two strings, id then kind, so the count is half the number of strings. An
// unescaped slash or dot separates, and a backslash keeps the next character as text. In the row
// with two backslashes the first escapes the second, so the slash still separates. The text read
// back can differ: "obj." loses its dot because an empty kind adds none.
const WireCase kWire[] = {
    {"a/b.c", countedStrings(2, {"a", "", "b", "c"}), "a/b.c"},
    {"", countedStrings(1, {"", ""}), ""},
    {"a\\/b", countedStrings(1, {"a/b", ""}), "a\\/b"},
    {"x\\.y.z", countedStrings(1, {"x.y", "z"}), "x\\.y.z"},
    {".c", countedStrings(1, {"", "c"}), ".c"},
    {"a\\\\/b", countedStrings(2, {"a\\", "", "b", ""}), "a\\\\/b"},
    {"ctx.kind/obj.", countedStrings(2, {"ctx", "kind", "obj", ""}), "ctx.kind/obj"},
    // ISO 8859-1 on the wire.
    {"k\xc3\xa4se", countedStrings(1, {"k\xe4se", ""}), "k\xc3\xa4se"},
};

class NameWireTest : public ::testing::TestWithParam<WireCase> {};

TEST_P(NameWireTest, WritesAndReads) {
    const WireCase& c = GetParam();
    auto out = newStream();
    mZembra::nameServiceNameWrite(*out, c.text);
    EXPECT_EQ(contents(*out), c.octets);

    // Reads the expected octets, not those written above, so an error common to writer and reader
    // cannot cancel out.
    auto in = loaded(c.octets);
    EXPECT_EQ(mZembra::nameServiceNameRead(*in), c.readBack);
    EXPECT_EQ(in->Available(), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, NameWireTest, ::testing::ValuesIn(kWire));

TEST(NameWireTest, ZeroComponentsReadAsTheEmptyText) {
    auto in = loaded(bigEndianLong(0));
    EXPECT_EQ(mZembra::nameServiceNameRead(*in), "");
}

// The count is checked before anything else is read: a count out of range fails even where the
// components would be there.
TEST(NameWireTest, RefusesCountsOutOfRange) {
    // 10001 is the first count refused; the next test gets past the check with 10000. The message
    // shows the count as signed, so 0xFFFFFFFF appears as -1.
    const struct {
        uint32_t count;
        const char* shown;
    } kCounts[] = {{10001, "10001"}, {0xFFFFFFFF, "-1"}, {0x80000000, "-2147483648"}};
    for (const auto& c : kCounts) {
        auto in = loaded(countedStrings(c.count, {"a", ""}));
        EXPECT_EQ(raisedBy([&] { mZembra::nameServiceNameRead(*in); }),
                  systemError(SysEx::MARSHAL, 1, std::string("SeqLen is out of range: ") + c.shown,
                              "nameServiceNameRead"));
        EXPECT_EQ(in->getPos(), 4);
    }
}

// A count that the octets do not hold fails where they end, without making room for it first.
TEST(NameWireTest, FailsWhereTheOctetsEnd) {
    auto in = loaded(countedStrings(10000, {"a", ""}));
    auto e = raisedBy([&] { mZembra::nameServiceNameRead(*in); });
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->Source.starts_with("nameServiceNameRead:readString")) << e->Source;
}

struct NotFoundCase {
    uint32_t why;
    Octets rest;
    std::string text;
};

// The values 0 to 2 have names, the others tested appear as numbers. They are unsigned here:
// 0xFFFFFFFF becomes 4294967295, not -1 as in the count messages.
const NotFoundCase kNotFound[] = {
    {0, countedStrings(1, {"a", ""}), "NameNotFound,why=missing_node,rest_of_name=a"},
    {1, countedStrings(2, {"b", "ctx", "c", ""}), "NameNotFound,why=not_context,rest_of_name=b.ctx/c"},
    {2, countedStrings(1, {"b", ""}), "NameNotFound,why=not_object,rest_of_name=b"},
    {7, countedStrings(1, {"b", ""}), "NameNotFound,why=7,rest_of_name=b"},
    {0xFFFFFFFF, bigEndianLong(0), "NameNotFound,why=4294967295,rest_of_name="},
};

TEST(NameWireTest, ReadsNotFound) {
    for (const NotFoundCase& c : kNotFound) {
        auto in = loaded(cat({bigEndianLong(c.why), c.rest}));
        EXPECT_EQ(mZembra::nameServiceExNotFoundRead(*in), c.text);
        EXPECT_EQ(in->Available(), 0) << c.text;
    }
}

TEST(NameWireTest, NotFoundWithTooManyComponents) {
    auto in = loaded(cat({bigEndianLong(2), bigEndianLong(10001)}));
    EXPECT_EQ(raisedBy([&] { mZembra::nameServiceExNotFoundRead(*in); }),
              systemError(SysEx::MARSHAL, 1, "SeqLen is out of range: 10001",
                          "nameServiceExNotFoundRead:nameServiceNameRead"));
}

TEST(NameWireTest, InvalidNameHasNoMembers) {
    // The long only gives the reader something it could consume; the position has to stay at 0.
    auto in = loaded(bigEndianLong(5));
    EXPECT_EQ(mZembra::nameServiceExInvalidNameRead(*in), "InvalidName");
    EXPECT_EQ(in->getPos(), 0);
}

}  // namespace
