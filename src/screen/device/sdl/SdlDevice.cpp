#include "screen/device/sdl/SdlDevice.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <span>
#include <thread>

#include "program/ProgramEnd.h"
#include "screen/device/TickClock.h"
#include "screen/device/sdl/SdlKeys.h"
#include "screen/device/sdl/SquareWave.h"
#include "screen/device/sdl/TextSelection.h"
#include "screen/device/sdl/WindowIcon.h"
#include "screen/device/sdl/WindowScreen.h"
#include "screen/device/sdl/X11WindowManager.h"

namespace zins {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kWindowTitle[] = "Zins - Berechnungen";

constexpr int kAudioRateHz = 44100;
constexpr Uint16 kAudioBufferSamples = 512;  // about 12 ms
// After the last tone: how long close() lets the fade-out and the buffers in
// flight reach the speaker.
constexpr auto kAudioDrainLimit = std::chrono::milliseconds(100);
constexpr int kAudioBufferMs = kAudioBufferSamples * 1000 / kAudioRateHz + 1;

// Display rate for frameDue, and how often calls that do not wait still look
// at the window's events (so that closing it ends even a busy program).
constexpr auto kFrameInterval = std::chrono::milliseconds(16);
constexpr auto kEventPumpInterval = std::chrono::milliseconds(4);
// frameDue is called millions of times a second; the clock is read only on
// every this many calls.
constexpr unsigned kFrameDueCallsPerClockRead = 256;
constexpr int kKeyWaitSliceMs = 250;

// Whether SDL runs on a stand-in video driver that shows nothing (offscreen,
// dummy) that nobody asked for: without a reachable display SDL falls back to
// offscreen, and the program would run unseen. Asked for: SDL's video driver
// hint (SDL_VIDEODRIVER) names it.
bool onUnaskedStandInDriver() {
    const char* current = SDL_GetCurrentVideoDriver();
    if (current == nullptr) return false;
    if (SDL_strcasecmp(current, "offscreen") != 0 && SDL_strcasecmp(current, "dummy") != 0) return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked == nullptr || SDL_strcasecmp(asked, current) != 0;
}

[[noreturn]] void endByHost() { throw ProgramEnd{EndReason::HostClosed, {}}; }

// The window's first size and place: the largest whole scale at which the
// window with the window manager's frame fits into the usable part of the
// desktop (panels and docks left out), at least 1, centred there. Before
// the window is mapped nobody knows its frame: a title bar and thin borders
// are assumed, and the real frame is asked for once the window shows.
constexpr FrameExtents kGuessedFrame{4, 4, 28, 4};

struct FirstPlace {
    int scale = 1;
    int frameX = 0, frameY = 0;  // the frame's top left on the desktop
};

FirstPlace firstPlace(const SDL_Rect& usable, const FrameExtents& frame) {
    const int sidesWidth = frame.left + frame.right;
    const int sidesHeight = frame.top + frame.bottom;
    FirstPlace place;
    while (kScreenWidth * (place.scale + 1) + sidesWidth <= usable.w &&
           kScreenHeight * (place.scale + 1) + sidesHeight <= usable.h) {
        ++place.scale;
    }
    // Where the window is larger than the usable area, its top left stays in it.
    place.frameX = usable.x + std::max(0, (usable.w - kScreenWidth * place.scale - sidesWidth) / 2);
    place.frameY = usable.y + std::max(0, (usable.h - kScreenHeight * place.scale - sidesHeight) / 2);
    return place;
}

// The usable bounds of the display the window is on (or the first one);
// nullopt when SDL cannot tell.
std::optional<SDL_Rect> usableBounds(SDL_Window* window) {
    const int display = window != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return std::nullopt;
    return usable;
}

}  // namespace

struct SdlDevice::State {
    bool closed = false;
    bool hostClosed = false;

    SDL_Window* window = nullptr;
    WindowScreen screen;
    // While the window covers the screen by itself (full screen where no
    // window manager does it): where it was before.
    std::optional<SDL_Rect> windowedPlace;

    SdlKeyReader keyReader;
    std::deque<Key> keys;

