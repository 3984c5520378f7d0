#include "orb/platform/TextFile.h"

#include <gtest/gtest.h>

#include <functional>

#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "tests/support/TempDir.h"

using namespace zembra::platform;
using zembra::testing::TempDir;

namespace {

int32_t failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const OrbError& e) {
        return e.Number();
    }
    return 0;
}
}  // namespace

TEST(TextFile, AppendsWithoutTruncating) {
    TempDir dir;
    std::string file = (dir.path / "log.txt").string();
    appendToFile(file, "one\r\n");
    appendToFile(file, "two\r\n");
    EXPECT_EQ(readWholeFile(file), "one\r\ntwo\r\n");
}

TEST(TextFile, FailuresRaiseFileErrors) {
    TempDir dir;
    EXPECT_EQ(failureOf([&] { appendToFile((dir.path / "missing" / "x").string(), "a"); }), errPathNotFound);
    EXPECT_EQ(failureOf([&] { (void)readWholeFile((dir.path / "none").string()); }), errFileNotFound);
    EXPECT_EQ(failureOf([&] { appendToFile(dir.path.string(), "a"); }), errPathFileAccess);  // a folder
    EXPECT_EQ(failureOf([&] { appendToFile("", "a"); }), errBadFileName);
}
