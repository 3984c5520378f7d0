#include "tests/interop/OmniEchoServer.h"

#include <fstream>
#include <stdexcept>

namespace zembra::interop {

std::vector<std::string> OmniEchoServer::arguments(const Options& o, const std::string& iorFile) {
    std::vector<std::string> args{"--port", "0", "--key", o.key, "--giop", o.giop, "--ior", iorFile};
    if (o.logRequests) args.push_back("--log-requests");
    if (!o.forwardTo.empty()) args.insert(args.end(), {"--forward-to", o.forwardTo});
    if (o.forwardPerm) args.push_back("--forward-perm");
    if (o.closeIdleMs > 0) args.insert(args.end(), {"--close-idle-ms", std::to_string(o.closeIdleMs)});
    return args;
}

OmniEchoServer::OmniEchoServer(Options options)
    : options_(std::move(options)),
      process_(OmniPrograms::echoServer, arguments(options_, dir_.file("echo.ior"))),
      ready_(process_.waitReady(kPeerTimeout)) {
    std::ifstream in(dir_.file("echo.ior"));
    std::getline(in, ior_);
    if (!ior_.starts_with("IOR:")) throw std::runtime_error("echo_server wrote no IOR");
}

std::string OmniEchoServer::corbaloc(const std::string& version) const {
    return "corbaloc::" + version + "@127.0.0.1:" + std::to_string(port()) + "/" + key();
}

std::vector<std::string> OmniEchoServer::takeRequests() { return takeRequestLines(process_); }

}  // namespace zembra::interop
