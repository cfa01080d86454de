// ActiveDevice: the device every screen service talks to, and the waits.
//
// Holds the one attached Device. Every wait of the program goes through here
// and presents the screen first when it changed, so that what the user sees
// is always the frame the program is waiting on. The Device interface itself
// is src/screen/device/Device.h; this unit is the only one that hands it frames.
#pragma once

#include "screen/device/Device.h"

namespace zins {

// Set by runProgram before start-up (tests and tools attach their own).
void attachDevice(Device* device);

namespace active_device_detail {
extern Device* attached;
[[noreturn]] void failWithoutDevice();
}  // namespace active_device_detail

// The attached device; ends the program with an error report when none is.
// Inline: the long computations ask it whether a frame is due every step.
inline Device& device() {
    if (active_device_detail::attached == nullptr) [[unlikely]] active_device_detail::failWithoutDevice();
    return *active_device_detail::attached;
}

// Presents the screen if anything changed since it was last presented.
void presentIfChanged();

// Present, then sleep until the tick count reaches tick.
void presentThenWaitUntilTick(std::int64_t tick);
// Present, then sleep until the next tick boundary.
void presentThenWaitForNextTick();
// Present, then sleep until a key is buffered.
void presentThenWaitForKey();

}  // namespace zins
