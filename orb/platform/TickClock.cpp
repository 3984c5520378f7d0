/*
 * Gives a 32-bit millisecond count from an installed source if there is one, otherwise from the
 * steady clock cut to its low 32 bits; sleepMs waits in real time whichever is in use.
 */
#include "orb/platform/TickClock.h"

#include <chrono>
#include <thread>

namespace zembra::platform {
namespace {
std::function<uint32_t()>& source() {
    static std::function<uint32_t()> s;
    return s;
}
}  // namespace

uint32_t tickCount() {
    if (auto& s = source()) return s();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(ms.count());
}

void setTickSource(std::function<uint32_t()> s) { source() = std::move(s); }

void sleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace zembra::platform
