// HeadlessDevice: just enough of a machine for tests and zins-replay.
//
// PLATFORM      none: runs anywhere, in memory.
// Implemented   a virtual clock (a wait for a tick jumps to its
//               boundary at once), a scripted keyboard (KeyScript segments
//               released as the program finds the keyboard empty), the last
//               presented frame, and a tone log with each tone's start time.
// Missing       real time, sound, a window.
// Ends the run  (ProgramEnd ScriptDone) once the script is used up and the
//               program waits for a key, or polls an empty keyboard twice.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "screen/device/Device.h"
#include "screen/device/headless/KeyScript.h"

namespace zins {

// A tone of the log: when it started on the virtual clock, and the tone.
struct ToneRecord {
    std::int64_t startSubticks = 0;
    Tone tone;
};

class HeadlessDevice final : public Device {
public:
    explicit HeadlessDevice(KeyScript script = {});

    void present(const Frame& frame) override;
    std::optional<Key> nextKey() override;
    void waitForKey() override;
    std::int64_t tickCount() override;
    void waitUntilTick(std::int64_t tick) override;
    void queueTone(const Tone& tone) override;
    std::size_t tonesPending() override;
    void silenceTones() override;
    bool frameDue() override;
    std::uint32_t quietFrameChecks() override;
    void skipFrameChecks(std::uint32_t calls) override;
    void close() override;

    // What a test or the runner reads afterwards.
    const std::vector<std::uint8_t>& presentedPixels() const { return pixels_; }
    const std::array<Rgb, 16>& presentedPalette() const { return palette_; }
    const std::vector<ToneRecord>& toneLog() const { return toneLog_; }
    std::int64_t nowSubticks() const { return nowSubticks_; }
    bool closed() const { return closed_; }
    std::size_t keysTaken() const { return keysTaken_; }

private:
    bool releaseNextSegment();
    [[noreturn]] void stopRun();

    std::deque<std::vector<Key>> heldSegments_;
    std::deque<Key> buffer_;
    std::size_t keysTaken_ = 0;
    int emptyPollsAfterScript_ = 0;

    std::int64_t nowSubticks_ = 0;
    std::vector<ToneRecord> toneLog_;
    std::deque<std::int64_t> pendingToneEnds_;
    std::int64_t lastToneEnd_ = 0;

    std::vector<std::uint8_t> pixels_;
    std::array<Rgb, 16> palette_{};
    bool closed_ = false;
};

}  // namespace zins
