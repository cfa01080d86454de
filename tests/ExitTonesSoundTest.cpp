// The exit question's tones as the real SDL device plays them. RETURN, RETURN
// runs the program from start-up through the exit question to its end, with
// SDL's disk audio driver writing every sample the speaker would get to a
// file; the samples must hold the question tones and the closing tones at the
// right pitches and lengths, without clicks, and end in exact silence.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screen/device/sdl/SdlDevice.h"
#include "shell/StartUp.h"
#include "support/DiskAudio.h"
#include "support/ScopedEnvironment.h"
#include "support/SdlEvents.h"

namespace zins {
namespace {

constexpr double kSampleRateHz = testing::kDiskAudioRateHz;
constexpr double kSamplesPerTick = kSampleRateHz / 18.2065;
// Ten milliseconds of exact zeros part two runs of sound.
constexpr std::size_t kSilenceGap = 441;

struct SoundRun {
    std::size_t begin = 0, end = 0;  // [begin, end): first to one past the last non-zero sample
};

struct HeardTone {
    double frequencyHz = 0;
    double durationTicks = 0;
    double meanLevel = 0;  // the mean sample over its whole cycles
    double lastCycleEnd = 0;  // the sample position where its last whole cycle ends
};

std::vector<SoundRun> soundingRuns(const std::vector<std::int16_t>& samples) {
    std::vector<SoundRun> runs;
    std::size_t i = 0;
    while (i < samples.size()) {
        while (i < samples.size() && samples[i] == 0) ++i;
        if (i == samples.size()) break;
        SoundRun run{i, i};
        std::size_t zeros = 0;
        for (; i < samples.size() && zeros < kSilenceGap; ++i) {
            zeros = samples[i] == 0 ? zeros + 1 : 0;
            if (samples[i] != 0) run.end = i + 1;
        }
        runs.push_back(run);
    }
    return runs;
}

// The tones of one run of sound, told apart by the length of their cycles:
// the rising zero crossings (interpolated between samples) mark the cycles,
// and a tone ends where the cycle length changes by more than 5 %. The cycle
// in which the pitch changes is neither tone's and goes to the next one.
std::vector<HeardTone> tonesOf(const std::vector<std::int16_t>& samples, const SoundRun& run) {
    std::vector<double> rising;
    for (std::size_t i = run.begin + 1; i < run.end; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            rising.push_back(static_cast<double>(i - 1) +
                             -samples[i - 1] / static_cast<double>(samples[i] - samples[i - 1]));
        }
    }
    struct Group {
        std::size_t first, last;  // crossing indices
    };
    std::vector<Group> groups;
    for (std::size_t k = 1; k < rising.size(); ++k) {
        const double cycle = rising[k] - rising[k - 1];
        if (!groups.empty()) {
            const Group& group = groups.back();
            const double groupCycle = rising[group.first + 1] - rising[group.first];
            if (std::abs(cycle - groupCycle) <= 0.05 * groupCycle) {
                groups.back().last = k;
                continue;
            }
            if (group.last - group.first < 3) groups.pop_back();  // a cycle across a change
        }
        groups.push_back({k - 1, k});
    }
    std::vector<HeardTone> tones;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const auto [first, last] = groups[g];
        const double start = g == 0 ? static_cast<double>(run.begin) : rising[first];
        const double end = g + 1 == groups.size() ? static_cast<double>(run.end) : rising[groups[g + 1].first];
        double sum = 0;
        const auto from = static_cast<std::size_t>(std::ceil(rising[first]));
        const auto to = static_cast<std::size_t>(std::ceil(rising[last]));
        for (std::size_t i = from; i < to; ++i) sum += samples[i];
        tones.push_back({static_cast<double>(last - first) / (rising[last] - rising[first]) * kSampleRateHz,
                         (end - start) / kSamplesPerTick, sum / static_cast<double>(to - from),
                         rising[last] + (rising[last] - rising[first]) / static_cast<double>(last - first)});
    }
    return tones;
}

// Runs the program once on the SDL device with disk audio through RETURN,
// RETURN and keeps what the speaker got, for all the tests of the suite.
class ExitTonesSound : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string audioFile =
            ::testing::TempDir() + "zins-exit-tones-" + std::to_string(getpid()) + ".raw";
        testing::ScopedEnvironment environment;
        environment.set("SDL_VIDEODRIVER", "dummy");
        environment.set("SDL_AUDIODRIVER", "disk");
        environment.set("SDL_DISKAUDIOFILE", audioFile);
        environment.set("SDL_DISKAUDIODELAY", "0");  // as fast as it can, not in real time
        std::string problem;
        const std::unique_ptr<SdlDevice> device = SdlDevice::open(problem);
        if (!device) {
            setUpProblem_ = problem;
            return;
        }
        testing::pushReturn();
        testing::pushReturn();
        const ProgramEnd end = runProgram(*device);
        if (end.reason != EndReason::Finished) setUpProblem_ = "the program did not finish: " + end.message;
        // The program's end closed the device, and with it the file.
        samples_ = testing::readDiskAudio(audioFile);
        std::remove(audioFile.c_str());
        runs_ = soundingRuns(samples_);
        for (const std::int16_t sample : samples_) peak_ = std::max(peak_, std::abs(int{sample}));
    }
    void SetUp() override {
        ASSERT_EQ(setUpProblem_, "");
        ASSERT_FALSE(samples_.empty()) << "the disk audio driver wrote no samples";
    }

    static inline std::string setUpProblem_;
    static inline std::vector<std::int16_t> samples_;
    static inline std::vector<SoundRun> runs_;
    static inline int peak_ = 0;
};

