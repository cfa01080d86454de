// FrameRecorder: a device that has a frame due on every n-th call of
// frameDue (the calls between quiet, quietFrameChecks) and keeps a
// fingerprint of each frame presented, for tests that compare the frames of
// a long computation with those of a plain loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/device/Device.h"

namespace zins::testing {

class FrameRecorder final : public Device {
public:
    explicit FrameRecorder(int every) : every_(every) {}

    // The pixels of console rows 15 to 17, where the schedules write while
    // they run (their whole screen at the end is compared apart).
    static std::size_t hashOf(const std::uint8_t* pixels) {
        return std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(pixels) + 14 * 16 * kScreenWidth, 3 * 16 * kScreenWidth));
    }

    void present(const Frame& frame) override { frames.push_back({calls_, hashOf(frame.pixels)}); }
    std::optional<Key> nextKey() override { return std::nullopt; }
    void waitForKey() override {}
    std::int64_t tickCount() override { return 0; }
    void waitUntilTick(std::int64_t) override {}
    void queueTone(const Tone&) override {}
    std::size_t tonesPending() override { return 0; }
    void silenceTones() override {}
    bool frameDue() override { return ++calls_ % every_ == 0; }
    // The calls before the next n-th, so that the schedules count them
    // themselves as they do on the real devices.
    std::uint32_t quietFrameChecks() override {
        return static_cast<std::uint32_t>(every_ - 1 - calls_ % every_);
    }
    void skipFrameChecks(std::uint32_t calls) override { calls_ += calls; }
    void close() override {}

    // Each frame with the number of frameDue calls before it: the schedules
    // ask once a month or pass, so that is the month or pass it shows.
    std::vector<std::pair<long long, std::size_t>> frames;

private:
    int every_;
    long long calls_ = 0;
};

}  // namespace zins::testing
