/*
 * Checks the log writer: what a line looks like, which failures it raises and which it absorbs.
 * Messages, the current error and exceptions each become one line with a UTC stamp in front and CR
 * LF at the end, appended to the named file. The fixture freezes the clock, so whole files can be
 * compared as text. Writing an error line also clears the current error, so each test has to set
 * it anew before every such call.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "orb/foundation/Handler.h"
#include "orb/foundation/cOrbTypeCodeBadKind.h"
#include "orb/foundation/cZembra.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/SystemTime.h"
#include "orb/platform/TextFile.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/TempDir.h"

using namespace zembra;
using zembra::platform::ErrObject;
using zembra::platform::ErrorRecord;
using zembra::platform::UtcTime;
using zembra::testing::makeCurrent;
using zembra::testing::raisedBy;
using zembra::testing::TempDir;

namespace {

// Must match the time frozen in SetUp. The trailing space separates the stamp from the text.
constexpr const char* kStamp = "2004-01-05 01:02:03 ";

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setUtcSource([] { return UtcTime{2004, 1, 5, 1, 2, 3}; });
    }
    // An empty source brings back the system clock, so the frozen time does not leak into other
    // tests.
    void TearDown() override { platform::setUtcSource({}); }

    std::string content() const { return platform::readWholeFile(log); }
    bool exists() const { return std::filesystem::exists(log); }

    TempDir dir;
    // Has to be declared after dir, because members are initialized in that order and the path is
    // built from it. It only names a file and creates none.
    std::string log = dir.file("orb.log");
    cZembra z;
};

TEST_F(LogFile, AppendsOneStampedLinePerCallAndNeverTruncates) {
    // Text that is already in the file must survive, which shows that the writer appends.
    platform::appendToFile(log, "earlier\r\n");
    mZembra::writeLogMsg(log, "I ORB is listening on port 2809 at 10.0.0.1");
    z.logMsg(log, "second");
    EXPECT_EQ(content(), std::string("earlier\r\n") + kStamp + "I ORB is listening on port 2809 at 10.0.0.1\r\n" +
                             kStamp + "second\r\n");
}

struct StampCase {
    UtcTime time;
    const char* stamp;
};

TEST_F(LogFile, TimeStampPadsEveryFieldButTheYear) {
    const StampCase cases[] = {
        {{2004, 1, 5, 1, 2, 3}, "2004-01-05 01:02:03"},
        {{1999, 12, 31, 23, 59, 9}, "1999-12-31 23:59:09"},
        {{2010, 10, 10, 10, 10, 10}, "2010-10-10 10:10:10"},
        {{2000, 2, 29, 0, 0, 0}, "2000-02-29 00:00:00"},
        {{987, 7, 4, 9, 9, 9}, "987-07-04 09:09:09"},
        {{10000, 1, 1, 0, 0, 59}, "10000-01-01 00:00:59"},
    };
    for (const auto& c : cases) {
        // The capture copies the time, so the source does not depend on the loop variable.
        platform::setUtcSource([t = c.time] { return t; });
        EXPECT_EQ(mZembra::logTimeStamp(), c.stamp);
    }
}

// Works out the expected stamp through the C library, independently of the code under test.
std::string utcStamp(time_t t) {
    struct tm tm {};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

TEST_F(LogFile, StampsInUtcWhateverTheLocalZone) {
    // Drops the frozen time from SetUp, as this test needs the real clock.
    platform::setUtcSource({});
    // Fourteen hours east of UTC: a local stamp could never pass for a UTC one.
    ::setenv("TZ", "<+14>-14", 1);
    ::tzset();
    // The second may change while the line is written. The two readings bracket the call, and the
    // stamp may match either of them.
    const time_t before = ::time(nullptr);
    mZembra::writeLogMsg(log, "x");
    const time_t after = ::time(nullptr);
    ::unsetenv("TZ");
    ::tzset();

    const std::string line = content();
    // 19 characters of stamp, a space, the x and CR LF make 23. Checking the length first also
    // keeps the substr below within the line.
    ASSERT_EQ(line.size(), std::string("2004-01-05 01:02:03 x\r\n").size()) << line;
    const std::string stamp = line.substr(0, 19);
    EXPECT_TRUE(stamp == utcStamp(before) || stamp == utcStamp(after)) << stamp << " vs " << utcStamp(before);
}

struct ErrLineCase {
    ErrorRecord error;
    const char* prefix;
    const char* text;
};

TEST_F(LogFile, ErrorLinesShowTheNumberSourceAndDescription) {
    // Empty parts still keep their commas, as in "0x80040001, , d". The colon appears only when
    // the error has a Source of its own to chain to. The last number is 0xFFFBFFFF, which lacks
    // the bit 0x00040000 and is therefore shown as -262145.
    const ErrLineCase cases[] = {
        // library numbers in hexadecimal, others in signed decimal
        {{int32_t(0x80040201), "", "CORBA System Exception: [IDL:omg.org/CORBA/BAD_PARAM:1.0] minor code [8][NO]"},
         "X",
         "Error: 0x80040201, X, CORBA System Exception: [IDL:omg.org/CORBA/BAD_PARAM:1.0] minor code [8][NO]"},
        {{int32_t(0x80042740), "Socket.bind", "Address in use"}, "Orb.init",
         "Error: 0x80042740, Orb.init:Socket.bind, Address in use"},
        {{int32_t(0x80040001), "", "d"}, "", "Error: 0x80040001, , d"},
        {{13, "S", "Type mismatch"}, "X", "Error: 13, X:S, Type mismatch"},
        {{int32_t(0x800A0005), "", "one library bit only"}, "X", "Error: -2146828283, X, one library bit only"},
        {{int32_t(0xFFFBFFFF), "", ""}, "ConnClose", "Error: -262145, ConnClose, "},
    };
    std::string expected;
    for (const auto& c : cases) {
        makeCurrent(c.error);
        mZembra::writeLogErr(log, c.prefix);
        // Logging counts as handling the error, so nothing may be left current for later code to
        // trip over.
        EXPECT_EQ(platform::currentError(), ErrorRecord{}) << c.text;
        expected += std::string(kStamp) + c.text + "\r\n";
    }
    EXPECT_EQ(content(), expected);
}

TEST_F(LogFile, ExceptionLineShowsTheObjectsSourceAndDescription) {
    auto ex = std::make_shared<cOrbTypeCodeBadKind>();
    // The two calls add up: this one supplies the detail at the end of the line, the next one the
    // Source at its start.
    ex->addInfos("", "lTCKind = 3");
    ex->addInfos("TypeCode.length");
    z.logException(log, ex->thisOrbException());
    EXPECT_EQ(content(), std::string(kStamp) +
                             "Exception: TypeCode.length, CORBA User Exception: [IDL:omg.org/CORBA/TypeCode/"
                             "BadKind:1.0], cOrbTypeCodeBadKind, lTCKind = 3\r\n");
}

TEST_F(LogFile, FrontObjectLogErrWritesTheCallersErrorAndLeavesItsObject) {
    // A different error is made current on purpose. The line must show the caller's error and not
    // this one, yet this one is gone afterwards.
    makeCurrent({int32_t(0x80040001), "lib", "the library's own"});
    ErrObject mine(ErrorRecord{91, "Client", "Object variable or With block variable not set"});
    z.logErr(log, mine, "Client.run");
    EXPECT_EQ(content(),
              std::string(kStamp) + "Error: 91, Client.run:Client, Object variable or With block variable not set\r\n");
    EXPECT_EQ(mine.record(), (ErrorRecord{91, "Client", "Object variable or With block variable not set"}));
    EXPECT_EQ(platform::currentError(), ErrorRecord{});

    const std::string before = content();
    ErrObject empty;
    // The empty object is refused before the file is touched, so the log stays as it was.
    auto raised = raisedBy([&] { z.logErr(log, empty, "Client.run"); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(*raised, (ErrorRecord{int32_t(0x80040001), "ErrToDll", "ErrObj.Number = 0"}));
    EXPECT_EQ(content(), before) << "nothing is written for an empty error object";
}

TEST_F(LogFile, EmptyFileNameWritesNothingButStillClearsTheError) {
    const std::string none;
    mZembra::writeLogMsg(none, "text");
    // The null exception does no harm here, because without a file name there is no line to build
    // from it.
    z.logException(none, nullptr);
    makeCurrent({int32_t(0x80040201), "", "CORBA System Exception: ..."});
    // An empty name turns logging off but not the clearing of the error, so callers see the same
    // state with or without a log.
    mZembra::writeLogErr(none, "X");
    EXPECT_EQ(platform::currentError(), ErrorRecord{});
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

struct UnwritableCase {
    const char* name;
    std::function<void(const std::string&)> write;
};

TEST_F(LogFile, UnwritableFileRaisesTheFileError) {
    auto ex = std::make_shared<cOrbTypeCodeBadKind>();
    const UnwritableCase writers[] = {
        {"writeLogMsg", [](const std::string& f) { mZembra::writeLogMsg(f, "text"); }},
        {"writeLogErr",
         [](const std::string& f) {
             // Set inside the writer because it runs once for each target, and the failed write
             // before it has raised a different error.
             makeCurrent({13, "", "Type mismatch"});
             mZembra::writeLogErr(f, "X");
         }},
        {"writeLogException", [&](const std::string& f) { mZembra::writeLogException(f, ex->thisOrbException()); }},
    };
    // One path lies in a folder that does not exist, the other is itself a folder. Each has its
    // own error number, and every writer is tried on both.
    const struct {
        std::string path;
        int32_t number;
    } targets[] = {
        {dir.file("missing/orb.log"), platform::errPathNotFound},
        {dir.path.string(), platform::errPathFileAccess},  // a folder
    };
    for (const auto& w : writers) {
        for (const auto& t : targets) {
            auto raised = raisedBy([&] { w.write(t.path); });
            ASSERT_TRUE(raised) << w.name << " " << t.path;
            EXPECT_EQ(raised->Number, t.number) << w.name;
        }
    }
    // A missing folder is reported and not created on the way.
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

// text is UTF-8 as the caller passes it. written is what must stand in the file, where a character
// takes one octet.
struct ForeignTextCase {
    std::string text;
    std::string written;  // ISO 8859-1 octets
};

TEST_F(LogFile, ForeignTextCannotBreakOrForgeALine) {
    const ForeignTextCase cases[] = {
        {"op\r\n2004-01-05 01:02:03 Error: forged", "op\\r\\n2004-01-05 01:02:03 Error: forged"},
        {"a\rb\nc", "a\\rb\\nc"},
        {"tab\there", "tab\\x09here"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x1b[2Jclear", "\\x1B[2Jclear"},
        {"del\x7f", "del\\x7F"},
        {"c1 \xc2\x85 \xc2\x9b", "c1 \\x85 \\x9B"},                // NEL and CSI
        {"caf\xc3\xa9 \xc2\xa0 \xc3\xbf", "caf\xe9 \xa0 \xff"},   // printable ISO 8859-1 stays
        {"euro \xe2\x82\xac", "euro ?"},                           // outside ISO 8859-1
        {"back\\slash \"quoted\" 100%", "back\\slash \"quoted\" 100%"},
    };
    std::string expected;
    for (const auto& c : cases) {
        // CR and LF become the visible pairs \r and \n, and other control characters become \x
        // with two digits, so one call can never yield two lines. A backslash in the text is left
        // alone, so the escaping cannot be reversed with certainty.
        mZembra::writeLogMsg(log, c.text);
        expected += kStamp + c.written + "\r\n";
    }
    // A description from a peer reaches the log through the error line.
    makeCurrent({int32_t(0x80040200), "", "CORBA System Exception: [IDL:omg.org/CORBA/UNKNOWN:1.0]\r\nfake"});
    mZembra::writeLogErr(log, "replyRequest");
    expected += std::string(kStamp) + "Error: 0x80040200, replyRequest, CORBA System Exception: "
                                      "[IDL:omg.org/CORBA/UNKNOWN:1.0]\\r\\nfake\r\n";
    EXPECT_EQ(content(), expected);
}

TEST_F(LogFile, LogAndGoOnWritesTheFailureAndContinues) {
    std::string ran;
    auto step = [&](const char* name, bool fails) {
        // Gives true when the body finishes and false when its failure was logged. The caller can
        // go on in both cases.
        return logAndGoOn(log, name, [&] {
            ran += name;
            // The name was added before this raise, so B appears in ran although it failed.
            if (fails) mZembra::raiseSys(SysEx::COMM_FAILURE, 3, CompletedMAYBE, "peer gone");
        });
    };
    EXPECT_TRUE(step("A", false));
    EXPECT_FALSE(step("B", true));
    // The logged failure must not linger, or step C would start with an error already current.
    EXPECT_EQ(platform::currentError(), ErrorRecord{});
    EXPECT_TRUE(step("C", false));
    // Logged as plain 7 in decimal. No library bits are added here, since the failure is written
    // down and not raised again. The body adds nothing to ran, which therefore ends at C.
    EXPECT_FALSE(logAndGoOn(log, "D", [] { throw std::bad_alloc(); }));
    EXPECT_EQ(ran, "ABC");
    EXPECT_EQ(content(), std::string(kStamp) +
                             "Error: 0x80042204, B, CORBA System Exception: [IDL:omg.org/CORBA/COMM_FAILURE:1.0] "
                             "minor code [3][MAYBE], peer gone\r\n" +
                             kStamp + "Error: 7, D, Out of memory\r\n");

    // The log's own failure is not swallowed.
    auto raised = raisedBy([&] { logAndGoOn(dir.file("missing/x.log"), "E", [] { platform::raisePlatform(9); }); });
    ASSERT_TRUE(raised);
    // The body's error 9 could not be written down, so the caller gets the file's error in its
    // place.
    EXPECT_EQ(raised->Number, platform::errPathNotFound);
}

TEST(LogHelpers, TwoDigitsPadsBelowTen) {
    // Values of 10 and above pass unchanged, even 2004: the function pads but never cuts.
    const std::pair<int16_t, const char*> cases[] = {{0, "00"}, {9, "09"}, {10, "10"}, {59, "59"}, {2004, "2004"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(mZembra::twoDigits(n), text);
}

}  // namespace
