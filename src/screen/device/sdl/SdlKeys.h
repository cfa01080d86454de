// SdlKeys: SDL keyboard events turned into the program's keys.
//
// Characters come only from text input events, so keyboard layouts, dead keys
// and AltGr work as the user's system has them; every other key comes from its
// key-down event. A key-down of a character key gives nothing, so no character
// is ever taken twice.
//
// - Text: each UTF-8 character becomes its code page 437 code; characters the
//   code page lacks are dropped. Text typed with Ctrl or Alt held is dropped
//   (Alt+x also produces the text "x"), except with AltGr (KMOD_MODE, or the
//   right Alt key, which most layouts that have AltGr use for it).
// - The keypad's decimal key types the decimal point "." on every layout: a
//   figure reads only up to a comma, and layouts such as the German one make
//   that key a comma. The main block's comma key stays a comma.
// - Key-downs: Enter and keypad Enter 13, Esc 27, Backspace 8, Tab 9,
//   Shift+Tab 0+15; Ctrl+A .. Ctrl+Z 1..26 by the layout's letter; left Alt
//   with a letter or digit 0 + the key's PC scan code (Alt+Q 0+16, Alt+1
//   0+120); F-keys, cursor and editing keys 0 + their scan code, whatever
//   modifiers are held. The separate cursor block reports like its keypad
//   twins. Keypad digits and the keypad point give their characters as text
//   while NumLock is on (Shift inverts NumLock, as on the PC) and their cursor
//   and editing scan codes while it is off. The lock state is the one the
//   window system's own event of the key carried, where the device can read
//   it (SdlKeyReader::noteNumLock): SDL's follows the lock only through
//   NumLock presses in the window and focus changes, and misses a lock
//   changed by another program meanwhile.
// - Alt+Enter (either Alt, either Enter) is the full-screen switch: it gives
//   no key.
//
// Pure: nothing here calls SDL; events built by hand are read the same way.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "screen/device/Device.h"

namespace zins {

// True for Alt+Enter, the switch between window and full screen.
bool isFullScreenSwitch(const SDL_KeyboardEvent& event);

// The key of a key-down event, when the key gives no text of its own.
std::optional<Key> keyOfKeyDown(const SDL_KeyboardEvent& event);

// The keys of a text input event; modifiers are those held when the key that
// produced the text went down.
std::vector<Key> keysOfText(const char* utf8, Uint16 modifiers);

// Follows the event stream. A text event does not say which modifiers were
// held or which key produced it, so the reader remembers both from the latest
// key event, which is the key-down that produced the text.
class SdlKeyReader {
public:
    // The keys the event gives (none for events other than key-downs and
    // text).
    std::vector<Key> read(const SDL_Event& event);

    // The NumLock state the window system's event of the next key carried;
    // it replaces SDL's for that key-down or key-up.
    void noteNumLock(bool on) { noteNumLock_ = on; }

private:
    std::optional<bool> noteNumLock_;
    Uint16 modifiers_ = KMOD_NONE;
    bool keypadPointDown_ = false;  // the latest key event: the keypad's decimal key went down
};

}  // namespace zins
