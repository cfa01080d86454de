// Tones: the speaker as the program plays it.
//
// playTone queues a square-wave tone and returns at once; the device's player
// sounds the queued tones one after another while the program goes on. A tone
// is played with the PC timer divisor 1,193,182 div frequency, for its
// duration in clock ticks counted in 1/32 ticks. The beep of code 7 goes into
// the same queue.
#pragma once

#include <cstddef>

namespace zins {

// Tones the program lets wait at once; playTone waits while this many are
// pending.
inline constexpr std::size_t kToneQueueCapacity = 16;

// frequencyHz at least 37; durationTicks 0..67,108,864 (fractions allowed).
// A duration of 0 stops the player and silences the speaker. Arguments out of
// range end the program with an error report.
void playTone(int frequencyHz, double durationTicks);

// The beep of code 7: timer divisor 1492 (about 800 Hz) for 4.5 ticks.
void queueBeep();

// Waits until every queued tone has been played.
void waitForTonesToFinish();

// The orderly end after the exit question: lets every queued tone finish,
// silences the speaker, presents the last frame, gives the display back and
// ends the run (throws ProgramEnd Finished).
[[noreturn]] void endProgram();

}  // namespace zins
