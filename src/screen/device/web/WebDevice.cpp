#include "screen/device/web/WebDevice.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "screen/device/ChangedRect.h"
#include "screen/device/ScanCodes.h"
#include "screen/device/TickClock.h"

// The JavaScript side (WebHost.js). zins_web_wait and zins_web_yield return
// to the browser and resume the program later (ASYNCIFY imports).
extern "C" {
void zins_web_open();
void zins_web_present(const std::uint8_t* rgba, int x, int y, int width, int height);
void zins_web_wait(double timeoutMs);
void zins_web_yield();
void zins_web_tone(double frequencyHz, double durationSeconds, int followsPrevious);
void zins_web_silence();
void zins_web_close();
void zins_web_show_end(const char* report);
void zins_web_screen_text(const char* text);
}

namespace zins {
namespace {

constexpr std::size_t kFramePixelCount = std::size_t{kScreenWidth} * kScreenHeight;
constexpr double kSubticksPerSecond = kSubticksPerTick * kTicksPerSecond;

// Display rate for frameDue; the clock is read only on every this many calls,
// since long computations call it millions of times a second.
constexpr double kFrameIntervalMs = 16;
constexpr unsigned kFrameDueCallsPerClockRead = 256;
// A key wait sleeps until a key arrives, with no timer.
constexpr double kUntilWoken = -1;

WebDevice* openDevice = nullptr;

}  // namespace

WebDevice::WebDevice() : rgba_(kFramePixelCount * 4, 0), pixels_(kFramePixelCount, 0) {
    for (std::size_t i = 3; i < rgba_.size(); i += 4) rgba_[i] = 255;
    zins_web_open();
    openDevice = this;
    startMs_ = emscripten_get_now();
    nextFrameDueMs_ = 0;
    zins_web_present(rgba_.data(), 0, 0, kScreenWidth, kScreenHeight);
}

WebDevice::~WebDevice() { close(); }

double WebDevice::elapsedMs() const { return emscripten_get_now() - startMs_; }

void WebDevice::present(const Frame& frame) {
    if (closed_ || frame.pixels == nullptr) return;
    // Only what changed is converted and handed to the page: a blink costs
    // its cells, not the whole frame. A new palette recolours every pixel.
    FrameRect rect{0, 0, kScreenWidth, kScreenHeight};
    if (frame.palette == palette_) {
        const std::optional<FrameRect> changed = changedRect(pixels_.data(), frame.pixels);
        if (!changed) {
            nextFrameDueMs_ = elapsedMs() + kFrameIntervalMs;
            return;
        }
        rect = *changed;
    }
    palette_ = frame.palette;
    std::array<std::array<std::uint8_t, 4>, 16> colours{};
    for (std::size_t c = 0; c < colours.size(); ++c) {
        colours[c] = {frame.palette[c].r, frame.palette[c].g, frame.palette[c].b, 255};
    }
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const std::size_t first = std::size_t(y) * kScreenWidth + std::size_t(rect.x);
        std::uint8_t* out = rgba_.data() + first * 4;
        for (std::size_t i = first; i < first + std::size_t(rect.width); ++i, out += 4) {
            const auto& colour = colours[frame.pixels[i] & 15];
            std::copy(colour.begin(), colour.end(), out);
        }
    }
    // Rows outside the rectangle are the same already.
    const std::size_t firstPixel = std::size_t(rect.y) * kScreenWidth;
    std::memcpy(pixels_.data() + firstPixel, frame.pixels + firstPixel, std::size_t(rect.height) * kScreenWidth);
    zins_web_present(rgba_.data(), rect.x, rect.y, rect.width, rect.height);
    nextFrameDueMs_ = elapsedMs() + kFrameIntervalMs;
}

void WebDevice::setKeyLookHook(std::function<void()> hook) { keyLookHook_ = std::move(hook); }