    // Copying the console's text with the mouse.
    ConsoleRows consoleRows;
    TextSelection selection;
    // X11 and Wayland have a primary selection; elsewhere SDL only keeps the
    // text (and SDL 2.26 never frees it).
    bool hasPrimarySelection = false;

    Clock::time_point clockStart = Clock::now();
    Clock::time_point nextFrameDue = clockStart;
    Clock::time_point nextPump = clockStart;
    unsigned frameDueCalls = 0;

    // Tones: SDL's audio thread renders the wave under toneMutex. Without an
    // audio device (0) the wave follows the clock instead (toneClockStart is
    // when the current run of tones began, toneSamplesPassed how far it got).
    // The audio output opens after the first frame (or with the first tone):
    // finding out that there is no sound device can take a tenth of a second.
    // It is paused while nothing sounds; pausing and resuming happen outside
    // toneMutex, since SDL holds its device lock around fillAudio.
    SDL_AudioDeviceID audioDevice = 0;
    bool audioOpened = false;
    bool audioPaused = false;
    std::mutex toneMutex;
    SquareWave wave{kAudioRateHz};
    Clock::time_point toneClockStart = clockStart;
    std::int64_t toneSamplesPassed = 0;

    bool openWindow(std::string& problem);
    void fitToFrame(int guessedScale);
    void openAudio();
    void openAudioOnce();
    void pauseAudioIfSilent();
    static void SDLCALL fillAudio(void* userdata, Uint8* stream, int length);
    void followToneClock();

    std::int64_t elapsedNanoseconds() const {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - clockStart).count();
    }

    void pumpEvents();
    void pumpEventsIfStale();
    bool waitForEvent(SDL_Event& event, int timeoutMs);
    void handleEvent(const SDL_Event& event);
    void handleMouse(const SDL_Event& event);
    void endSelection(bool copy);
    void switchFullScreen();
};

bool SdlDevice::State::openWindow(std::string& problem) {
    const std::optional<SDL_Rect> usable = usableBounds(nullptr);
    const FirstPlace guessed = usable ? firstPlace(*usable, kGuessedFrame) : FirstPlace{};
    // The place asked for is the frame's: a window manager places the frame
    // there (the north-west gravity of the size hints).
    const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    window = SDL_CreateWindow(kWindowTitle, usable ? guessed.frameX : centred, usable ? guessed.frameY : centred,
                              kScreenWidth * guessed.scale,
                              kScreenHeight * guessed.scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        problem = std::string("zins: kein Bildschirm: ") + SDL_GetError();
        return false;
    }
    if (!openWindowScreen(screen, window, problem)) return false;
    // Only now: creating a renderer may create the X window anew, without
    // the size hints of the first one.
    SDL_SetWindowMinimumSize(window, kScreenWidth, kScreenHeight);
    // After that: SDL's minimum size puts the window back at the size and
    // place SDL last knew.
    fitToFrame(guessed.scale);
    setWindowIcon(window);
    SDL_StartTextInput();
    if (wantX11Messages()) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // NumLock of each key
    const char* driver = SDL_GetCurrentVideoDriver();
    hasPrimarySelection = driver != nullptr && (SDL_strcmp(driver, "x11") == 0 || SDL_strcmp(driver, "wayland") == 0);
    return true;
}

// The window is mapped (SDL waits for that): with the window manager's real
// frame the scale may differ from the guessed one; then the window takes the
// right size and is centred again, before the first frame is drawn. Without
// a window manager there is no frame.
void SdlDevice::State::fitToFrame(int guessedScale) {
    const std::optional<SDL_Rect> usable = usableBounds(window);
    if (!usable) return;
    const FrameExtents frame = windowManagerFrame(window).value_or(FrameExtents{});
    const FirstPlace place = firstPlace(*usable, frame);
    if (place.scale == guessedScale) return;
    placeFrame(window, place.frameX, place.frameY, kScreenWidth * place.scale, kScreenHeight * place.scale, frame);
}

