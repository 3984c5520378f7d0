/*
 * Gives the UTC time from the installed source, or from the system clock when none is set.
 */
#include "orb/platform/SystemTime.h"

#include <ctime>

namespace zembra::platform {
namespace {
std::function<UtcTime()>& source() {
    static std::function<UtcTime()> s;
    return s;
}
}  // namespace

UtcTime systemTimeUtc() {
    if (auto& s = source()) return s();
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void setUtcSource(std::function<UtcTime()> s) { source() = std::move(s); }

}  // namespace zembra::platform
