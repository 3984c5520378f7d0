#pragma once
// omniORB's stand-in for a naming service reached through the bootstrap object "INIT" (the key
// NameService is unknown there), started on a free loopback port and stopped by its pid at the
// end of the test. Its context raises CannotProceed for names starting with "proceed" (with
// itself as the context) or "proceed-nil" (without one), and resolves every other name to itself.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/interop/OmniTools.h"

namespace zembra::interop {

class OmniBootstrapNaming {
public:
    OmniBootstrapNaming()
        : process_(OmniPrograms::namingServer, {"--log-requests"}), ready_(process_.waitReady(kPeerTimeout)) {}

    uint16_t port() const { return ready_.port; }
    // The object key of the context.
    const std::string& key() const { return ready_.key; }
    // corbaloc::127.0.0.1:<port>/<key>
    std::string corbaloc(const std::string& key) const {
        return "corbaloc::127.0.0.1:" + std::to_string(port()) + "/" + key;
    }
    // The operations that reached it since the last call, each with " giop=<version>".
    std::vector<std::string> takeRequests() { return takeRequestLines(process_); }

private:
    ChildProcess process_;
    testing::ReadyLine ready_;
};

}  // namespace zembra::interop