void SdlDevice::State::openAudio() {
    const auto openDevice = [this] {
        SDL_AudioSpec wanted{};
        wanted.freq = kAudioRateHz;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = kAudioBufferSamples;
        wanted.callback = &State::fillAudio;
        wanted.userdata = this;
        // No changes allowed: SDL converts to whatever the device wants.
        return SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    };
    const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (initialised) audioDevice = openDevice();
    if (audioDevice == 0) {
        std::fprintf(stderr, "zins: kein Audiogerät, Töne bleiben stumm: %s\n", SDL_GetError());
        // The tones follow the clock instead (followToneClock), so they take
        // their time as they would with sound, and no audio thread wakes for
        // buffers of silence. Quitting the driver can wait on its hot-plug
        // thread for a tenth of a second: that is why this comes after the
        // first frame.
        if (initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    audioPaused = true;  // as SDL opens it, until a tone comes
}

void SdlDevice::State::openAudioOnce() {
    if (audioOpened || closed) return;
    audioOpened = true;
    openAudio();
}

void SdlDevice::State::pauseAudioIfSilent() {
    if (audioDevice == 0 || audioPaused) return;
    {
        const std::lock_guard lock(toneMutex);
        if (!wave.silent()) return;
    }
    SDL_PauseAudioDevice(audioDevice, 1);
    audioPaused = true;
}

void SDLCALL SdlDevice::State::fillAudio(void* userdata, Uint8* stream, int length) {
    State& state = *static_cast<State*>(userdata);
    const std::lock_guard lock(state.toneMutex);
    state.wave.render(std::span(reinterpret_cast<std::int16_t*>(stream),
                                static_cast<std::size_t>(length) / sizeof(std::int16_t)));
}

// Called under toneMutex.
void SdlDevice::State::followToneClock() {
    const auto passed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - toneClockStart);
    const std::int64_t due = passed.count() * wave.sampleRateHz() / 1'000'000;
    wave.skip(due - toneSamplesPassed);
    toneSamplesPassed = due;
}

void SdlDevice::State::pumpEvents() {
    if (hostClosed) endByHost();
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    nextPump = Clock::now() + kEventPumpInterval;
}

// SDL_WaitEventTimeout, except on X11 (see waitForX11Events).
bool SdlDevice::State::waitForEvent(SDL_Event& event, int timeoutMs) {
    if (SDL_PollEvent(&event)) return true;
    if (!waitForX11Events(window, timeoutMs)) return SDL_WaitEventTimeout(&event, timeoutMs) != 0;
    return SDL_PollEvent(&event) != 0;
}

void SdlDevice::State::pumpEventsIfStale() {
    if (Clock::now() >= nextPump) pumpEvents();
}

void SdlDevice::State::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        hostClosed = true;
        endByHost();
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            hostClosed = true;
            endByHost();
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            drawWhole(screen);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            endSelection(false);
            setShown(screen, false);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The button's release may go elsewhere now.
            endSelection(false);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            setShown(screen, true);
            break;
        default: break;
        }
        return;
    case SDL_RENDER_DEVICE_RESET:
        // The textures died with the old device: build the frame anew.
        rebuildTexture(screen);
        return;
    case SDL_RENDER_TARGETS_RESET:
        drawWhole(screen);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        handleMouse(event);
        return;
    case SDL_SYSWMEVENT:
        if (const std::optional<bool> numLock = numLockOfKeyPress(*event.syswm.msg)) keyReader.noteNumLock(*numLock);
        return;
    case SDL_KEYDOWN:
        if (isFullScreenSwitch(event.key) && event.key.repeat == 0) switchFullScreen();
        break;
    default: break;
    }
    for (const Key& key : keyReader.read(event)) keys.push_back(key);
}

