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

#include "screen/device/ProgramEnd.h"
#include "screen/device/sdl/SdlKeys.h"
#include "screen/device/sdl/SquareWave.h"
#include "screen/device/sdl/TickClock.h"

namespace zins {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kWindowTitle[] = "Zins - Berechnungen";
constexpr std::size_t kFramePixelCount = std::size_t{kScreenWidth} * kScreenHeight;
constexpr Uint32 kOpaqueBlack = 0xFF000000u;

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

[[noreturn]] void endByHost() { throw ProgramEnd{EndReason::HostClosed, {}}; }

// The largest whole scale at which the window takes at most nine tenths of the
// usable desktop in each direction; at least 1.
int initialScale() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    int scale = 1;
    while (kScreenWidth * (scale + 1) * 10 <= usable.w * 9 &&
           kScreenHeight * (scale + 1) * 10 <= usable.h * 9) {
        ++scale;
    }
    return scale;
}

Uint32 argbOf(const Rgb& colour) {
    return kOpaqueBlack | (Uint32{colour.r} << 16) | (Uint32{colour.g} << 8) | Uint32{colour.b};
}

Rgb rgbOf(Uint32 argb) {
    return Rgb{static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
               static_cast<std::uint8_t>(argb)};
}

}  // namespace

struct SdlDevice::State {
    bool closed = false;
    bool hostClosed = false;

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<Uint32> framePixels;  // the last frame as shown, for redraws

    SdlKeyReader keyReader;
    std::deque<Key> keys;

    Clock::time_point clockStart = Clock::now();
    Clock::time_point nextFrameDue = clockStart;
    Clock::time_point nextPump = clockStart;
    unsigned frameDueCalls = 0;

    // Tones: SDL's audio thread renders the wave under toneMutex. Without an
    // audio device (0) the wave follows the clock instead (toneClockStart is
    // when the current run of tones began, toneSamplesPassed how far it got).
    SDL_AudioDeviceID audioDevice = 0;
    std::mutex toneMutex;
    SquareWave wave{kAudioRateHz};
    Clock::time_point toneClockStart = clockStart;
    std::int64_t toneSamplesPassed = 0;

    bool openWindow(std::string& problem);
    bool createTexture();
    void openAudio();
    static void SDLCALL fillAudio(void* userdata, Uint8* stream, int length);
    void followToneClock();

    std::int64_t elapsedNanoseconds() const {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - clockStart).count();
    }

    void pumpEvents();
    void pumpEventsIfStale();
    void handleEvent(const SDL_Event& event);
    void uploadFrame();
    void drawFrame();
    void redraw();
    void switchFullScreen();
};

bool SdlDevice::State::openWindow(std::string& problem) {
    const int scale = initialScale();
    window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              kScreenWidth * scale, kScreenHeight * scale,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window != nullptr) {
        SDL_SetWindowMinimumSize(window, kScreenWidth, kScreenHeight);
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr || !createTexture()) {
        problem = std::string("zins: kein Bildschirm: ") + SDL_GetError();
        return false;
    }
    // Whole multiples of the frame, centred, the rest black: every frame pixel
    // becomes a square of equal screen pixels. Sizes are the renderer's output
    // in pixels, so HiDPI screens scale the same way.
    SDL_RenderSetLogicalSize(renderer, kScreenWidth, kScreenHeight);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    framePixels.assign(kFramePixelCount, kOpaqueBlack);
    uploadFrame();
    redraw();
    SDL_StartTextInput();
    return true;
}

bool SdlDevice::State::createTexture() {
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                kScreenWidth, kScreenHeight);
    return texture != nullptr;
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
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) audioDevice = openDevice();
    if (audioDevice == 0) {
        std::fprintf(stderr, "zins: kein Audiogerät, Töne bleiben stumm: %s\n", SDL_GetError());
        // The dummy driver still runs the player in real time, so tones take
        // their time as they would with sound.
        SDL_AudioQuit();
        if (SDL_AudioInit("dummy") == 0) audioDevice = openDevice();
    }
    if (audioDevice != 0) SDL_PauseAudioDevice(audioDevice, 0);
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
        case SDL_WINDOWEVENT_RESTORED:
            redraw();
            break;
        default: break;
        }
        return;
    case SDL_RENDER_DEVICE_RESET:
        // The textures died with the old device: build the frame anew.
        if (texture != nullptr) SDL_DestroyTexture(texture);
        if (createTexture()) uploadFrame();
        redraw();
        return;
    case SDL_RENDER_TARGETS_RESET:
        redraw();
        return;
    case SDL_KEYDOWN:
        if (isFullScreenSwitch(event.key) && event.key.repeat == 0) switchFullScreen();
        break;
    default: break;
    }
    for (const Key& key : keyReader.read(event)) keys.push_back(key);
}

