/*
 * Counts socket start-ups for the process; sockets count as started while more wsaStartup calls
 * than successful wsaCleanup calls were made.
 */
#include "orb/platform/SocketStartup.h"

#include "orb/platform/WsaError.h"

namespace zembra::platform {
namespace {
int64_t& startups() {
    static int64_t count = 0;
    return count;
}
}  // namespace

void wsaStartup() { ++startups(); }

int32_t wsaCleanup() {
    if (startups() == 0) return wsaNotInitialised;
    --startups();
    return 0;
}

bool wsaStarted() { return startups() > 0; }

}  // namespace zembra::platform
