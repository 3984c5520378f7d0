// Accept failures back off: with the descriptors exhausted (EMFILE, given by the platform's accept
// hook) the listen socket stays readable, yet the loop waits idle between retries, logs the
// failure once a second at most and keeps its listen socket, and run goes on, also when the log
// file cannot be written. Once accepting works again, the waiting client is accepted.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>

#include "orb/core/cOrbImpl.h"
#include "orb/platform/HostHooks.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/TcpHandle.h"
#include "tests/support/GiopClient.h"
#include "tests/support/RawSocket.h"
#include "tests/support/ServingOrb.h"

using namespace zembra;
using namespace zembra::testing;
using namespace std::chrono_literals;

namespace {

std::chrono::nanoseconds threadCpuTime() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// The hooks a test installs are removed whatever happens.
struct Hooks {
    ~Hooks() {
        platform::setAcceptFailureHook({});
        platform::setMessagePump({});
    }
};

struct LogCase {
    const char* name;
    bool writable;
    friend void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }
};

class AcceptBackoff : public ::testing::TestWithParam<LogCase> {};

TEST_P(AcceptBackoff, RetriesIdleWhileRunGoesOn) {
    constexpr auto kFailingFor = 1200ms;
    ServingOrb s;
    s.orb->performWork(0);  // listening
    if (!GetParam().writable) s.makeLogUnwritable();
    const Hooks hooks;
    bool failing = true;
    int attempts = 0;
    platform::setAcceptFailureHook([&] {
        ++attempts;
        return failing ? EMFILE : 0;
    });
    RawSocket waiting = RawSocket::connectTo(listenPort(*s.orb));

    auto accepted = [&] {
        for (int32_t i = 0; i < s.orb->connCount(); ++i)
            if (s.orb->connEntry(i).oSocket) return true;
        return false;
    };
    int passes = 0;
    int passesFailing = 0;
    int attemptsFailing = 0;
    std::chrono::nanoseconds cpuFailing{};
    bool wasAccepted = false;
    const auto start = std::chrono::steady_clock::now();
    const auto cpuStart = threadCpuTime();
    platform::setMessagePump([&] {
        ++passes;
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (failing) {
            if (elapsed < kFailingFor) return;
            failing = false;
            passesFailing = passes;
            attemptsFailing = attempts;
            cpuFailing = threadCpuTime() - cpuStart;
        } else if (s.orb->state() == OrbState::ORB_STATE_RUNNING && (accepted() || elapsed > kFailingFor + 5s)) {
            wasAccepted = accepted();
            s.orb->shutdown(false);
        }
    });
    try {
        s.orb->run();
    } catch (const platform::OrbError& e) {
        ADD_FAILURE() << "run ended: " << platform::currentError().Source << ", " << platform::currentError().Description;
    }

    EXPECT_TRUE(wasAccepted) << "the listen socket was lost";
    // Pauses of 100 ms between retries: about 12 attempts; spinning would make thousands, as it
    // would make passes, which wait 10 ms each while idle.
    EXPECT_GE(attemptsFailing, 3);
    EXPECT_LE(attemptsFailing, 30);
    EXPECT_LE(passesFailing, 400);
    EXPECT_LT(cpuFailing, kFailingFor / 2) << "the loop spun";
    if (GetParam().writable) {
        int logged = 0;
        for (const std::string& line : s.logLines())
            if (line.find("accept() failed") != std::string::npos) ++logged;
        EXPECT_GE(logged, 1);
        EXPECT_LE(logged, 2) << "once a second at most";
    }
}

INSTANTIATE_TEST_SUITE_P(Logs, AcceptBackoff,
                         ::testing::Values(LogCase{"WritableLog", true}, LogCase{"UnwritableLog", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