void SdlDevice::State::uploadFrame() {
    void* target = nullptr;
    int pitch = 0;
    if (texture == nullptr || SDL_LockTexture(texture, nullptr, &target, &pitch) != 0) return;
    for (int y = 0; y < kScreenHeight; ++y) {
        std::memcpy(static_cast<Uint8*>(target) + std::ptrdiff_t{pitch} * y,
                    framePixels.data() + std::size_t{kScreenWidth} * static_cast<std::size_t>(y), kScreenWidth * sizeof(Uint32));
    }
    SDL_UnlockTexture(texture);
}

void SdlDevice::State::drawFrame() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);  // the letterbox
    SDL_RenderClear(renderer);
    if (texture != nullptr) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
}

void SdlDevice::State::redraw() {
    if (renderer == nullptr) return;
    drawFrame();
    SDL_RenderPresent(renderer);
}

void SdlDevice::State::switchFullScreen() {
    const bool fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, fullScreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redraw();
}

SdlDevice::SdlDevice(std::unique_ptr<State> state) : state_(std::move(state)) {}

SdlDevice::~SdlDevice() { close(); }

std::unique_ptr<SdlDevice> SdlDevice::open(std::string& problem) {
    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        problem = std::string("zins: kein Bildschirm: ") + SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    // From here on the device's close() gives everything back.
    std::unique_ptr<SdlDevice> device(new SdlDevice(std::make_unique<State>()));
    State& state = *device->state_;
    if (!state.openWindow(problem)) return nullptr;
    state.openAudio();
    state.clockStart = Clock::now();
    state.nextFrameDue = state.nextPump = state.toneClockStart = state.clockStart;
    return device;
}

void SdlDevice::present(const Frame& frame) {
    State& state = *state_;
    if (state.closed || frame.pixels == nullptr) return;
    std::array<Uint32, 16> colours{};
    std::transform(frame.palette.begin(), frame.palette.end(), colours.begin(), argbOf);
    for (std::size_t i = 0; i < kFramePixelCount; ++i) state.framePixels[i] = colours[frame.pixels[i] & 15];
    state.uploadFrame();
    state.redraw();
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
    while (state.keys.empty()) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, kKeyWaitSliceMs)) state.handleEvent(event);
    }
}

std::int64_t SdlDevice::tickCount() {
    State& state = *state_;
    if (!state.closed) state.pumpEventsIfStale();
    return ticksAfter(state.elapsedNanoseconds());
}

void SdlDevice::waitForTick() {
    State& state = *state_;
    const std::int64_t boundaryNs = nanosecondsOfTick(ticksAfter(state.elapsedNanoseconds()) + 1);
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
        if (SDL_WaitEventTimeout(&event, static_cast<int>(remainingMs))) state.handleEvent(event);
    }
}

void SdlDevice::queueTone(const Tone& tone) {
    State& state = *state_;
    if (state.closed) return;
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

void SdlDevice::close() {
    State& state = *state_;
    if (state.closed) return;
    state.closed = true;
    if (state.audioDevice != 0) {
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
        SDL_CloseAudioDevice(state.audioDevice);
        state.audioDevice = 0;
    }
    // The dummy audio driver is started without the subsystem's count.
    SDL_AudioQuit();
    if (state.texture != nullptr) SDL_DestroyTexture(state.texture);
    if (state.renderer != nullptr) SDL_DestroyRenderer(state.renderer);
    if (state.window != nullptr) SDL_DestroyWindow(state.window);
    state.texture = nullptr;
    state.renderer = nullptr;
    state.window = nullptr;
    SDL_Quit();
}

std::vector<Rgb> SdlDevice::readPresentedPixels() {
    State& state = *state_;
    std::vector<Rgb> frame;
    if (state.closed) return frame;
    // What a window holds after a present is undefined on some renderers:
    // draw the kept frame again and read it before presenting.
    state.drawFrame();
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(state.renderer, &scaleX, &scaleY);
    const int scale = std::max(1, static_cast<int>(std::lround(scaleX)));
    const int width = kScreenWidth * scale;
    std::vector<Uint32> shown(static_cast<std::size_t>(width * kScreenHeight * scale));
    const bool read = SDL_RenderReadPixels(state.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(),
                                           width * static_cast<int>(sizeof(Uint32))) == 0;
    SDL_RenderPresent(state.renderer);
    if (!read) return frame;
    frame.reserve(kFramePixelCount);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            frame.push_back(rgbOf(shown[static_cast<std::size_t>(y * scale * width + x * scale)]));
        }
    }
    return frame;
}

}  // namespace zins
