#pragma once
// Test helper: a program run as a child process, its standard output read line by line with
// time limits. The child is stopped by its pid (SIGTERM, then SIGKILL after a grace time) and
// reaped, at the latest by the destructor, so no test leaves a process behind.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zembra::testing {

using std::chrono::milliseconds;

// "ready port=P key=K", the line a test server prints once it serves.
struct ReadyLine {
    uint16_t port = 0;
    std::string key;
};
std::optional<ReadyLine> parseReadyLine(std::string_view line);

struct ChildOptions {
    bool mergeStderr = false;  // the child's standard error into the same lines
};

class ChildProcess {
public:
    using Options = ChildOptions;

    // Starts program (looked up in PATH when it has no slash) with args; throws
    // std::runtime_error when it cannot be started.
    ChildProcess(const std::string& program, const std::vector<std::string>& args, Options options);
    ChildProcess(const std::string& program, const std::vector<std::string>& args)
        : ChildProcess(program, args, Options{}) {}
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // The next line of output without its line end; nothing when none came within the time
    // or the output has ended (atEnd).
    std::optional<std::string> readLine(milliseconds timeout);
    bool atEnd() const { return atEnd_ && buffer_.empty(); }

    // Reads lines until one contains text and returns it; throws std::runtime_error, quoting
    // the output so far, when the output ends or the time runs out first.
    std::string waitForLine(std::string_view text, milliseconds timeout);
    // Waits for the ready line and returns what it says.
    ReadyLine waitReady(milliseconds timeout);
    // Reads until the output ends or the time runs out; true when it ended.
    bool readToEnd(milliseconds timeout);

    // Every line read so far.
    const std::vector<std::string>& lines() const { return lines_; }
    std::string output() const;

    // Waits for the child to end by itself; its status (see exitStatus), or nothing when it
    // still runs at the end of the time.
    std::optional<int> waitExit(milliseconds timeout);
    // SIGTERM, SIGKILL when it has not ended within grace, and its status.
    int stop(milliseconds grace = milliseconds(3000));
    bool running() const { return !status_.has_value(); }
    // The exit code, or 128 plus the signal that ended it, as a shell says it.
    std::optional<int> exitStatus() const { return status_; }

    // Runs a program to its end: its lines and status. One that does not end within timeout is
    // stopped, and its status says so (128 + SIGTERM or SIGKILL).
    struct Finished {
        int status = -1;
        std::vector<std::string> lines;
        std::string output() const;
    };
    static Finished run(const std::string& program, const std::vector<std::string>& args,
                        milliseconds timeout, Options options = {});

private:
    bool fill(milliseconds timeout);  // reads what is there; false on time-out or end
    bool reap(milliseconds timeout);  // true once the child is reaped
    std::optional<std::string> takeLine();

    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
    bool atEnd_ = false;
    std::vector<std::string> lines_;
    std::optional<int> status_;
    std::string program_;
};

}  // namespace zembra::testing
