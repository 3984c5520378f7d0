#include "tests/interop/OmniEchoServer.h"

namespace zembra::interop {

std::vector<std::string> OmniEchoServer::arguments(const Options& o) {
    std::vector<std::string> args{"--port", "0", "--key", o.key, "--giop", o.giop};
    if (o.logRequests) args.push_back("--log-requests");
    if (!o.forwardTo.empty()) args.insert(args.end(), {"--forward-to", o.forwardTo});
    if (o.forwardPerm) args.push_back("--forward-perm");
    if (o.closeIdleMs > 0) args.insert(args.end(), {"--close-idle-ms", std::to_string(o.closeIdleMs)});
    if (!o.nativeChar.empty()) args.insert(args.end(), {"--native-char", o.nativeChar});
    return args;
}

OmniEchoServer::OmniEchoServer(Options options)
    : EchoServerProcess(OmniPrograms::echoServer, arguments(options), options.giop) {}

std::vector<std::string> OmniEchoServer::takeRequests() { return takeRequestLines(process()); }

}  // namespace zembra::interop
