#pragma once
// The millisecond tick counter: 32 bits from the monotonic clock, wrapping after 49.7 days.
// Tests replace its source to drive time-outs without waiting.

#include <cstdint>
#include <functional>

namespace zembra::platform {

uint32_t tickCount();
// Installs a replacement source; an empty function restores the monotonic clock.
void setTickSource(std::function<uint32_t()> source);

// Sleeps the calling thread (used only where the library polls).
void sleepMs(uint32_t ms);

}  // namespace zembra::platform