std::optional<Key> WebDevice::nextKey() {
    if (keys_.empty()) {
        if (keyLookHook_ && !closed_) keyLookHook_();
        return std::nullopt;
    }
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void WebDevice::waitForKey() {
    if (closed_) return;
    if (keys_.empty() && keyLookHook_) keyLookHook_();
    while (keys_.empty()) zins_web_wait(kUntilWoken);
}

std::int64_t WebDevice::tickCount() {
    return ticksAfter(static_cast<std::int64_t>(elapsedMs() * 1e6));
}

void WebDevice::waitUntilTick(std::int64_t tick) {
    const double boundaryMs =
        static_cast<double>(nanosecondsOfTick(std::max<std::int64_t>(0, tick))) / 1e6;
    for (;;) {
        const double nowMs = elapsedMs();
        if (nowMs >= boundaryMs) return;
        // The browser's timers may fire a little early: the loop sleeps again.
        zins_web_wait(boundaryMs - nowMs);
    }
}

void WebDevice::queueTone(const Tone& tone) {
    if (closed_) return;
    const double nowMs = elapsedMs();
    tonesPending();
    const bool follows = !toneEndsMs_.empty();
    const double startMs = follows ? lastToneEndMs_ : nowMs;
    const double seconds = static_cast<double>(tone.durationSubticks) / kSubticksPerSecond;
    lastToneEndMs_ = startMs + seconds * 1000;
    toneEndsMs_.push_back(lastToneEndMs_);
    // Divisors below 1 and inaudible pitches pass as silence of their length.
    const double frequencyHz = tone.timerDivisor >= 1 ? double{kTimerClockHz} / tone.timerDivisor : 0;
    zins_web_tone(frequencyHz, seconds, follows ? 1 : 0);
}

std::size_t WebDevice::tonesPending() {
    const double nowMs = elapsedMs();
    while (!toneEndsMs_.empty() && toneEndsMs_.front() <= nowMs) toneEndsMs_.pop_front();
    return toneEndsMs_.size();
}

void WebDevice::silenceTones() {
    toneEndsMs_.clear();
    lastToneEndMs_ = elapsedMs();
    zins_web_silence();
}

bool WebDevice::frameDue() {
    if (++frameDueCalls_ < kFrameDueCallsPerClockRead) return false;
    frameDueCalls_ = 0;
    if (closed_) return false;
    const double nowMs = elapsedMs();
    if (nowMs < nextFrameDueMs_) return false;
    nextFrameDueMs_ = nowMs + kFrameIntervalMs;
    // Let the browser in: it paints, and keys and clicks are handled.
    zins_web_yield();
    return true;
}

// The calls before the one that reads the clock.
std::uint32_t WebDevice::quietFrameChecks() {
    return kFrameDueCallsPerClockRead - 1 - frameDueCalls_;
}

void WebDevice::skipFrameChecks(std::uint32_t calls) {
    frameDueCalls_ += calls;
}

void WebDevice::close() {
    if (closed_) return;
    closed_ = true;
    if (openDevice == this) openDevice = nullptr;
    zins_web_close();
}

WebDevice::KeyOutcome WebDevice::takeKeyDown(const WebKeyDown& event) {
    if (closed_) return KeyOutcome::NotTaken;
    if (isFullScreenSwitch(event)) return KeyOutcome::FullScreenSwitch;
    const std::optional<Key> key = keyOfWebKeyDown(event);
    if (!key) return KeyOutcome::NotTaken;
    keys_.push_back(*key);
    if (key->code == keycode::kEnter) ++returnKeysTaken_;
    return KeyOutcome::Taken;
}

void showScreenText(const std::string& text) { zins_web_screen_text(text.c_str()); }

void showEndedPage(const std::string& report) { zins_web_show_end(report.c_str()); }

}  // namespace zins

// Called by the page's keydown listener, between two steps of the program.
extern "C" EMSCRIPTEN_KEEPALIVE int zins_web_key_down(const char* key, const char* code, unsigned modifiers) {
    if (zins::openDevice == nullptr || key == nullptr || code == nullptr) return 0;
    return static_cast<int>(zins::openDevice->takeKeyDown(zins::WebKeyDown{key, code, modifiers}));
}
