#pragma once
// The omniORB echo server as a fixture: started on a free loopback port, ready once constructed,
// stopped by its pid at the end of the test.

#include <string>
#include <vector>

#include "tests/interop/EchoServerProcess.h"

namespace zembra::interop {

class OmniEchoServer : public EchoServerProcess {
public:
    struct Options {
        std::string giop = "1.2";  // the version it publishes and accepts
        std::string key = "Echo";
        std::string forwardTo;      // answers every request with a forward to this URL
        bool forwardPerm = false;   // LOCATION_FORWARD_PERM instead of LOCATION_FORWARD
        int closeIdleMs = 0;        // closes connections idle this long (whole seconds)
        std::string nativeChar;     // its native char code set, such as "UTF-8", else its default
        // One line per request, read by takeRequests. Unread lines fill the pipe and then stall
        // the server: a test that makes thousands of calls turns it off.
        bool logRequests = true;
    };

    explicit OmniEchoServer(Options options);
    OmniEchoServer() : OmniEchoServer(Options{}) {}

    // The requests that reached it since the last call, as "<operation> giop=<version>". The
    // server logs a request before it answers, so those that a finished client made are there.
    std::vector<std::string> takeRequests();

private:
    static std::vector<std::string> arguments(const Options& o);
};

}  // namespace zembra::interop
