#pragma once
// The omniORB programs that the interoperability tests run, and what their output says.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace zembra::interop {

using testing::ChildProcess;
using testing::milliseconds;

// Where the build put the peer's programs and found omniORB's tools.
struct OmniPrograms {
    static constexpr const char* echoServer = ZEMBRA_OMNI_ECHO_SERVER;
    static constexpr const char* echoClient = ZEMBRA_OMNI_ECHO_CLIENT;
    static constexpr const char* typesServer = ZEMBRA_OMNI_TYPES_SERVER;
    static constexpr const char* idlTypeServer = ZEMBRA_OMNI_IDLTYPE_SERVER;
    static constexpr const char* namingServer = ZEMBRA_OMNI_NAMING_SERVER;
    static constexpr const char* seqEchoServer = ZEMBRA_OMNI_SEQ_ECHO_SERVER;
    static constexpr const char* catior = ZEMBRA_OMNI_CATIOR;
    static constexpr const char* nameServer = ZEMBRA_OMNI_NAMES;
    static constexpr const char* nameClient = ZEMBRA_OMNI_NAMECLT;
};

// Where the build put our own example programs, which the tests run against the peer's.
struct ZembraPrograms {
    static constexpr const char* echoServer = ZEMBRA_ECHO_SERVER;
    static constexpr const char* echoClient = ZEMBRA_ECHO_CLIENT;
};

// Long enough for any one peer program on a loaded machine; a hang fails the test, not CI.
constexpr milliseconds kPeerTimeout{30000};

// The requests that a test server started with --log-requests reports since the last call, as
// "<operation> giop=<version>". A server logs a request before it answers it.
std::vector<std::string> takeRequestLines(ChildProcess& server);

// The omniORB echo client against url: its lines ("NAME: ok ..." and so on) and exit status.
ChildProcess::Finished runEchoClient(const std::string& url, const std::vector<std::string>& options = {});
// Our echo client against url, the same way: its lines take the same form.
ChildProcess::Finished runZembraEchoClient(const std::string& url, const std::vector<std::string>& options = {});
// The line that the client printed for one call, or "" when it printed none.
std::string clientLine(const ChildProcess::Finished& run, std::string_view name);

// One IIOP profile as catior prints it.
struct IiopProfile {
    std::string version;  // "1.2"
    std::string host;
    uint16_t port = 0;
    std::string key;  // as catior quotes it
};
struct DecodedIor {
    std::string typeId;
    std::vector<IiopProfile> profiles;
};
// catior's reading of a stringified IOR; nothing when catior refuses it.
std::optional<DecodedIor> catior(const std::string& ior);

}  // namespace zembra::interop
