#pragma once
// The system's time of day in UTC, behind a source tests may replace.

#include <functional>

namespace zembra::platform {

struct UtcTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

UtcTime systemTimeUtc();
// Installs a replacement source; an empty function restores the system clock.
void setUtcSource(std::function<UtcTime()> source);

}  // namespace zembra::platform
