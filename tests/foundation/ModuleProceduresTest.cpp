// Unique ids, tick-count differences and GIOP version texts of the module.

#include <gtest/gtest.h>

#include <climits>

#include "orb/foundation/cZembra.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/TickClock.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/SystemExceptionRecord.h"

using namespace zembra;
using zembra::platform::ErrorRecord;
using zembra::testing::raisedBy;
using zembra::testing::sysExNo;

namespace {

TEST(UniqueIds, StartAtOneForTheWholeProcess) {
    // Each case runs in its own process, so nothing has drawn an id before.
    EXPECT_EQ(mZembra::getZembra()->getNextUniqueID(), 1);
    EXPECT_EQ(cZembra().getNextUniqueID(), 2);
    EXPECT_EQ(mZembra::nextUniqueID(), 3);
}

TEST(UniqueIds, TheLastIdOverflowsAndTheCounterStays) {
    mZembra::setLastUniqueID(INT32_MAX - 1);
    cZembra z;
    EXPECT_EQ(z.getNextUniqueID(), INT32_MAX);
    const ErrorRecord overflow{6, "", "Overflow"};
    EXPECT_EQ(raisedBy([&] { (void)z.getNextUniqueID(); }), overflow);
    // Had the counter moved on, the next call would give a (negative) id.
    EXPECT_EQ(raisedBy([&] { (void)z.getNextUniqueID(); }), overflow);
    mZembra::setLastUniqueID(0);
}

TEST(TickCountDiff, IsSymmetricAndTakesTheShorterWayRound) {
    struct Case {
        uint32_t a, b;
        int64_t diff;
    };
    const Case cases[] = {
        {0, 0, 0},
        {5, 3, 2},
        {0x7FFFFFFF, 0x80000000, 1},  // where a signed counter changes sign
        {0xFFFFFFFF, 0, 1},           // the wrap
        {0xFFFFFFF0, 0x10, 0x20},
        {0, 0x80000000, 0x80000000},  // the farthest two counts can be
        {100, 0x80000065, 0x7FFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " / " + std::to_string(c.b));
        EXPECT_EQ(mZembra::tickCountDiff(c.a, c.b), c.diff);
        EXPECT_EQ(mZembra::tickCountDiff(c.b, c.a), c.diff);
    }
}

TEST(TickCountDiff, MeasuresAcrossTheWrapOfTheClock) {
    uint32_t now = 0xFFFFFF00u;
    platform::setTickSource([&] { return now; });
    const uint32_t before = platform::tickCount();
    now += 0x300;  // wraps
    const uint32_t after = platform::tickCount();
    platform::setTickSource({});
    EXPECT_LT(after, before);
    EXPECT_EQ(mZembra::tickCountDiff(after, before), 0x300);
}

TEST(GiopVersionStr, KnownVersionsAndTheRest) {
    EXPECT_EQ(mZembra::giopVersionStr(256), "1.0");
    EXPECT_EQ(mZembra::giopVersionStr(257), "1.1");
    EXPECT_EQ(mZembra::giopVersionStr(258), "1.2");
    for (int16_t v : {259, 255, 0, -1, 512, 770}) {
        EXPECT_EQ(raisedBy([&] { (void)mZembra::giopVersionStr(v); }),
                  sysExNo(0x40201, "BAD_PARAM", 8, "Invalid GIOP version " + std::to_string(v)));
    }
}

}  // namespace
