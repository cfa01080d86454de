/*
 * Keeps the pointer to the attached device and puts presenting a changed screen before each wait.
 */
#include "screen/io/ActiveDevice.h"

#include "screen/io/Display.h"

namespace zins {

Device* active_device_detail::attached = nullptr;

void active_device_detail::failWithoutDevice() { failProgram("kein Gerät angeschlossen"); }

void attachDevice(Device* device) { active_device_detail::attached = device; }

void presentIfChanged() {
    if (const auto frame = takeChangedFrame()) device().present(*frame);
}

void presentThenWaitUntilTick(std::int64_t tick) {
    presentIfChanged();
    device().waitUntilTick(tick);
}

// The target tick is read before the frame is presented, so time spent presenting counts towards
// the wait.
void presentThenWaitForNextTick() { presentThenWaitUntilTick(device().tickCount() + 1); }

void presentThenWaitForKey() {
    presentIfChanged();
    device().waitForKey();
}

}  // namespace zins
