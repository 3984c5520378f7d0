#pragma once
// Test helper: interrupts the calling thread with SIGALRM after a few milliseconds, so that a
// blocking call sees EINTR. The handler can write one octet to a descriptor (the event the call
// waits for), which keeps the test free of threads: the signal always lands on the one thread.

#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace zembra::testing {

class SignalDuring {
public:
    // After ms, SIGALRM; the handler then sends one octet on fdToWake when that is not -1.
    SignalDuring(int ms, int fdToWake) {
        wakeFd() = fdToWake;
        fired() = 0;
        struct sigaction sa {};
        sa.sa_handler = &SignalDuring::onAlarm;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;  // no SA_RESTART: the interrupted call sees EINTR
        sigaction(SIGALRM, &sa, &old_);
        itimerval t{};
        t.it_value.tv_usec = ms * 1000;
        setitimer(ITIMER_REAL, &t, nullptr);
    }
    ~SignalDuring() {
        itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &old_, nullptr);
    }
    SignalDuring(const SignalDuring&) = delete;
    SignalDuring& operator=(const SignalDuring&) = delete;

    static bool hasFired() { return fired() != 0; }

private:
    static void onAlarm(int) {
        fired() = 1;
        if (wakeFd() >= 0) (void)::send(wakeFd(), "!", 1, MSG_NOSIGNAL);
    }
    static volatile sig_atomic_t& fired() {
        static volatile sig_atomic_t f = 0;
        return f;
    }
    static volatile sig_atomic_t& wakeFd() {
        static volatile sig_atomic_t fd = -1;
        return fd;
    }
    struct sigaction old_ {};
};

}  // namespace zembra::testing
