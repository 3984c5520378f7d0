// A stream as stringified IOR text and back, as a message handed over in process, and its hex
// dump.

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "orb/platform/OrbError.h"
#include "orb/platform/TextFile.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/TempDir.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;
using platform::ErrorRecord;

namespace {

const int32_t kMarshalNo = static_cast<int32_t>(0x80040208u);

// ---- IOR text ----

TEST(IorText, OctetsBecomeUpperCaseDigitPairs) {
    // All four octets are turned into text although the position stands at 2. The conversion
    // starts at the first octet whatever the position, and leaves the position at the end, 4.
    auto s = loaded({0x00, 0x0A, 0xFF, 0x5C});
    s->setPos(2);
    // Text already in the string shows that the result replaces it and is not appended to it. The
    // empty stream below is written over the first result for the same reason.
    std::string ior = "left over";
    s->sendToIOR(ior);
    EXPECT_EQ(ior, "IOR:000AFF5C");
    EXPECT_EQ(s->getPos(), 4);

    auto empty = newStream();
    empty->sendToIOR(ior);
    EXPECT_EQ(ior, "IOR:");
}

struct IorCase {
    const char* name;
    std::string text;
    Octets octets;
    // Empty when the text must be accepted; `octets` is compared only then.
    std::string error;  // the detail of the MARSHAL minor 1 raised instead
    friend void PrintTo(const IorCase& c, std::ostream* os) { *os << c.name; }
};

class IorTextRead : public ::testing::TestWithParam<IorCase> {};

TEST_P(IorTextRead, GivesTheOctetsOrRefusesTheText) {
    const auto& c = GetParam();
    // Eight old octets and a position inside them: a read must drop both. Were the old tail kept,
    // Available() would exceed the size of the shorter new contents.
    auto s = loaded({9, 9, 9, 9, 9, 9, 9, 9});
    s->setPos(5);
    auto e = raisedBy([&] { s->recvFromIOR(c.text); });
    if (!c.error.empty()) {
        ASSERT_TRUE(e);
        EXPECT_EQ(*e, systemError(SysEx::MARSHAL, 1, c.error, "recvIOR"));
        return;
    }
    // The description is streamed only when the assertion fails, so `e` is dereferenced only while
    // it holds an error.
    ASSERT_FALSE(e) << e->Description;
    EXPECT_EQ(s->getPos(), 0);
    EXPECT_EQ(s->Available(), static_cast<int32_t>(c.octets.size()));
    EXPECT_EQ(contents(*s), c.octets);
}

// The first four characters are skipped unread, and the digits are then taken in pairs. The place
// in an error counts from 1 and is that of the pair's first digit: in "IOR:00GA" the G is the
// seventh character, hence "at 7", and in "IOR:0A0-" it is still 7 although the bad digit is the
// eighth. A single digit left at the end stands for its own value, so F gives 0x0F.
INSTANTIATE_TEST_SUITE_P(
    Cases, IorTextRead,
    ::testing::Values(IorCase{"UpperCase", "IOR:000AFF", {0x00, 0x0A, 0xFF}, ""},
                      IorCase{"LowerCase", "IOR:000aff", {0x00, 0x0A, 0xFF}, ""},
                      IorCase{"OddDigitsEndInAnOctetOfOne", "IOR:000AF", {0x00, 0x0A, 0x0F}, ""},
                      IorCase{"PrefixIsNotChecked", "ior:7f", {0x7F}, ""},
                      IorCase{"NothingAfterThePrefix", "IOR:", {}, ""},
                      IorCase{"ShorterThanThePrefix", "IO", {}, ""},
                      IorCase{"NotAHexDigit", "IOR:00GA", {}, "Unexpected IOR digits: GA, at 7"},
                      IorCase{"SecondDigitBad", "IOR:0A0-", {}, "Unexpected IOR digits: 0-, at 7"},
                      IorCase{"BlankInside", "IOR:0A 1", {}, "Unexpected IOR digits:  1, at 7"},
                      IorCase{"OddLastDigitBad", "IOR:0Ax", {}, "Unexpected IOR digits: x, at 7"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IorText, ReadBackGivesTheSameText) {
    // Upper-case digits, and an even number of them: lower case or a lone last digit would be
    // accepted too, but written back differently.
    const std::string text = "IOR:010000000F00000049444C3A546573743A312E300000";
    auto s = newStream();
    s->recvFromIOR(text);
    std::string again;
    s->sendToIOR(again);
    EXPECT_EQ(again, text);
}

// ---- Handing a written message over in process ----

TEST(ReadAgain, AWrittenMessageIsReadFromTheStartOfItsBody) {
    auto s = newStream();
    s->writeGIOPHead();
    s->writeUlong(77);
    s->writeString("op");
    // Moves the position back to 12, just past the header, so the reads below start at the body's
    // first value.
    s->sendGIOPToReadAgain();
    EXPECT_EQ(s->getPos(), 12);
    EXPECT_EQ(s->readUlong(), 77);
    EXPECT_EQ(s->readString(), "op");
    // A stream without a header cannot be read as a message.
    auto shorter = loaded({1, 2, 3});
    // Three octets have no position 12, so the move past the header is what fails, and the error
    // carries its name.
    auto e = raisedBy([&] { shorter->sendGIOPToReadAgain(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Source, "setPos");
}

// ---- Hex dump ----

// The dump's lines without their time stamps (which must be there).
std::vector<std::string> dumpLines(const std::string& file) {
    std::string text = platform::readWholeFile(file);
    std::vector<std::string> lines;
    const std::regex stamped(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d (D .*)$)");
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        // Needed because EXPECT_NE does not stop the function: npos + 2 wraps round to 1, and the
        // loop would start over without end.
        if (end == std::string::npos) break;
        std::string line = text.substr(at, end - at);
        std::smatch m;
        // A line without a time stamp is kept whole, so a dump line that lacks one fails the
        // caller's comparison, while plain text such as "before" passes through.
        lines.push_back(std::regex_match(line, m, stamped) ? m[1].str() : line);
        at = end + 2;
    }
    return lines;
}

TEST(Dump, RowsOfSixteenOctetsUpToTheCapacity) {
    TempDir dir;
    auto s = newStream();
    s->writeGIOPHead();
    s->writeUlong(2);
    s->writeOctet(3);
    s->writeSkip(3);
    s->writeShort(0);
    const Octets key{'T', 'e', 's', 't'};
    s->writeSeqOctet(key, 4);
    s->writeString("ping");
    s->writeUlong(0);
    s->writeLong(7);
    s->writeLong(0x01020304);
    // The header as a send completes it.
    s->setPos(6);
    s->writeOctet(0);
    s->writeOctet(0);
    // The body's size: the last value ends at octet 56, and 56 less the 12 of the header is 44,
    // shown as 2C in the first row.
    s->writeUlong(44);
    // Away from both ends, to show that the dump covers the whole buffer and leaves the position
    // where it was.
    s->setPos(6);
    // An earlier line in the file must survive, since the dump is appended.
    platform::appendToFile(dir.file("log"), "before\r\n");
    s->dumpBuffer(dir.file("log"));
    EXPECT_EQ(s->getPos(), 6);
    // The contents end at octet 56, yet the row from 48 goes on to 63: the dump shows octets
    // beyond the end as long as the buffer has room for them.
    EXPECT_EQ(dumpLines(dir.file("log")), (std::vector<std::string>{
                                              "before",
                                              "D Start, bufEof= 56",
                                              "000000000 47494F50 01020000 0000002C 00000002 GIOP.......,....",
                                              "000000016 03000000 00000000 00000004 54657374 ............Test",
                                              "000000032 00000005 70696E67 00000000 00000000 ....ping........",
                                              "000000048 00000007 01020304 00000000 00000000 ................",
                                              "D End of buffer",
                                          }));
}

TEST(Dump, GroupsBeyondTheCapacityAreBlank) {
    TempDir dir;
    // With room for 20 octets, the second row has only the group at 16 to 19. The other three
    // groups are blanks, 3 times 9 columns plus the one before the text, which makes 28, and the
    // text stops after four characters.
    auto s = newStream(cOrbStream::kGIOP_1_2, 20);
    // 0x7E and the blank appear as themselves in the text column, while their neighbours 0x7F and
    // 0x1F become dots.
    const Octets octets{'A', 'B', 'C', 'D', 0, 1, 2, 3, 0x7E, 0x7F, 0x1F, ' ', 0, 0, 0, 0, 'x', 'y'};
    s->writeOctets(octets, static_cast<int32_t>(octets.size()));
    s->dumpBuffer(dir.file("log"));
    // An empty stream still writes its first and last line, with no rows between them.
    auto empty = newStream();
    empty->dumpBuffer(dir.file("log"));
    EXPECT_EQ(dumpLines(dir.file("log")), (std::vector<std::string>{
                                              "D Start, bufEof= 18",
                                              "000000000 41424344 00010203 7E7F1F20 00000000 ABCD....~.. ....",
                                              "000000016 78790000" + std::string(28, ' ') + "xy..",
                                              "D End of buffer",
                                              "D Start, bufEof= 0",
                                              "D End of buffer",
                                          }));
}

TEST(Dump, AFileThatCannotBeWrittenRaisesTheFileError) {
    TempDir dir;
    auto s = newStream();
    // The directory "missing" is never created, so the file cannot be opened, and the dump passes
    // that error on to its caller.
    auto e = raisedBy([&] { s->dumpBuffer(dir.file("missing/log")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, 76);
}

}  // namespace
