#pragma once
// The process's count of socket start-ups. Every socket object holds one; socket creation and
// name lookups fail with 10093 (not initialised) while the count is 0, as they did where each
// user of sockets had to start them up first.

#include <cstdint>

namespace zembra::platform {

void wsaStartup();
// Drops one start-up; 10093 when none is held, else 0.
int32_t wsaCleanup();
bool wsaStarted();

}  // namespace zembra::platform
