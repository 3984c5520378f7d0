/*
 * Starts omniNames, learns its port by decoding the root IOR it prints, and binds names by running
 * nameclt once per step. Each nameclt run is pointed at corbaloc(), which is usable only after the
 * constructor has set port_.
 */
#include "tests/interop/OmniNameService.h"

#include <stdexcept>

namespace zembra::interop {

namespace {

// omniNames chooses its port itself; it names it only in the root context's IOR.
std::string rootIorIn(const std::string& line) {
    size_t at = line.find("IOR:");
    return at == std::string::npos ? std::string() : line.substr(at);
}

}  // namespace

OmniNameService::OmniNameService()
    : process_(OmniPrograms::nameServer,
               {"-start", "-always", "-datadir", dir_.path.string(), "-ORBendPoint", "giop:tcp:127.0.0.1:"},
               {.mergeStderr = true}),
      rootIor_(rootIorIn(process_.waitForLine("Root context is IOR:", kPeerTimeout))) {
    auto decoded = catior(rootIor_);
    if (!decoded || decoded->profiles.empty()) throw std::runtime_error("omniNames: unreadable root IOR " + rootIor_);
    port_ = decoded->profiles.front().port;
}

std::string OmniNameService::corbaloc() const {
    return "corbaloc::127.0.0.1:" + std::to_string(port_) + "/NameService";
}

void OmniNameService::nameclt(const std::vector<std::string>& args, bool mayExist) {
    std::vector<std::string> all{"-ORBInitRef", "NameService=" + corbaloc()};
    all.insert(all.end(), args.begin(), args.end());
    ChildProcess::Finished run = ChildProcess::run(OmniPrograms::nameClient, all, kPeerTimeout, {.mergeStderr = true});
    // AlreadyBound passes only for contexts, which an earlier bind may have made; for the final
    // name it throws.
    if (run.status == 0 || (mayExist && run.output().find("AlreadyBound") != std::string::npos)) return;
    throw std::runtime_error("nameclt failed (" + std::to_string(run.status) + "):\n" + run.output());
}

void OmniNameService::bind(const std::string& name, const std::string& ior) {
    // Outer contexts come first, since each inner one is bound inside its parent. For
    // "a.ctx/b.obj" the one slash is at 5, so "a.ctx" is made, then the full name is bound.
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
        nameclt({"bind_new_context", name.substr(0, slash)}, true);
    nameclt({"bind", name, ior}, false);
}

}  // namespace zembra::interop
