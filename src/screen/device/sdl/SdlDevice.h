// SdlDevice: the program's screen, keyboard, clock and speaker through SDL 2.
//
// PLATFORM      A desktop SDL 2 runs on. Checked on Debian 12 x86-64 under
//               X11 (Xvfb) and with SDL's dummy video and disk audio drivers.
// Implemented   A resizable window "Zins - Berechnungen" (never smaller than
//               640 x 480, with the packaged icon, WindowIcon.h) showing the
//               640 x 480 frame with nearest-neighbour integer scaling,
//               letterboxed in black, HiDPI-aware; it opens at the largest
//               whole scale at which it fits, with the window manager's
//               frame, into the desktop's usable area (panels left out),
//               centred there; Alt+Enter switches to
//               desktop full screen and back, on X11 without a window manager
//               that does it by covering the screen (X11WindowManager.h).
//               Refuses to run on SDL's offscreen or dummy video driver unless
//               SDL_VIDEODRIVER asks for it. Keys from text input (layouts,
//               dead keys, AltGr) and key-downs (see SdlKeys.h), buffered as
//               they arrive; on X11 the keypad follows the NumLock state each
//               X key event carries, also after another program changed it. The 18.2065 Hz clock from the start of the
//               device. Tones as a band-limited square wave (SquareWave.h),
//               44100 Hz mono, played by SDL's audio thread (paused while
//               nothing sounds); without an audio device the clock lets
//               tones run out. Closing the window throws
//               ProgramEnd{EndReason::HostClosed} from the device call the
//               program is in. The screen saver and the screen lock may
//               come on while the program waits.
//               The mouse copies the console's text: a drag with the left
//               button selects cells (a double click a row), shown inverted
//               until the button goes up; then their text is in the
//               clipboard and the primary selection (TextSelection.h). The
//               program gets nothing of the mouse.
// Missing       The border (overscan) colour is the letterbox, always
//               black. Keypad 5 with NumLock off gives no key. Modifiers do not
//               change the scan codes of F-keys and cursor keys.
// DEPENDENCIES  SDL 2 (Debian: libsdl2-dev), on X11 Xlib. Nothing of SDL leaves
//               src/screen/device/sdl/: this header names no SDL type.
//
// One SdlDevice at a time: it initialises SDL and quits it on close().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screen/device/Device.h"
#include "screen/device/sdl/TextSelection.h"

namespace zins {

class SdlDevice final : public Device {
public:
    // Opens the window and the audio output. Without a display returns
    // nullptr and one line for the terminal in problem (UTF-8), e.g.
    // "zins: kein Bildschirm: <SDL's error>"; so also when SDL would fall back
    // to a video driver that shows nothing (offscreen, dummy) that
    // SDL_VIDEODRIVER does not name. The audio output opens after the first
    // frame (or with the first tone); a missing audio device is no failure:
    // it is reported on stderr then and tones stay silent.
    static std::unique_ptr<SdlDevice> open(std::string& problem);

    ~SdlDevice() override;
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;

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

    // Where the mouse's copy of the screen's text comes from: the console's
    // rows as code page 437 codes (TextSelection.h). Without it the mouse
    // selects nothing.
    void setConsoleRows(ConsoleRows rows);

    // For tests: the last presented frame as the window shows it, read back
    // from the renderer, one colour per frame pixel (640 x 480, row by row).
    std::vector<Rgb> readPresentedPixels();

private:
    struct State;
    explicit SdlDevice(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;  // SDL's objects and the device's buffers
};

}  // namespace zins
