#pragma once
// Our example echo server as a fixture: started as a child process on a free loopback port,
// ready once constructed, stopped by its pid at the end of the test.

#include <string>
#include <vector>

#include "tests/interop/EchoServerProcess.h"

namespace zembra::interop {

class ZembraEchoServer : public EchoServerProcess {
public:
    struct Options {
        std::string giop = "1.2";  // its OAVersion, the version of the references it makes
        std::string key = "Echo";
        std::vector<std::string> extra;  // further arguments
    };

    explicit ZembraEchoServer(const Options& o)
        : EchoServerProcess(ZembraPrograms::echoServer, arguments(o), o.giop, {.mergeStderr = true}) {}
    ZembraEchoServer() : ZembraEchoServer(Options{}) {}

private:
    static std::vector<std::string> arguments(const Options& o) {
        std::vector<std::string> args{"--host", "127.0.0.1", "--port", "0", "--key", o.key, "--giop", o.giop};
        args.insert(args.end(), o.extra.begin(), o.extra.end());
        return args;
    }
};

}  // namespace zembra::interop
