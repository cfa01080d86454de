// ScheduleScreen: the headless screen the schedules' differential fuzz
// targets run on, and what they compare (the suite's ScheduleScreen).
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "../support/EveryMonthSchedules.h"
#include "FuzzInput.h"
#include "program/ProgramEnd.h"
#include "screen/console/Console.h"
#include "screen/device/Device.h"
#include "screen/device/headless/HeadlessDevice.h"
#include "screen/io/ActiveDevice.h"
#include "screen/io/Display.h"
#include "screen/io/Keyboard.h"

namespace zins::fuzz {

using testing::ScheduleScreen;
using testing::screenOf;

// A device on which a schedule runs at most so many months or passes: the
// schedules ask frameDue once each (once for a counted stretch), and the
// call past the limit ends the run as a closed window does. A frame is due
// every 7th call, so that the rows kept back are written now and then.
class LimitedDevice final : public Device {
public:
    explicit LimitedDevice(long long most) : most_(most) {}

    void present(const Frame&) override {}
    std::optional<Key> nextKey() override { return std::nullopt; }
    void waitForKey() override {}
    std::int64_t tickCount() override { return 0; }
    void waitUntilTick(std::int64_t) override {}
    void queueTone(const Tone&) override {}
    std::size_t tonesPending() override { return 0; }
    void silenceTones() override {}
    bool frameDue() override {
        if (++calls_ > most_) throw ProgramEnd{EndReason::HostClosed, {}};
        return calls_ % 7 == 0;
    }
    void close() override {}

private:
    long long most_;
    long long calls_ = 0;
};

// A fresh graphics screen on a device, attached while it lives.
class FreshScreen {
public:
    explicit FreshScreen(Device& device) {
        attachDevice(&device);
        resetKeyboard();
        setGraphicsScreen();
    }
    ~FreshScreen() { attachDevice(nullptr); }
    FreshScreen(const FreshScreen&) = delete;
    FreshScreen& operator=(const FreshScreen&) = delete;
};

// A figure as the schedules meet them: any float's bits, a whole number, a
// small rate in hundredths, or a value at the edges.
inline float figureFrom(FuzzBytes& in) {
    static constexpr float kEdges[] = {0.0f, -0.0f, 1.0f, -1.0f, 0x1p23f, 0x1p24f, 0x1p23f + 1, 0x1p24f - 1,
                                       3.4028235e38f, -3.4028235e38f, 1e15f, 1e-45f,
                                       __builtin_inff(), -__builtin_inff(), __builtin_nanf("")};
    switch (in.byte() % 4) {
    case 0:
        return in.bits<float>();
    case 1:
        return static_cast<float>(in.bits<std::int32_t>());
    case 2:
        return static_cast<float>(in.bits<std::int16_t>()) / 100.0f;
    default:
        return kEdges[in.byte() % (sizeof kEdges / sizeof kEdges[0])];
    }
}

}  // namespace zins::fuzz
