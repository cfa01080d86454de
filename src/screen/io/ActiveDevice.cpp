#include "screen/io/ActiveDevice.h"

#include "screen/io/Display.h"

namespace zins {
namespace {

Device* activeDevice = nullptr;

}  // namespace

void attachDevice(Device* device) { activeDevice = device; }

Device& device() {
    if (activeDevice == nullptr) failProgram("kein Gerät angeschlossen");
    return *activeDevice;
}

void presentIfChanged() {
    if (const auto frame = takeChangedFrame()) device().present(*frame);
}

void presentThenWaitUntilTick(std::int64_t tick) {
    presentIfChanged();
    device().waitUntilTick(tick);
}

void presentThenWaitForNextTick() { presentThenWaitUntilTick(device().tickCount() + 1); }

void presentThenWaitForKey() {
    presentIfChanged();
    device().waitForKey();
}

}  // namespace zins
