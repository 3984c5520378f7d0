#pragma once
// An echo server (omniORB's or ours) as a child process: started with the arguments given and
// "--ior FILE", ready once constructed (its "ready port=P key=K" line read, its IOR taken from
// the file), stopped by its pid at the end of the test.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/interop/OmniTools.h"
#include "tests/support/TempDir.h"

namespace zembra::interop {

class EchoServerProcess {
public:
    // giop: the version the server's references carry, the default of corbaloc().
    EchoServerProcess(const std::string& program, std::vector<std::string> args, std::string giop,
                      ChildProcess::Options options = {});

    uint16_t port() const { return ready_.port; }
    const std::string& key() const { return ready_.key; }
    const std::string& ior() const { return ior_; }
    // corbaloc::<version>@127.0.0.1:<port>/<key>, in the server's own version by default.
    std::string corbaloc() const { return corbaloc(giop_); }
    std::string corbaloc(const std::string& version) const;

    ChildProcess& process() { return process_; }

private:
    std::vector<std::string> withIorFile(std::vector<std::string> args) const;

    std::string giop_;
    testing::TempDir dir_;
    ChildProcess process_;
    testing::ReadyLine ready_;
    std::string ior_;
};

}  // namespace zembra::interop