// The left button selects console cells (TextSelection.h), shown inverted
// while it is down; at its release their text goes into the clipboard and
// the primary selection, and the window shows the frame as it is again.
// Nothing of this reaches the program.
void SdlDevice::State::handleMouse(const SDL_Event& event) {
    if (!consoleRows) return;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT) return;
        if (const std::optional<ConsoleCell> cell = cellAt(screen, event.button.x, event.button.y, OffFrame::Nothing)) {
            pressSelection(selection, *cell, event.button.clicks);
            invertCells(screen, selection.cells);
        }
        return;
    case SDL_MOUSEMOTION:
        if (!selection.anchor || (event.motion.state & SDL_BUTTON_LMASK) == 0) return;
        dragSelection(selection, *cellAt(screen, event.motion.x, event.motion.y, OffFrame::Nearest));
        invertCells(screen, selection.cells);
        return;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT || !selection.anchor) return;
        dragSelection(selection, *cellAt(screen, event.button.x, event.button.y, OffFrame::Nearest));
        endSelection(true);
        return;
    default: return;
    }
}

void SdlDevice::State::endSelection(bool copy) {
    const std::optional<CellSpan> cells = releaseSelection(selection);
    invertCells(screen, std::nullopt);
    if (!copy || !cells) return;
    const std::string text = selectedText(*cells, consoleRows);
    SDL_SetClipboardText(text.c_str());
    if (hasPrimarySelection) SDL_SetPrimarySelectionText(text.c_str());
}

void SdlDevice::State::switchFullScreen() {
    if (windowedPlace) {
        // Back from covering the screen: exactly where and as large as before.
        SDL_SetWindowSize(window, windowedPlace->w, windowedPlace->h);
        SDL_SetWindowPosition(window, windowedPlace->x, windowedPlace->y);
        windowedPlace.reset();
    } else if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(window, 0);
    } else if (windowManagerShowsFullScreen(window)) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // No window manager would do it (SDL would take the window as full
        // screen all the same and draw the frame off its middle): cover the
        // screen by moving and sizing the window, which the X server does
        // itself when nobody manages the window.
        SDL_Rect place{};
        SDL_Rect bounds{};
        SDL_GetWindowPosition(window, &place.x, &place.y);
        SDL_GetWindowSize(window, &place.w, &place.h);
        const int display = SDL_GetWindowDisplayIndex(window);
        if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
        windowedPlace = place;
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
        SDL_RaiseWindow(window);
    }
    drawWhole(screen);
}

SdlDevice::SdlDevice(std::unique_ptr<State> state) : state_(std::move(state)) {}

SdlDevice::~SdlDevice() { close(); }

std::unique_ptr<SdlDevice> SdlDevice::open(std::string& problem) {
    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    // A calculator waiting for keys lets the screen saver and the screen lock
    // come on: SDL 2 would hold both off while the window exists (on X11
    // through the screen-saver extension, on desktops through their
    // inhibit request).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        problem = std::string("zins: kein Bildschirm: ") + SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    if (onUnaskedStandInDriver()) {
        problem = "zins: kein Bildschirm: keine Anzeige erreichbar (DISPLAY oder WAYLAND_DISPLAY "
                  "nicht gesetzt oder falsch)";
        SDL_Quit();
        return nullptr;
    }
    // From here on the device's close() gives everything back.
    std::unique_ptr<SdlDevice> device(new SdlDevice(std::make_unique<State>()));
    State& state = *device->state_;
    if (!state.openWindow(problem)) return nullptr;
    state.clockStart = Clock::now();
    state.nextFrameDue = state.nextPump = state.toneClockStart = state.clockStart;
    return device;
}

void SdlDevice::present(const Frame& frame) {
    State& state = *state_;
    if (state.closed || frame.pixels == nullptr) return;
    showFrame(state.screen, frame);
    state.openAudioOnce();
    state.nextFrameDue = Clock::now() + kFrameInterval;
}

std::optional<Key> SdlDevice::nextKey() {
    State& state = *state_;
    if (state.closed) return std::nullopt;
    state.pumpEvents();
    if (state.keys.empty()) return std::nullopt;
    const Key key = state.keys.front();
    state.keys.pop_front();
    return key;
}

void SdlDevice::waitForKey() {
    State& state = *state_;
    if (state.closed) return;
    state.pumpEvents();
    state.pauseAudioIfSilent();
    while (state.keys.empty()) {
        SDL_Event event;
        if (state.waitForEvent(event, kKeyWaitSliceMs)) state.handleEvent(event);
    }
}

