#include "screen/device/sdl/SquareWave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace zins {
namespace {

constexpr int kRateHz = 44100;
constexpr double kSamplesPerSubtick = kRateHz / (32 * 18.2065);

// The frequency is only a label here; a divisor below 1 (an unplayable tone)
// has none, and dividing by 0 would give infinity, which no int holds.
Tone toneOf(int timerDivisor, std::int64_t durationSubticks) {
    const int frequencyHz = timerDivisor >= 1 ? kTimerClockHz / timerDivisor : 0;
    return Tone{frequencyHz, timerDivisor, durationSubticks};
}

std::vector<std::int16_t> render(SquareWave& wave, std::size_t sampleCount) {
    std::vector<std::int16_t> samples(sampleCount);
    wave.render(samples);
    return samples;
}

// Renders sample by sample until no tone is pending; returns the samples.
std::vector<std::int16_t> renderUntilDone(SquareWave& wave) {
    std::vector<std::int16_t> samples;
    std::int16_t sample = 0;
    while (wave.pending() > 0) {
        wave.render(std::span(&sample, 1));
        samples.push_back(sample);
    }
    return samples;
}

// Sign changes, zeros skipped: two per cycle of a square wave.
int signChanges(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    int changes = 0;
    int lastSign = 0;
    for (std::size_t i = from; i < to; ++i) {
        const int sign = (samples[i] > 0) - (samples[i] < 0);
        if (sign == 0) continue;
        if (lastSign != 0 && sign != lastSign) ++changes;
        lastSign = sign;
    }
    return changes;
}

int largestJump(const std::vector<std::int16_t>& samples) {
    int largest = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
    return largest;
}

// A band-limited edge from +peak to -peak spreads over two samples; the larger
// step is at most 1.5 peak (edge halfway between two samples). A naive square
// steps 2 peak at once.
constexpr int kLargestEdgeStep = SquareWave::kPeak * 3 / 2 + 1;

// Pitch: 1,193,182 / divisor Hz, from the lowest tone the program may ask for
// to one just below a quarter of the sample rate.
TEST(SquareWavePitch, ZeroCrossingsMatchTheTimerDivisorWithinOnePercent) {
    for (const int divisor : {32248, 2711, 1491, 760, 398, 120}) {
        SCOPED_TRACE(divisor);
        SquareWave wave(kRateHz);
        wave.queue(toneOf(divisor, 2330));  // four seconds
        const std::vector<std::int16_t> samples = renderUntilDone(wave);
        const std::size_t margin = 1000;  // leave out the fades
        const double seconds = static_cast<double>(samples.size() - 2 * margin) / kRateHz;
        const double measuredHz = signChanges(samples, margin, samples.size() - margin) / 2.0 / seconds;
        EXPECT_NEAR(measuredHz, double{kTimerClockHz} / divisor, double{kTimerClockHz} / divisor * 0.01);
    }
}

TEST(SquareWavePitch, PeakIsAQuarterOfFullScale) {
    SquareWave wave(kRateHz);
    wave.queue(toneOf(2711, 64));
    const std::vector<std::int16_t> samples = renderUntilDone(wave);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    EXPECT_EQ(*high, SquareWave::kPeak);
    EXPECT_EQ(*low, -SquareWave::kPeak);
}

// Pitches the edges cannot be band-limited for, and divisors that give no
// pitch, are silent but keep their time.
TEST(SquareWavePitch, UnplayablePitchesAreSilentForTheirDuration) {
    for (const int divisor : {0, 1, 50, 108}) {
        SCOPED_TRACE(divisor);
        SquareWave wave(kRateHz);
        wave.queue(Tone{0, divisor, 32});
        const std::vector<std::int16_t> samples = renderUntilDone(wave);
        EXPECT_EQ(samples.size(), static_cast<std::size_t>(32 * kSamplesPerSubtick));
        EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; }));
    }
}

// Duration: durationSubticks / 32 clock ticks, in whole samples.
TEST(SquareWaveDuration, EachToneLastsItsSubticksToTheSample) {
    for (const std::int64_t subticks : {1, 3, 32, 144, 1165}) {
        SCOPED_TRACE(subticks);
        SquareWave wave(kRateHz);
        wave.queue(toneOf(1491, subticks));
        const double exact = static_cast<double>(subticks) * kSamplesPerSubtick;
        EXPECT_NEAR(static_cast<double>(renderUntilDone(wave).size()), exact, 1.0);
    }
}

