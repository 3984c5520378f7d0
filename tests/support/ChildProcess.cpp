/*
 * Starts a program with its standard output on a pipe, cuts that output into lines within time
 * limits, and ends and reaps the process. Octets go from fill() into buffer_, and takeLine() moves
 * whole lines from there to the caller and to lines_; readLine() joins the two, and the other
 * waiting reads are built on it. Only reap() sets status_, and running() merely asks whether it is
 * set, so a child that has exited counts as running until waitExit() or stop() reaps it.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

#include "orb/platform/Deadline.h"

extern char** environ;

namespace zembra::testing {

namespace {

using platform::Deadline;

int32_t ms(milliseconds m) { return static_cast<int32_t>(m.count()); }

// Frees the spawn attributes however the start ends.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
};

// Follows the shell's convention: exit 3 gives 3, and an end by SIGTERM, signal 15, gives 143.
int statusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

}  // namespace

std::optional<ReadyLine> parseReadyLine(std::string_view line) {
    constexpr std::string_view kStart = "ready port=", kKey = " key=";
    if (!line.starts_with(kStart)) return std::nullopt;
    line.remove_prefix(kStart.size());
    unsigned port = 0;
    auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), port);
    // from_chars stops at the first character that is no digit and reports success, so "12x"
    // passes here with 12 and fails below, where " key=" must follow directly. The unsigned type
    // lets 65536 be seen as too large before the port is narrowed to 16 bits.
    if (ec != std::errc() || port == 0 || port > 65535) return std::nullopt;
    line.remove_prefix(static_cast<size_t>(end - line.data()));
    if (!line.starts_with(kKey) || line.size() == kKey.size()) return std::nullopt;
    // The key is the whole rest of the line, blanks included.
    return ReadyLine{static_cast<uint16_t>(port), std::string(line.substr(kKey.size()))};
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args, Options options)
    : program_(program) {
    int fds[2];
    // Close-on-exec keeps both original ends out of started programs, while the copies made by
    // dup2 stay open in the child. A write end inherited by some other child would hold back the
    // end of this output.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    out_ = fds[0];

    SpawnSetup setup;
    posix_spawn_file_actions_adddup2(&setup.actions, fds[1], STDOUT_FILENO);
    if (options.mergeStderr) posix_spawn_file_actions_adddup2(&setup.actions, fds[1], STDERR_FILENO);
    // The child starts with no signal blocked and the stop signals at their defaults, whatever
    // the test has set for itself.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGTERM, SIGINT, SIGPIPE, SIGALRM, SIGCHLD}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&setup.attr, &none);
    posix_spawnattr_setsigdefault(&setup.attr, &defaults);
    // Without these flags the mask and the default set given above would be ignored.
    posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // argv needs writable strings, so the arguments are copied. The pointers are taken only once
    // the store is complete, since a later insertion could move the strings.
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    int rc = ::posix_spawnp(&pid_, program.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
    ::close(fds[1]);
    // posix_spawnp returns the error number instead of setting errno. The destructor does not run
    // when a constructor throws, so the read end is closed here.
    if (rc != 0) {
        pid_ = -1;
        ::close(std::exchange(out_, -1));
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
    }
}

ChildProcess::~ChildProcess() {
    // The child is stopped before the pipe is closed, so it never writes to a pipe without a
    // reader while it winds down.
    if (pid_ > 0 && running()) stop();
    if (out_ >= 0) ::close(out_);
}

// True means that the caller should look or try again, not that octets arrived. After false,
// atEnd_ tells the end of output from a time-out.
bool ChildProcess::fill(milliseconds timeout) {
    if (atEnd_) return false;
    pollfd p{out_, POLLIN, 0};
    int ready = ::poll(&p, 1, ms(timeout));
    if (ready < 0 && errno == EINTR) return true;  // the caller's loop tries again
    if (ready == 0) return false;
    if (ready < 0) {
        atEnd_ = true;  // nothing more can be read from it
        return false;
    }
    char chunk[4096];
    ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) return true;
    // A read of 0 comes only when every copy of the write end is closed, including those held by
    // the child's own children.
    if (n <= 0) {
        atEnd_ = true;
        return false;
    }
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
}

std::optional<std::string> ChildProcess::takeLine() {
    size_t end = buffer_.find('\n');
    if (end == std::string::npos) {
        // An unfinished line stays in the buffer until the output has ended. From "a\nb", "a"
        // comes at once and "b" only at the end.
        if (!atEnd_ || buffer_.empty()) return std::nullopt;
        end = buffer_.size();  // the last line, without its line end
    }
    std::string line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    lines_.push_back(line);
    return line;
}

std::optional<std::string> ChildProcess::readLine(milliseconds timeout) {
    Deadline deadline(ms(timeout));
    for (;;) {
        if (auto line = takeLine()) return line;
        if (atEnd_) return std::nullopt;
        // fill() runs even with no time left, so output already waiting is picked up. When the
        // output ends, the last takeLine() delivers a line without a line end; after a time-out
        // the partial line is kept for the next call.
        if (!fill(milliseconds(deadline.remainingMs())) && (atEnd_ || deadline.remainingMs() == 0)) {
            return takeLine();
        }
    }
}

std::string ChildProcess::waitForLine(std::string_view text, milliseconds timeout) {
    // One deadline covers all the lines, so a child that keeps printing other lines cannot extend
    // the wait.
    Deadline deadline(ms(timeout));
    while (auto line = readLine(milliseconds(deadline.remainingMs()))) {
        if (line->find(text) != std::string::npos) return *line;
    }
    throw std::runtime_error(program_ + (atEnd() ? ": output ended" : ": timed out") + " before a line with '" +
                             std::string(text) + "'; its output:\n" + output());
}

ReadyLine ChildProcess::waitReady(milliseconds timeout) {
    // The text may stand anywhere in the line, so the first line containing "ready " decides: if
    // it does not parse, this throws instead of reading on.
    std::string line = waitForLine("ready ", timeout);
    if (auto ready = parseReadyLine(line)) return *ready;
    throw std::runtime_error(program_ + ": not a ready line: " + line);
}

bool ChildProcess::readToEnd(milliseconds timeout) {
    Deadline deadline(ms(timeout));
    while (readLine(milliseconds(deadline.remainingMs()))) {
    }
    return atEnd();
}

std::string ChildProcess::output() const { return joined(lines_); }

bool ChildProcess::reap(milliseconds timeout) {
    // Once reaped, the pid may belong to another process, so waitpid must not be called again.
    if (status_) return true;
    Deadline deadline(ms(timeout));
    for (;;) {
        int ws = 0;
        pid_t r = ::waitpid(pid_, &ws, WNOHANG);
        if (r == pid_) {
            status_ = statusOf(ws);
            return true;
        }
        if (r < 0 && errno != EINTR) {  // not our child any more: nothing left to reap
            status_ = -1;
            return true;
        }
        // The time is checked after waitpid, so a limit of 0 still asks once.
        if (deadline.remainingMs() == 0) return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
}

std::optional<int> ChildProcess::waitExit(milliseconds timeout) {
    if (!reap(timeout)) return std::nullopt;
    return status_;
}

int ChildProcess::stop(milliseconds grace) {
    // No signal goes out after reaping. A child that has ended but is not yet reaped still holds
    // its pid, so the signal harms nobody and its own exit status is returned.
    if (!running()) return *status_;
    ::kill(pid_, SIGTERM);
    // SIGKILL cannot be caught or ignored, so it also ends a child that sat out the grace time.
    if (!reap(grace)) {
        ::kill(pid_, SIGKILL);
        reap(milliseconds(-1));
    }
    return *status_;
}

ChildProcess::Finished ChildProcess::run(const std::string& program, const std::vector<std::string>& args,
                                         milliseconds timeout, Options options) {
    ChildProcess child(program, args, options);
    Deadline deadline(ms(timeout));
    Finished done;
    // Reading comes before waiting, because a child blocked on a full pipe would never exit. Both
    // share one deadline.
    if (child.readToEnd(milliseconds(deadline.remainingMs()))) {
        done.status = child.waitExit(milliseconds(deadline.remainingMs())).value_or(-1);
    }
    // Covers a child that still prints and one that closed its output but lives on; the status
    // from stop() replaces the -1 set above.
    if (child.running()) done.status = child.stop();
    done.lines = child.lines();
    return done;
}

std::string ChildProcess::Finished::output() const { return joined(lines); }

}  // namespace zembra::testing