std::int64_t SdlDevice::tickCount() {
    State& state = *state_;
    if (!state.closed) state.pumpEventsIfStale();
    return ticksAfter(state.elapsedNanoseconds());
}

void SdlDevice::waitUntilTick(std::int64_t tick) {
    State& state = *state_;
    const std::int64_t boundaryNs = nanosecondsOfTick(std::max<std::int64_t>(0, tick));
    if (!state.closed) state.pauseAudioIfSilent();
    for (;;) {
        if (!state.closed) state.pumpEvents();
        const std::int64_t nowNs = state.elapsedNanoseconds();
        if (nowNs >= boundaryNs) return;
        const std::int64_t remainingMs = (boundaryNs - nowNs + 999'999) / 1'000'000;
        if (state.closed) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(boundaryNs - nowNs));
            continue;
        }
        SDL_Event event;
        if (state.waitForEvent(event, static_cast<int>(remainingMs))) state.handleEvent(event);
    }
}

void SdlDevice::queueTone(const Tone& tone) {
    State& state = *state_;
    if (state.closed) return;
    state.openAudioOnce();
    {
        const std::lock_guard lock(state.toneMutex);
        if (state.audioDevice == 0) {
            state.followToneClock();
            if (state.wave.pending() == 0) {
                // A new run of tones starts now, not when the last one ended.
                state.toneClockStart = Clock::now();
                state.toneSamplesPassed = 0;
            }
        }
        state.wave.queue(tone);
    }
    if (state.audioDevice != 0 && state.audioPaused) {
        SDL_PauseAudioDevice(state.audioDevice, 0);
        state.audioPaused = false;
    }
}

std::size_t SdlDevice::tonesPending() {
    State& state = *state_;
    if (state.closed) return 0;
    state.pumpEventsIfStale();
    const std::lock_guard lock(state.toneMutex);
    if (state.audioDevice == 0) state.followToneClock();
    return state.wave.pending();
}

void SdlDevice::silenceTones() {
    State& state = *state_;
    const std::lock_guard lock(state.toneMutex);
    state.wave.silence();
}

bool SdlDevice::frameDue() {
    State& state = *state_;
    if (++state.frameDueCalls < kFrameDueCallsPerClockRead) return false;
    state.frameDueCalls = 0;
    if (state.closed) return false;
    const Clock::time_point now = Clock::now();
    if (now < state.nextFrameDue) return false;
    state.nextFrameDue = now + kFrameInterval;
    state.pumpEvents();
    return true;
}

// The calls before the one that reads the clock.
std::uint32_t SdlDevice::quietFrameChecks() {
    State& state = *state_;
    return kFrameDueCallsPerClockRead - 1 - state.frameDueCalls;
}

void SdlDevice::skipFrameChecks(std::uint32_t calls) {
    State& state = *state_;
    state.frameDueCalls += calls;
}

void SdlDevice::close() {
    State& state = *state_;
    if (state.closed) return;
    state.closed = true;
    if (state.audioDevice != 0 && !state.audioPaused) {
        // Let the fade-out and the buffers in flight reach the speaker, so the
        // sound does not end in a click.
        const Clock::time_point limit = Clock::now() + kAudioDrainLimit;
        for (;;) {
            {
                const std::lock_guard lock(state.toneMutex);
                state.wave.silence();
                if (state.wave.silent()) break;
            }
            if (Clock::now() >= limit) break;
            SDL_Delay(1);
        }
        SDL_Delay(2 * kAudioBufferMs);
    }
    if (state.audioDevice != 0) SDL_CloseAudioDevice(state.audioDevice);
    state.audioDevice = 0;
    closeWindowScreen(state.screen);
    if (state.window != nullptr) SDL_DestroyWindow(state.window);
    state.window = nullptr;
    SDL_Quit();
}

void SdlDevice::setConsoleRows(ConsoleRows rows) { state_->consoleRows = std::move(rows); }

std::vector<Rgb> SdlDevice::readPresentedPixels() {
    State& state = *state_;
    if (state.closed) return {};
    return readShownPixels(state.screen);
}

}  // namespace zins
