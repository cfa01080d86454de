#include "screen/device/TickClock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zins {
namespace {

constexpr std::int64_t kSecondNs = 1'000'000'000;

// 18.2065 ticks a second: tick 18 has passed after one second, tick 19 not yet.
TEST(TickClock, CountsWholeTicksOf18Point2065PerSecond) {
    EXPECT_EQ(ticksAfter(0), 0);
    EXPECT_EQ(ticksAfter(kSecondNs), 18);
    EXPECT_EQ(ticksAfter(10 * kSecondNs), 182);
    EXPECT_EQ(ticksAfter(10'000 * kSecondNs), 182065);
    EXPECT_EQ(ticksAfter(86'400 * kSecondNs), 1'573'041);  // a day: 1,573,041.6 ticks
}

// A tick boundary is the first nanosecond at which the tick has passed; the
// nanosecond before it still shows the tick before. Checked near the start,
// at a full period of the clock, and after 278 years, where a product of
// ticks and nanoseconds would long have left 64 bits.
TEST(TickClock, BoundariesAreExactAndNeverOverflow) {
    const std::int64_t ticks[] = {1, 2, 18, 19, 182064, 182065, 182066, 1'573'042,
                                  160'000'000'000, 160'000'182'064};
    for (const std::int64_t tick : ticks) {
        SCOPED_TRACE(tick);
        const std::int64_t boundary = nanosecondsOfTick(tick);
        EXPECT_EQ(ticksAfter(boundary), tick);
        EXPECT_EQ(ticksAfter(boundary - 1), tick - 1);
    }
    EXPECT_EQ(nanosecondsOfTick(182065), 10'000 * kSecondNs);
    EXPECT_EQ(nanosecondsOfTick(1), 54'925'439);  // 1 / 18.2065 s, rounded up
}

}  // namespace
}  // namespace zins