// The fractions of a sample are carried from tone to tone: 1000 short tones
// (75.7 samples each) end within a sample of their exact total.
TEST(SquareWaveDuration, AMelodyDoesNotDrift) {
    SquareWave wave(kRateHz);
    for (int i = 0; i < 1000; ++i) wave.queue(toneOf(i % 2 == 0 ? 2711 : 1355, 1));
    EXPECT_EQ(wave.pending(), 1000u);
    EXPECT_NEAR(static_cast<double>(renderUntilDone(wave).size()), 1000 * kSamplesPerSubtick, 1.0);
}

TEST(SquareWaveDuration, ZeroLengthTonesAreSkipped) {
    SquareWave wave(kRateHz);
    wave.queue(toneOf(1491, 0));
    wave.queue(toneOf(1491, 32));
    EXPECT_EQ(wave.pending(), 2u);
    EXPECT_NEAR(static_cast<double>(renderUntilDone(wave).size()), 32 * kSamplesPerSubtick, 1.0);
}

TEST(SquareWaveDuration, SkippingLetsTonesRunOutLikeRendering) {
    SquareWave rendered(kRateHz);
    SquareWave skipped(kRateHz);
    for (SquareWave* wave : {&rendered, &skipped}) {
        wave->queue(toneOf(2711, 32));
        wave->queue(toneOf(0, 32));
        wave->queue(toneOf(760, 32));
    }
    for (const std::size_t step : {1000u, 1000u, 2000u, 2000u, 1500u}) {
        render(rendered, step);
        skipped.skip(static_cast<std::int64_t>(step));
        EXPECT_EQ(skipped.pending(), rendered.pending());
    }
    EXPECT_EQ(skipped.pending(), 0u);
    EXPECT_TRUE(skipped.silent());
}

// Clicks: the phase runs on across tone changes and sound fades in from and
// out into silence, so no step is larger than the wave's own edges.
TEST(SquareWaveClicks, NoStepAtAToneChangeExceedsAnEdge) {
    SquareWave wave(kRateHz);
    for (const int divisor : {2711, 1355, 760, 32248, 2711, 398, 1491}) wave.queue(toneOf(divisor, 7));
    const std::vector<std::int16_t> samples = render(wave, 20000);
    EXPECT_LE(largestJump(samples), kLargestEdgeStep);
}

TEST(SquareWaveClicks, SoundFadesInFromAndOutIntoSilence) {
    SquareWave wave(kRateHz);
    wave.queue(toneOf(760, 5));
    const std::vector<std::int16_t> samples = render(wave, 2000);
    const auto first = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
    const auto last = std::find_if(samples.rbegin(), samples.rend(), [](std::int16_t s) { return s != 0; });
    ASSERT_NE(first, samples.end());
    EXPECT_LT(std::abs(*first), SquareWave::kPeak / 8);
    EXPECT_LT(std::abs(*last), SquareWave::kPeak / 8);
}

// One tone split in two gives exactly the samples of the whole tone: the
// second part starts where the first stopped, in phase and in time.
TEST(SquareWaveClicks, PhaseIsContinuousAcrossTones) {
    SquareWave whole(kRateHz);
    whole.queue(toneOf(1491, 21));
    SquareWave split(kRateHz);
    split.queue(toneOf(1491, 8));
    split.queue(toneOf(1491, 13));
    EXPECT_EQ(render(split, 3000), render(whole, 3000));
}

// After the last tone the output is exact zeros: no DC, no hum.
TEST(SquareWaveSilence, OutputIsZeroAfterTheLastTone) {
    SquareWave wave(kRateHz);
    wave.queue(toneOf(2711, 16));
    renderUntilDone(wave);
    render(wave, static_cast<std::size_t>(SquareWave::kFadeSeconds * kRateHz) + 1);
    EXPECT_TRUE(wave.silent());
    const std::vector<std::int16_t> after = render(wave, 10000);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](std::int16_t s) { return s == 0; }));
}

TEST(SquareWaveSilence, SilenceDropsEveryToneAndFadesAtOnce) {
    SquareWave wave(kRateHz);
    wave.queue(toneOf(2711, 1000));
    wave.queue(toneOf(1491, 1000));
    render(wave, 5000);
    wave.silence();
    EXPECT_EQ(wave.pending(), 0u);
    const std::vector<std::int16_t> fade = render(wave, static_cast<std::size_t>(SquareWave::kFadeSeconds * kRateHz) + 1);
    EXPECT_LE(largestJump(fade), kLargestEdgeStep);
    EXPECT_TRUE(wave.silent());
    const std::vector<std::int16_t> after = render(wave, 1000);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](std::int16_t s) { return s == 0; }));
}

}  // namespace
}  // namespace zins
