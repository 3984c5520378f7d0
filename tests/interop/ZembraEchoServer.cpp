/*
 * Starts the echo server on a port the system picks, waits until it is ready, and only then reads
 * the reference from the file it was told to write.
 */
#include "tests/interop/ZembraEchoServer.h"

#include <fstream>
#include <stdexcept>

namespace zembra::interop {

std::vector<std::string> ZembraEchoServer::arguments(const Options& o, const std::string& iorFile) {
    std::vector<std::string> args{"--host", "127.0.0.1", "--port", "0", "--key", o.key, "--giop", o.giop, "--ior", iorFile};
    args.insert(args.end(), o.extra.begin(), o.extra.end());
    return args;
}

// The arguments come from options_, since the parameter has been moved from by then.
ZembraEchoServer::ZembraEchoServer(Options options)
    : options_(std::move(options)),
      process_(ZembraPrograms::echoServer, arguments(options_, dir_.file("echo.ior")), {.mergeStderr = true}),
      ready_(process_.waitReady(kPeerTimeout)) {
    std::ifstream in(dir_.file("echo.ior"));
    std::getline(in, ior_);
    // Throwing here stops a test before it uses an unusable reference.
    if (!ior_.starts_with("IOR:")) throw std::runtime_error("echo_server wrote no IOR");
}

std::string ZembraEchoServer::corbaloc(const std::string& version) const {
    return "corbaloc::" + version + "@127.0.0.1:" + std::to_string(port()) + "/" + key();
}

}  // namespace zembra::interop
