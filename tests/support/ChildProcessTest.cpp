/*
 * Runs small shell scripts through ChildProcess to check line splitting, the ready line, time
 * limits, stopping and reaping. Parameterized suites hold the variants as tables, each with a name
 * or a line that identifies the case in the test report. Scripts that must stay alive end in "exec
 * sleep 30", and tests that depend on timing first wait for a line saying that the script has got
 * that far.
 */
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <stdexcept>

namespace zembra::testing {
namespace {

using namespace std::chrono_literals;

// ChildProcess cannot be copied or moved; returning it like this builds it directly in the
// caller's variable.
ChildProcess shell(const std::string& script, ChildProcess::Options options = {}) {
    return ChildProcess("/bin/sh", {"-c", script}, options);
}

// GoogleTest finds PrintTo through the type and uses it to show the parameter, which would
// otherwise appear as raw bytes.
struct ReadyCase {
    const char* line;
    std::optional<uint16_t> port;  // nothing: not a ready line
    const char* key;
    friend void PrintTo(const ReadyCase& c, std::ostream* os) { *os << c.line; }
};

class ReadyLineTest : public ::testing::TestWithParam<ReadyCase> {};

TEST_P(ReadyLineTest, Parses) {
    const ReadyCase& c = GetParam();
    auto ready = parseReadyLine(c.line);
    ASSERT_EQ(ready.has_value(), c.port.has_value()) << c.line;
    // Rejected lines are done here, as there is no port or key to compare.
    if (!ready) return;
    EXPECT_EQ(ready->port, *c.port);
    EXPECT_EQ(ready->key, c.key);
}

// 65535 is the last port accepted; 0 and 65536 lie just outside. The other refusals are a port
// with a stray letter, a missing port, an empty or missing key, and a ready text that does not
// start the line.
INSTANTIATE_TEST_SUITE_P(Lines, ReadyLineTest,
                         ::testing::Values(ReadyCase{"ready port=4321 key=Echo", 4321, "Echo"},
                                           ReadyCase{"ready port=65535 key=a/b c", 65535, "a/b c"},
                                           ReadyCase{"ready port=0 key=Echo", std::nullopt, ""},
                                           ReadyCase{"ready port=65536 key=Echo", std::nullopt, ""},
                                           ReadyCase{"ready port=12x key=Echo", std::nullopt, ""},
                                           ReadyCase{"ready port= key=Echo", std::nullopt, ""},
                                           ReadyCase{"ready port=12 key=", std::nullopt, ""},
                                           ReadyCase{"ready port=12", std::nullopt, ""},
                                           ReadyCase{"not ready port=12 key=Echo", std::nullopt, ""}));

TEST(ChildProcessTest, WaitReadyReadsPastEarlierLines) {
    // exec lets sleep take over the shell's pid, so the signal from stop() reaches it directly.
    // Without it, the shell could end and leave sleep behind with the pipe still open.
    ChildProcess child = shell("echo starting; echo 'ready port=4321 key=K'; exec sleep 30");
    ReadyLine ready = child.waitReady(10s);
    EXPECT_EQ(ready.port, 4321);
    EXPECT_EQ(ready.key, "K");
    // The line read past on the way is kept too, in order.
    EXPECT_EQ(child.lines(), (std::vector<std::string>{"starting", "ready port=4321 key=K"}));
    EXPECT_EQ(child.stop(), 128 + SIGTERM);
}

// A script that never gives a valid ready line, with a piece of text its error must contain.
struct NotReadyCase {
    const char* name;
    const char* script;
    const char* says;  // in the error's text
    friend void PrintTo(const NotReadyCase& c, std::ostream* os) { *os << c.name; }
};

class NotReadyTest : public ::testing::TestWithParam<NotReadyCase> {};

TEST_P(NotReadyTest, WaitReadyFailsWithTheOutput) {
    ChildProcess child = shell(GetParam().script);
    try {
        // Only the silent script uses up this time. The other two fail as soon as their output
        // ends or the bad line arrives.
        child.waitReady(300ms);
        FAIL() << "no ready line, yet waitReady returned";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
    }
}

// The three cases take the three ways to fail: the output ends and is quoted in the error, the
// time runs out, or a line contains "ready " but does not parse.
INSTANTIATE_TEST_SUITE_P(Cases, NotReadyTest,
                         ::testing::Values(NotReadyCase{"OutputEnds", "echo cannot bind; exit 1", "cannot bind"},
                                           NotReadyCase{"Silent", "echo waiting; exec sleep 30", "timed out"},
                                           NotReadyCase{"Malformed", "echo 'ready port=x key=K'; exec sleep 30",
                                                        "not a ready line"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One way for a child to end, with the status stop() must report for it.
struct StopCase {
    const char* name;
    const char* script;  // prints "armed" once its signal handling is set
    bool endsByItself;
    int status;
    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class StopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopTest, EndsAndReapsTheChild) {
    ChildProcess child = shell(GetParam().script);
    // Signalling earlier could hit the shell before its trap is set, and the case that ignores
    // SIGTERM would then end with the wrong status.
    child.waitForLine("armed", 10s);
    if (GetParam().endsByItself) {
        // This already reaps the child, so the stop() below must return the stored status without
        // sending a signal.
        ASSERT_TRUE(child.waitExit(10s).has_value());
    }
    // The short grace time is spent in full only by the child that ignores SIGTERM.
    EXPECT_EQ(child.stop(300ms), GetParam().status);
    EXPECT_FALSE(child.running());
    // Signal 0 sends nothing and only asks whether the pid exists. A child that has ended but is
    // not reaped still exists, so failure here shows that it was reaped.
    EXPECT_EQ(::kill(child.pid(), 0), -1) << "the child was not reaped";
    EXPECT_EQ(child.stop(), GetParam().status) << "a second stop changes nothing";
}

// With SIGTERM as 15 and SIGKILL as 9, the expected statuses are 143, 137 and the script's own 3.
INSTANTIATE_TEST_SUITE_P(Cases, StopTest,
                         ::testing::Values(StopCase{"EndsOnTerm", "echo armed; exec sleep 30", false, 128 + SIGTERM},
                                           // An ignored signal stays ignored across exec.
                                           StopCase{"IgnoresTerm", "trap '' TERM; echo armed; exec sleep 30",
                                                    false, 128 + SIGKILL},
                                           StopCase{"HasEnded", "echo armed; exit 3", true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChildProcessTest, DestructorStopsTheChild) {
    pid_t pid = -1;
    {
        ChildProcess child = shell("echo armed; exec sleep 30");
        child.waitForLine("armed", 10s);
        // The pid is copied because the object is gone when it is checked.
        pid = child.pid();
    }
    errno = 0;
    EXPECT_EQ(::kill(pid, 0), -1);
    // ESRCH means that no such process exists; a refusal for lack of permission would also return
    // -1.
    EXPECT_EQ(errno, ESRCH);
}

TEST(ChildProcessTest, WaitExitLeavesARunningChild) {
    ChildProcess child = shell("echo armed; exec sleep 30");
    child.waitForLine("armed", 10s);
    // A time-out must neither stop the child nor record a status. The destructor ends it
    // afterwards.
    EXPECT_FALSE(child.waitExit(50ms).has_value());
    EXPECT_TRUE(child.running());
}

TEST(ChildProcessTest, UnknownProgramIsRefused) {
    // The name has no slash, so it is searched for in PATH, and the failed search must surface as
    // an exception from the constructor.
    EXPECT_THROW(ChildProcess("zembra-no-such-program", {}), std::runtime_error);
}

// A script that exits with 0 and the exact lines its output must be split into.
struct LinesCase {
    const char* name;
    std::string script;
    std::vector<std::string> lines;
    friend void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }
};

class LinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LinesTest, SplitsTheOutput) {
    // run() collects the lines up to the end of the output, so the cases need no waiting of their
    // own.
    ChildProcess::Finished done = ChildProcess::run("/bin/sh", {"-c", GetParam().script}, 10s);
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.lines, GetParam().lines);
}

// Two line ends give two empty lines and no third, and no output gives no line at all. The 10000
// characters exceed the 4096 octets of one read, so that line must be put together from at least
// three.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinesTest,
    ::testing::Values(LinesCase{"LastLineWithoutEnd", "printf 'a\\nb'", {"a", "b"}},
                      LinesCase{"EmptyLines", "printf '\\n\\n'", {"", ""}},
                      LinesCase{"Nothing", "true", {}},
                      // Longer than one read of the pipe.
                      LinesCase{"LongLine", "head -c 10000 /dev/zero | tr '\\0' x; echo; echo end",
                                {std::string(10000, 'x'), "end"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A script run to its end or to the time limit, with the expected status and lines.
struct RunCase {
    const char* name;
    const char* script;
    bool mergeStderr;
    int status;
    std::vector<std::string> lines;
    friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
};

class RunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunTest, GivesStatusAndLines) {
    const RunCase& c = GetParam();
    // Two seconds are used up only by the script that sleeps. Its "out" was read before the limit,
    // so it must be kept although the child is stopped.
    ChildProcess::Finished done = ChildProcess::run("/bin/sh", {"-c", c.script}, 2s, {.mergeStderr = c.mergeStderr});
    EXPECT_EQ(done.status, c.status);
    EXPECT_EQ(done.lines, c.lines);
}

// Without merging, "err" goes to the test's own standard error and is missing from the lines. With
// merging, both streams share one pipe, so they keep the order in which they were written. $$ is
// the shell's own pid, so that script kills itself and gives 137.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunTest,
    ::testing::Values(RunCase{"ExitCode", "echo out; echo err >&2; exit 4", false, 4, {"out"}},
                      RunCase{"MergedStderr", "echo out; echo err >&2; exit 4", true, 4, {"out", "err"}},
                      RunCase{"KilledBySignal", "echo out; kill -KILL $$", false, 128 + SIGKILL, {"out"}},
                      RunCase{"StoppedAtTheTimeLimit", "echo out; exec sleep 30", false, 128 + SIGTERM, {"out"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zembra::testing
