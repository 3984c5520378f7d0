#pragma once
// The omniORB echo server as a fixture: started on a free loopback port, ready once constructed,
// stopped by its pid at the end of the test.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/interop/OmniTools.h"
#include "tests/support/TempDir.h"

namespace zembra::interop {

class OmniEchoServer {
public:
    struct Options {
        std::string giop = "1.2";  // the version it publishes and accepts
        std::string key = "Echo";
        std::string forwardTo;      // answers every request with a forward to this URL
        bool forwardPerm = false;   // LOCATION_FORWARD_PERM instead of LOCATION_FORWARD
        int closeIdleMs = 0;        // closes connections idle this long (whole seconds)
        // One line per request, read by takeRequests. Unread lines fill the pipe and then stall
        // the server: a test that makes thousands of calls turns it off.
        bool logRequests = true;
    };

    explicit OmniEchoServer(Options options);
    OmniEchoServer() : OmniEchoServer(Options{}) {}

    uint16_t port() const { return ready_.port; }
    const std::string& key() const { return ready_.key; }
    const std::string& ior() const { return ior_; }
    // corbaloc::<version>@127.0.0.1:<port>/<key>, in the server's own version by default.
    std::string corbaloc() const { return corbaloc(options_.giop); }
    std::string corbaloc(const std::string& version) const;

    // The requests that reached it since the last call, as "<operation> giop=<version>". The
    // server logs a request before it answers, so those that a finished client made are there.
    std::vector<std::string> takeRequests();

    ChildProcess& process() { return process_; }

private:
    static std::vector<std::string> arguments(const Options& o, const std::string& iorFile);

    Options options_;
    testing::TempDir dir_;
    ChildProcess process_;
    testing::ReadyLine ready_;
    std::string ior_;
};

}  // namespace zembra::interop
