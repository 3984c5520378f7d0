/*
 * Holds the count of live objects, constant-initialised before any constructor runs.
 */
#include "orb/platform/AutomationObject.h"

namespace zembra::platform {

constinit std::atomic<int64_t> AutomationObject::live_{0};

}  // namespace zembra::platform
