/*
 * Runs the echo clients and catior as child processes and turns their text output into values that
 * tests can compare. Both echo clients go through one helper, so they share argument order and
 * timeout, and clientLine picks one call's line from the finished run. The request lines come from
 * a server that may still be running, so they are read until no line arrives in time.
 */
#include "tests/interop/OmniTools.h"

#include <sstream>

namespace zembra::interop {

std::vector<std::string> takeRequestLines(ChildProcess& server) {
    constexpr std::string_view kRequest = "request op=";
    std::vector<std::string> requests;
    // Other lines are consumed and dropped: "request op=add giop=1.2" becomes "add giop=1.2".
    while (auto line = server.readLine(milliseconds(100))) {
        if (line->starts_with(kRequest)) requests.push_back(line->substr(kRequest.size()));
    }
    return requests;
}

namespace {

ChildProcess::Finished runClient(const char* program, const std::string& url, const std::vector<std::string>& options) {
    std::vector<std::string> args{url};
    args.insert(args.end(), options.begin(), options.end());
    return ChildProcess::run(program, args, kPeerTimeout);
}

}  // namespace

ChildProcess::Finished runEchoClient(const std::string& url, const std::vector<std::string>& options) {
    return runClient(OmniPrograms::echoClient, url, options);
}

ChildProcess::Finished runZembraEchoClient(const std::string& url, const std::vector<std::string>& options) {
    return runClient(ZembraPrograms::echoClient, url, options);
}

std::string clientLine(const ChildProcess::Finished& run, std::string_view name) {
    // The colon keeps "echoOctets" from matching the line of "echoOctetsLarge".
    const std::string start = std::string(name) + ": ";
    for (const std::string& line : run.lines)
        if (line.starts_with(start)) return line;
    return {};
}

namespace {

// `  1. IIOP 1.2 127.0.0.1 38473 "Echo"`
std::optional<IiopProfile> profileLine(const std::string& line) {
    std::istringstream in(line);
    std::string number, protocol;
    IiopProfile p;
    unsigned port = 0;
    // The port is checked before it is narrowed: 70000 would otherwise become 4464.
    if (!(in >> number >> protocol >> p.version >> p.host >> port) || protocol != "IIOP" || port > 65535)
        return std::nullopt;
    p.port = static_cast<uint16_t>(port);
    std::string rest;
    std::getline(in, rest);
    // Taking the first and the last quote keeps a key whole that has quotes inside.
    if (size_t open = rest.find('"'), close = rest.rfind('"'); open != std::string::npos && close > open)
        p.key = rest.substr(open + 1, close - open - 1);
    return p;
}

}  // namespace

std::optional<DecodedIor> catior(const std::string& ior) {
    ChildProcess::Finished run = ChildProcess::run(OmniPrograms::catior, {ior}, kPeerTimeout, {.mergeStderr = true});
    if (run.status != 0) return std::nullopt;
    DecodedIor decoded;
    constexpr std::string_view kTypeId = "Type ID: \"";
    for (const std::string& line : run.lines) {
        if (line.starts_with(kTypeId) && line.ends_with('"'))
            decoded.typeId = line.substr(kTypeId.size(), line.size() - kTypeId.size() - 1);
        else if (auto p = profileLine(line))
            decoded.profiles.push_back(*p);
    }
    return decoded;
}

}  // namespace zembra::interop
