/*
 * Writes small files in a temporary folder and reads them back whole or by their first line.
 * Failures are raised, not returned, so numberRaisedBy runs each failing call and yields the error
 * number to compare.
 */
#include "orb/platform/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/TempDir.h"

using namespace zembra::platform;
using zembra::testing::numberRaisedBy;
using zembra::testing::TempDir;

TEST(TextFile, AppendsWithoutTruncating) {
    TempDir dir;
    std::string file = (dir.path / "log.txt").string();
    appendToFile(file, "one\r\n");
    appendToFile(file, "two\r\n");
    EXPECT_EQ(readWholeFile(file), "one\r\ntwo\r\n");
}

TEST(TextFile, FailuresRaiseFileErrors) {
    TempDir dir;
    // A missing folder on the way gives another number than a missing file in a folder that
    // exists, as in the next check.
    EXPECT_EQ(numberRaisedBy([&] { appendToFile((dir.path / "missing" / "x").string(), "a"); }), errPathNotFound);
    EXPECT_EQ(numberRaisedBy([&] { (void)readWholeFile((dir.path / "none").string()); }), errFileNotFound);
    EXPECT_EQ(numberRaisedBy([&] { appendToFile(dir.path.string(), "a"); }), errPathFileAccess);  // a folder
    EXPECT_EQ(numberRaisedBy([&] { appendToFile("", "a"); }), errBadFileName);
}

TEST(TextFile, FirstLineEndsAtALineEndOrTheBound) {
    struct Case {
        std::string content;
        size_t maxOctets;
        std::string line;
    };
    const Case cases[] = {
        {"one\ntwo\n", 100, "one"},    {"one\r\ntwo", 100, "one"}, {"one\rtwo", 100, "one"},
        {"no line end", 100, "no line end"}, {"", 100, ""},            {"\nsecond", 100, ""},
        {"abcdef\n", 4, "abcd"},         {"abcd\n", 4, "abcd"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const std::string file = (dir.path / "f.txt").string();
        // appendToFile keeps what is there, so without this the first line would still be that of
        // the first case. Removing a file that does not exist is no error.
        std::filesystem::remove(file);
        // For the empty content this must still create the file, since reading a missing one
        // raises errFileNotFound.
        appendToFile(file, c.content);
        EXPECT_EQ(readFirstLine(file, c.maxOctets), c.line);
    }
    EXPECT_EQ(numberRaisedBy([&] { (void)readFirstLine((dir.path / "none").string(), 10); }), errFileNotFound);
    EXPECT_EQ(numberRaisedBy([&] { (void)readFirstLine("", 10); }), errBadFileName);
}
