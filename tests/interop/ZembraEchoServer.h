#pragma once
// Our example echo server as a fixture: started as a child process on a free loopback port, ready
// once constructed, stopped by its pid at the end of the test.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/interop/OmniTools.h"
#include "tests/support/TempDir.h"

namespace zembra::interop {

// Where the build put our own example programs.
struct ZembraPrograms {
    static constexpr const char* echoServer = ZEMBRA_ECHO_SERVER;
};

class ZembraEchoServer {
public:
    struct Options {
        std::string giop = "1.2";  // its OAVersion, the version of the references it makes
        std::string key = "Echo";
        std::vector<std::string> extra;  // further arguments
    };

    explicit ZembraEchoServer(Options options);
    ZembraEchoServer() : ZembraEchoServer(Options{}) {}

    uint16_t port() const { return ready_.port; }
    const std::string& key() const { return ready_.key; }
    const std::string& ior() const { return ior_; }
    // corbaloc::<version>@127.0.0.1:<port>/<key>, in the server's own version by default.
    std::string corbaloc() const { return corbaloc(options_.giop); }
    std::string corbaloc(const std::string& version) const;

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
