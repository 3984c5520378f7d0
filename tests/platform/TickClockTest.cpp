/*
 * Checks that the tick and UTC sources can be replaced by a function, and that an empty function
 * brings the real clock back.
 */
#include "orb/platform/TickClock.h"

#include <gtest/gtest.h>

#include "orb/platform/SystemTime.h"

using namespace zembra::platform;

TEST(TickClock, SourceCanBeReplacedAndRestored) {
    uint32_t t = 0xFFFFFFF0u;
    setTickSource([&] { return t; });
    EXPECT_EQ(tickCount(), 0xFFFFFFF0u);
    t += 0x20;  // wraps
    EXPECT_EQ(tickCount(), 0x10u);
    // The source refers to the local t, so it must be gone before the test returns.
    setTickSource({});
    uint32_t a = tickCount();
    sleepMs(5);
    // Unsigned subtraction gives the right distance even across a wrap.
    EXPECT_GE(static_cast<uint32_t>(tickCount() - a), 4u);
}

TEST(SystemTime, UtcIsPlausibleAndReplaceable) {
    UtcTime now = systemTimeUtc();
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    setUtcSource([] { return UtcTime{2004, 1, 5, 1, 2, 3}; });
    EXPECT_EQ(systemTimeUtc().second, 3);
    setUtcSource({});
}
