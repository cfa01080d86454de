#include "screen/io/Tones.h"

#include <cmath>
#include <string>

#include "program/ProgramEnd.h"
#include "screen/io/ActiveDevice.h"

namespace zins {
namespace {

constexpr double kLongestToneTicks = 67108864;

void enqueue(const Tone& tone) {
    while (device().tonesPending() >= kToneQueueCapacity) presentThenWaitForNextTick();
    device().queueTone(tone);
}

}  // namespace

void playTone(int frequencyHz, double durationTicks) {
    if (frequencyHz < 37)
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

void queueBeep() { enqueue(Tone{800, 1492, 144}); }

void waitForTonesToFinish() {
    while (device().tonesPending() > 0) presentThenWaitForNextTick();
}

void endProgram() {
    waitForTonesToFinish();
    device().silenceTones();
    presentIfChanged();
    device().close();
    throw ProgramEnd{EndReason::Finished, {}};
}

}  // namespace zins
