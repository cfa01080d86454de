// WebDevice: the program's screen, keyboard, clock and speaker in a web page.
//
// PLATFORM      A browser with WebAssembly and Web Audio, the program built by
//               emscripten with ASYNCIFY; checked in headless Chromium.
// Implemented   The 640 x 480 frame on the page's canvas, filling it with
//               its shape kept, centred on black and following the page's
//               size: exact squares of device pixels where a whole scale
//               fills it, the last fraction smoothed between whole scales,
//               smoothly scaled down below 1; only the pixels that changed
//               are converted and drawn, and a hidden page draws nothing.
//               Alt+Enter or the page's button switches to full screen and
//               back. Keys from keydown events (layouts, dead keys, AltGr;
//               see WebKeys.h) and from the page's touch keys, buffered as
//               they arrive; a key wait sets no timer, a wait for a tick
//               one. The 18.2065 Hz clock from the start of the
//               device. Tones as Web Audio square waves at the timer's exact
//               pitch and length, phase-continuous within a melody and faded
//               over 2 ms at its ends; the audio starts with the first key or
//               click, as browsers demand, and tones before it pass silently
//               in their time. Every wait of the program hands the page back
//               to the browser (ASYNCIFY), and long computations let it in at
//               display rate, so the page keeps answering.
//               The screen as text for the page's screen reader support,
//               handed over whenever the program looks for a key in vain.
// Missing       No mouse input. The letterbox is always black. The page cannot
//               be closed from the program: its end shows the ended page. In
//               a background tab browsers wake timers about once a second, so
//               pauses and blinks last longer there.
// DEPENDENCIES  emscripten (Debian: emscripten) and the JavaScript side of
//               this device, WebHost.js, linked in as a library. Nothing of
//               the browser leaves src/screen/device/web/.
//
// One WebDevice at a time: the page's key listener feeds the open one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "screen/device/Device.h"
#include "screen/device/web/WebKeys.h"

namespace zins {

class WebDevice final : public Device {
public:
    // Takes the page's canvas and starts listening to its keys.
    WebDevice();
    ~WebDevice() override;
    WebDevice(const WebDevice&) = delete;
    WebDevice& operator=(const WebDevice&) = delete;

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

    // Called whenever the program looks for a key and none is buffered, just
    // before it waits or goes on: the moment the page's text of the screen is
    // brought up to date (web main hands it showScreenText there).
    void setKeyLookHook(std::function<void()> hook);
    // How many RETURN keys the program has been given.
    std::uint64_t returnKeysTaken() const { return returnKeysTaken_; }

    // What the page does with a keydown event after the device has seen it.
    enum class KeyOutcome { NotTaken = 0, Taken = 1, FullScreenSwitch = 2 };
    KeyOutcome takeKeyDown(const WebKeyDown& event);

private:
    double elapsedMs() const;

    bool closed_ = false;
    double startMs_ = 0;
    std::vector<std::uint8_t> rgba_;  // the frame as the canvas takes it
    std::vector<std::uint8_t> pixels_;  // the last frame presented, colour numbers ...
    std::array<Rgb, 16> palette_{};     // ... and their display colours
    std::deque<Key> keys_;
    std::function<void()> keyLookHook_;
    std::uint64_t returnKeysTaken_ = 0;

    double nextFrameDueMs_ = 0;
    unsigned frameDueCalls_ = 0;

    // When the queued tones end, in ms from the start; the player in the page
    // only sounds them, the device keeps their time.
    std::deque<double> toneEndsMs_;
    double lastToneEndMs_ = 0;
};

// Hands the page the screen as text, for its text mirror and announcements
// (read by web/access.js): one line each, "<kind><row>:<text>" with kind r
// (a console row), t (a pixel text), R and T when the line shows the alert
// colour; an R row gives the columns of its first and last alert character
// after the row: "R13,10,72:...". A first line "e:" says that the program
// took RETURN since the text before.
void showScreenText(const std::string& text);

// Replaces the screen by the page saying that the program has ended, with
// the error report if there is one (empty for an orderly end).
void showEndedPage(const std::string& report);

}  // namespace zins
