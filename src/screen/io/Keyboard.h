// Keyboard: single keys as the program reads them.
//
// A key's text is one character (its code page 437 code) for an ordinary key,
// or two characters, code 0 and the scan code, for a key without a character
// (Left Arrow: 0, 75). Keys stay buffered until a reader asks; nothing here
// echoes anything.
#pragma once

#include <string>

#include "screen/device/Device.h"

namespace zins {

// Forgets a key that keyWaiting has seen (at start-up).
void resetKeyboard();

// "" at once when no key is waiting, else the key's text.
std::string pollKey();
// True if a key is waiting; the key stays available for the next read.
bool keyWaiting();
// Waits for a key and returns it (the number entry reads keys this way).
Key readKey();
// Waits until a key is waiting, then consumes every key typed so far.
void waitForKeyAndDrain();

}  // namespace zins