// The question tones sound at once, the closing tones after the 0.4 s pass
// that takes the answer: two runs of sound with silence between (the disk
// driver writes far faster than real time, so the gap is long).
TEST_F(ExitTonesSound, QuestionAndClosingTonesAtTheirPitchesAndLengths) {
    struct Expected {
        double frequencyHz, durationTicks;
    };
    const std::vector<std::vector<Expected>> expected = {
        {{698, 3}, {440, 3}, {1046, 5}},  // the question: F5, A4, C6
        {{1046, 3}, {440, 3}, {698, 5}},  // yes: the same pitches backwards
    };
    ASSERT_EQ(runs_.size(), expected.size()) << "runs of sound parted by silence";
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        const std::vector<HeardTone> tones = tonesOf(samples_, runs_[r]);
        ASSERT_EQ(tones.size(), expected[r].size()) << "tones in run " << r;
        for (std::size_t t = 0; t < tones.size(); ++t) {
            SCOPED_TRACE("run " + std::to_string(r) + ", tone " + std::to_string(t));
            EXPECT_NEAR(tones[t].frequencyHz, expected[r][t].frequencyHz, 0.01 * expected[r][t].frequencyHz);
            EXPECT_NEAR(tones[t].durationTicks, expected[r][t].durationTicks, 1.0);
            EXPECT_LT(std::abs(tones[t].meanLevel), 0.01 * peak_) << "a square wave of even halves has no DC";
        }
    }
}

// A band-limited edge spreads the swing of 2 x peak over two samples; the
// largest step it takes is 3/4 of the swing, 1.5 x peak (at an edge half-way
// between two samples). A naive edge or a phase jump steps the whole swing.
// Sound starts from and falls back to silence gradually: no full-level sample
// within the first or the last millisecond of a run.
TEST_F(ExitTonesSound, NoClicks) {
    ASSERT_GT(peak_, 1000) << "the tones are audible";
    int largestStep = 0;
    std::size_t at = 0;
    for (std::size_t i = 1; i < samples_.size(); ++i) {
        const int step = std::abs(samples_[i] - samples_[i - 1]);
        if (step > largestStep) largestStep = step, at = i;
    }
    EXPECT_LE(largestStep, 1.5 * peak_ + 2) << "at sample " << at;

    constexpr std::size_t kRampSamples = 44;  // one millisecond
    // The samples of a ramp from the run's edge inwards stay below a straight
    // rise from zero to the peak; the first one above it, if any.
    const auto firstAboveRamp = [&](auto sampleAt) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < kRampSamples; ++i) {
            if (std::abs(samples_[sampleAt(i)]) > peak_ * static_cast<double>(i + 1) / kRampSamples + 2) {
                return sampleAt(i);
            }
        }
        return std::nullopt;
    };
    for (const SoundRun& run : runs_) {
        ASSERT_GT(run.end - run.begin, 2 * kRampSamples);
        const auto rise = firstAboveRamp([&](std::size_t i) { return run.begin + i; });
        const auto fall = firstAboveRamp([&](std::size_t i) { return run.end - 1 - i; });
        EXPECT_FALSE(rise) << "sound starting at sample " << run.begin << " jumps in at " << rise.value_or(0);
        EXPECT_FALSE(fall) << "sound ending at sample " << run.end << " breaks off at " << fall.value_or(0);
    }
}

// After the last cycle of the last tone and its fade-out the speaker rests at
// exact zero until the device closes, at least a buffer's worth: no offset,
// no hum.
TEST_F(ExitTonesSound, ExactSilenceAfterTheLastTone) {
    ASSERT_FALSE(runs_.empty());
    const std::vector<HeardTone> tones = tonesOf(samples_, runs_.back());
    ASSERT_FALSE(tones.empty());
    constexpr double kFadeOutSamples = 0.005 * kSampleRateHz;  // generous: the wave fades within 2 ms
    const auto quietFrom = static_cast<std::size_t>(std::ceil(tones.back().lastCycleEnd + kFadeOutSamples));
    ASSERT_LT(quietFrom, samples_.size());
    EXPECT_GE(samples_.size() - quietFrom, 512u) << "samples after the last tone";
    std::size_t loud = quietFrom;
    while (loud < samples_.size() && samples_[loud] == 0) ++loud;
    EXPECT_EQ(loud, samples_.size()) << "sample " << loud << " after the last tone is "
                                     << (loud < samples_.size() ? samples_[loud] : 0);
}

}  // namespace
}  // namespace zins
