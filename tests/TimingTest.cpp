// Pauses and tones on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "program/ProgramEnd.h"
#include "screen/io/Timing.h"
#include "screen/io/Tones.h"
#include "support/ScreenFixture.h"

namespace zins {
namespace {

using testing::ScreenFixture;
using TimingTest = ScreenFixture;

TEST_F(TimingTest, PauseCountsTickChangesRoundedHalfToEven) {
    struct Case {
        double seconds;
        std::int64_t ticks;
    };
    const Case cases[] = {
        {0.2, 4},          // 3.6413 ticks
        {0, 0},
        {1, 18},           // 18.2065
        {0.0274627, 0},    // 0.49999 ticks
        {5.0 / 18.2065, 5},
    };
    for (const Case& c : cases) {
        const std::int64_t before = device.tickCount();
        pause(c.seconds);
        EXPECT_EQ(device.tickCount() - before, c.ticks) << c.seconds;
    }
}

TEST_F(TimingTest, PauseStartsAtTheNextTickBoundary) {
    device.queueTone({100, 1, 16});  // nothing else moves the clock headless
    device.waitUntilTick(1);
    pause(0.2);
    EXPECT_EQ(device.nowSubticks(), 5 * 32);
}

TEST_F(TimingTest, VirtualClockWaitsUntilATickAndNeverGoesBack) {
    struct Case {
        std::int64_t untilTick;
        std::int64_t nowSubticks;  // afterwards
    };
    const Case cases[] = {
        {3, 3 * 32},
        {3, 3 * 32},  // already there
        {1, 3 * 32},  // long past
        {4, 4 * 32},
    };
    for (const Case& c : cases) {
        device.waitUntilTick(c.untilTick);
        EXPECT_EQ(device.nowSubticks(), c.nowSubticks) << c.untilTick;
    }
}

// Passes every call to the headless device and logs the waits, so that a
// test sees how a pause sleeps.
class WaitLog final : public Device {
public:
    explicit WaitLog(HeadlessDevice& inner) : inner_(inner) {}
    void present(const Frame& frame) override {
        ++presents;
        inner_.present(frame);
    }
    std::optional<Key> nextKey() override { return inner_.nextKey(); }
    void waitForKey() override { inner_.waitForKey(); }
    std::int64_t tickCount() override { return inner_.tickCount(); }
    void waitUntilTick(std::int64_t tick) override {
        waits.push_back({presents, tick});
        inner_.waitUntilTick(tick);
    }
    void queueTone(const Tone& tone) override { inner_.queueTone(tone); }
    std::size_t tonesPending() override { return inner_.tonesPending(); }
    void silenceTones() override { inner_.silenceTones(); }
    bool frameDue() override { return inner_.frameDue(); }
    void close() override { inner_.close(); }

    struct Wait {
        int presentsBefore;
        std::int64_t untilTick;
        bool operator==(const Wait&) const = default;
    };
    std::vector<Wait> waits;
    int presents = 0;

private:
    HeadlessDevice& inner_;
};

// A pause is one sleep to the tick where it ends, after the screen is
// shown: the host wakes once, not at every tick.
TEST_F(TimingTest, PauseSleepsOnceAfterPresenting) {
    WaitLog log(device);
    attachDevice(&log);
    device.waitUntilTick(7);
    pause(0.2);
    pause(0);
    pause(1);
    attachDevice(&device);
    const std::vector<WaitLog::Wait> expected = {{1, 11}, {1, 29}};
    EXPECT_EQ(log.waits, expected);
    EXPECT_EQ(log.presents, 1);
}

TEST_F(TimingTest, ToneDivisorIsTheTimerClockDividedWithoutRounding) {
    struct Case {
        int frequencyHz;
        int timerDivisor;
    };
    const Case cases[] = {
        {37, 32248},      // the lowest: 32248.16
        {440, 2711},      // 2711.78: truncated, not rounded
        {800, 1491},      // 1491.48; the beep of code 7 keeps its own 1492
        {596591, 2},      // exactly 2: a timer clock one lower would give 1
        {2000000, 1},     // above the timer's rate the divisor stays 1
    };
    for (const Case& c : cases) playTone(c.frequencyHz, 1);
    ASSERT_EQ(device.toneLog().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(device.toneLog()[i].tone.timerDivisor, cases[i].timerDivisor) << cases[i].frequencyHz << " Hz";
}

TEST_F(TimingTest, ToneDurationInThirtySecondTicks) {
    playTone(698, 3);
    playTone(37, 0.01);  // the shortest: at least one 1/32 tick
    ASSERT_EQ(device.toneLog().size(), 2u);
    EXPECT_EQ(device.toneLog()[0].tone.durationSubticks, 96);
    EXPECT_EQ(device.toneLog()[1].tone.durationSubticks, 1);
}

TEST_F(TimingTest, ArgumentsOutOfRangeEndTheProgram) {
    EXPECT_THROW(playTone(36, 1), ProgramEnd);
    EXPECT_THROW(playTone(440, -1), ProgramEnd);
    EXPECT_THROW(playTone(440, 67108865), ProgramEnd);
    EXPECT_THROW(pause(-0.1), ProgramEnd);
    EXPECT_THROW(pause(86400.5), ProgramEnd);
    EXPECT_THROW(pause(std::nan("")), ProgramEnd);
    EXPECT_NO_THROW(playTone(440, 67108864));
}

TEST_F(TimingTest, ThreeTonesThenEndProgramAreAllPlayed) {
    playTone(698, 3);
    playTone(440, 3);
    playTone(1046, 5);
    try {
        endProgram();
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.reason, EndReason::Finished);
    }
    EXPECT_EQ(device.toneLog().size(), 3u);
    EXPECT_EQ(device.nowSubticks(), 11 * 32);
    EXPECT_TRUE(device.closed());
}

TEST_F(TimingTest, AFullQueueMakesPlayToneWait) {
    for (int i = 0; i < 20; ++i) playTone(440, 1);
    // Sixteen waited at once; each further one waited for a tone to end.
    EXPECT_EQ(device.toneLog().size(), 20u);
    EXPECT_EQ(device.tickCount(), 4);
}

TEST_F(TimingTest, ADurationOfZeroSilences) {
    playTone(440, 5);
    playTone(0 + 440, 0);
    EXPECT_EQ(device.tonesPending(), 0u);
}

}  // namespace
}  // namespace zins
