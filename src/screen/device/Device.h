// Device: the one boundary between the program and the machine.
//
// The screen, keyboard and tone services reach the display, the keyboard, the
// clock and the speaker only through this interface. It speaks in plain types:
// a frame of colour numbers with its palette, keys as code page 437 codes or
// scan codes, clock ticks of the old PC timer (18.2065 per second) and tones as
// timer divisors with durations in 1/32 ticks.
//
// Three implementations exist: SdlDevice (a window with audio),
// HeadlessDevice (virtual clock, scripted keys, readable frame, tone log) and
// WebDevice (a web page's canvas with Web Audio, built by emscripten).
// Every wait of the program happens inside a device call, so that a backend can
// hand control to its host there.
//
// Any call may throw ProgramEnd (ProgramEnd.h) when the host ends the run:
// the window was closed, or a headless script has run out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "program/ProgramEnd.h"

namespace zins {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// The PC timer. Its input clock drives the speaker (a tone's pitch is the
// clock divided by the tone's timer divisor); divided by 65536 it gives the
// clock tick, taken as 18.2065 a second: 182,065 ticks in 10,000 seconds. The
// program counts every duration in these ticks, tones in 1/32 of them.
inline constexpr int kTimerClockHz = 1193182;
inline constexpr std::int64_t kTicksPer10000Seconds = 182065;
inline constexpr double kTicksPerSecond = static_cast<double>(kTicksPer10000Seconds) / 10000;
inline constexpr std::int64_t kSubticksPerTick = 32;
static_assert(kTimerClockHz / 65536.0 - kTicksPerSecond < 0.00005 &&
                  kTicksPerSecond - kTimerClockHz / 65536.0 < 0.00005,
              "the tick rate is the timer clock / 65536 to four decimals");

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// A frame as the monitor shows it: one colour number (0..15) per pixel, row by
// row from the top left, and the display colour of each colour number.
struct Frame {
    const std::uint8_t* pixels = nullptr;  // kScreenWidth * kScreenHeight
    std::array<Rgb, 16> palette{};
};

// One key press. An ordinary key has its code page 437 code (1..255); a key
// without a character has code 0 and its PC scan code (Left Arrow 75, F1 59).
struct Key {
    std::uint8_t code = 0;
    std::uint8_t scanCode = 0;
    bool operator==(const Key&) const = default;
};

// One tone for the speaker: a square wave of 1,193,182 / timerDivisor Hz for
// durationSubticks 1/32 clock ticks. frequencyHz is the value the program asked
// for (the beep of code 7 says 800), kept for logs.
struct Tone {
    int frequencyHz = 0;
    int timerDivisor = 0;
    std::int64_t durationSubticks = 0;
};

class Device {
public:
    virtual ~Device() = default;

    // Shows a frame. The caller presents only when the frame changed.
    virtual void present(const Frame& frame) = 0;

    // Takes the next typed key, or nothing when none is buffered. Never waits.
    virtual std::optional<Key> nextKey() = 0;
    // Sleeps until a key is buffered (returns at once when one is).
    virtual void waitForKey() = 0;

    // Clock ticks since the device started.
    virtual std::int64_t tickCount() = 0;
    // Sleeps until the tick count reaches tick, the boundary where that tick
    // begins; returns at once when it has. A wait of many ticks is one sleep,
    // so that a pause wakes the host once, not at every tick.
    virtual void waitUntilTick(std::int64_t tick) = 0;

    // Appends a tone to the player's queue; the player sounds queued tones one
    // after another while the program goes on.
    virtual void queueTone(const Tone& tone) = 0;
    // Tones queued and not yet finished, the one sounding included.
    virtual std::size_t tonesPending() = 0;
    // Drops every queued tone and silences the speaker at once.
    virtual void silenceTones() = 0;

    // Called often during long computations. Handles the host's events and
    // returns true when a frame is due (at display rate); must be cheap.
    virtual bool frameDue() = 0;
    // How many of the next frameDue calls are sure to return false and do
    // nothing but count themselves: a computation may then count them in
    // place of calling, and hands the count of those it did not make to
    // skipFrameChecks before it next calls the device. 0 where the device
    // cannot tell; then every call is made.
    virtual std::uint32_t quietFrameChecks() { return 0; }
    // Counts the quiet frameDue calls that were not made (at most the
    // quietFrameChecks() before) as if they had been.
    virtual void skipFrameChecks(std::uint32_t calls) { static_cast<void>(calls); }

    // The program ends: the device gives back the display and the speaker.
    virtual void close() = 0;
};

}  // namespace zins
