#include "screen/io/Tones.h"

#include <cmath>
#include <string>

#include "program/ProgramEnd.h"
#include "screen/io/ActiveDevice.h"

namespace zins {
namespace {

// The range playTone takes: from 37 Hz, up to 2^26 ticks.
constexpr int kLowestToneHz = 37;
constexpr double kLongestToneTicks = 67108864;

// The beep of code 7: 800 Hz for 4.5 ticks, with the timer's divisor
// 1,193,182 / 800 rounded to the nearest (playTone's would be cut to 1491).
constexpr int kBeepHz = 800;
constexpr int kBeepTimerDivisor = 1492;
constexpr std::int64_t kBeepSubticks = 9 * kSubticksPerTick / 2;

void enqueue(const Tone& tone) {
    while (device().tonesPending() >= kToneQueueCapacity) presentThenWaitForNextTick();
    device().queueTone(tone);
}

}  // namespace

void playTone(int frequencyHz, double durationTicks) {
    if (frequencyHz < kLowestToneHz)
        failProgram("playTone: Frequenz " + std::to_string(frequencyHz) + " Hz unter 37 Hz");
    if (!(durationTicks >= 0 && durationTicks <= kLongestToneTicks))
        failProgram("playTone: Dauer außerhalb von 0..67108864 Ticks");
    if (durationTicks == 0) {
        device().silenceTones();
        return;
    }
    const auto subticks = static_cast<std::int64_t>(std::nearbyint(durationTicks * kSubticksPerTick));
    // Above 1,193,182 Hz the divisor would be 0; the timer's fastest is 1.
    const int divisor = std::max(1, kTimerClockHz / frequencyHz);
    enqueue(Tone{frequencyHz, divisor, std::max<std::int64_t>(1, subticks)});
}

void queueBeep() { enqueue(Tone{kBeepHz, kBeepTimerDivisor, kBeepSubticks}); }

void waitForTonesToFinish() {
    while (device().tonesPending() > 0) presentThenWaitForNextTick();
}

void endProgram() {
    // Everything that needs the device comes before close().
    waitForTonesToFinish();
    device().silenceTones();
    presentIfChanged();
    device().close();
    throw ProgramEnd{EndReason::Finished, {}};
}

}  // namespace zins
