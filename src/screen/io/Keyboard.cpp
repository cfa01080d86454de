/*
 * Reads keys from the device through a one-key look-ahead: keyWaiting parks a key in pendingKey,
 * and takeKey hands that one out first, which keeps the typing order.
 */
#include "screen/io/Keyboard.h"

#include <optional>

#include "screen/io/ActiveDevice.h"

namespace zins {
namespace {

// A key that keyWaiting took from the device but nobody has read yet.
std::optional<Key> pendingKey;

std::optional<Key> takeKey() {
    if (pendingKey) {
        const Key key = *pendingKey;
        pendingKey.reset();
        return key;
    }
    return device().nextKey();
}

std::string textOfKey(const Key& key) {
    if (key.code != 0) return std::string(1, static_cast<char>(key.code));
    // The braces build two characters, so the leading zero is kept as text.
    return std::string{'\0', static_cast<char>(key.scanCode)};
}

}  // namespace

void resetKeyboard() { pendingKey.reset(); }

std::string pollKey() {
    const auto key = takeKey();
    return key ? textOfKey(*key) : std::string{};
}

bool keyWaiting() {
    // Asks the device only when the slot is empty; otherwise the parked key would be overwritten
    // and lost.
    if (!pendingKey) pendingKey = device().nextKey();
    return pendingKey.has_value();
}

Key readKey() {
    for (;;) {
        if (const auto key = takeKey()) return *key;
        presentThenWaitForKey();
    }
}

void waitForKeyAndDrain() {
    while (!keyWaiting()) presentThenWaitForKey();
    while (!pollKey().empty()) {
    }
}

}  // namespace zins
