// TickClock: the PC clock's 18.2065 ticks a second, from elapsed nanoseconds.
//
// 18.2065 ticks a second is exactly 182,065 ticks in 10^13 ns. Both directions
// are computed from the start of the clock in exact integer arithmetic, split
// so that no product leaves 64 bits however long the program runs; there is no
// accumulated rounding and so no drift. Pure: it reads no clock itself.
#pragma once

#include <cstdint>

#include "screen/device/Device.h"

namespace zins {

inline constexpr std::int64_t kClockPeriodTicks = kTicksPer10000Seconds;
inline constexpr std::int64_t kClockPeriodNanoseconds = 10'000'000'000'000;

// Whole ticks that have passed after elapsedNs (>= 0) nanoseconds.
constexpr std::int64_t ticksAfter(std::int64_t elapsedNs) {
    const std::int64_t periods = elapsedNs / kClockPeriodNanoseconds;
    const std::int64_t rest = elapsedNs % kClockPeriodNanoseconds;
    return periods * kClockPeriodTicks + rest * kClockPeriodTicks / kClockPeriodNanoseconds;
}

// The first nanosecond at which tick (>= 0) has passed: the tick boundary.
constexpr std::int64_t nanosecondsOfTick(std::int64_t tick) {
    const std::int64_t periods = tick / kClockPeriodTicks;
    const std::int64_t rest = tick % kClockPeriodTicks;
    return periods * kClockPeriodNanoseconds +
           (rest * kClockPeriodNanoseconds + kClockPeriodTicks - 1) / kClockPeriodTicks;
}

}  // namespace zins
