// WebKeys: a browser's keydown events turned into the program's keys.
//
// A keydown event names its key twice: `key`, what the user's layout makes of
// it (the character typed, dead keys already composed, or a name such as
// "ArrowLeft"), and `code`, the key's position on a US keyboard ("KeyQ",
// "Numpad5"). Characters are taken from `key`, so layouts, dead keys and AltGr
// work as the user's system has them; positions serve where the program wants
// scan codes.
//
// - Characters: a `key` of one Unicode character becomes its code page 437
//   code; characters the code page lacks give nothing. With Ctrl or Alt held
//   (and not AltGr, which Windows reports as Ctrl+Alt) no character is typed.
//   The keypad's decimal key gives "." whatever the layout prints on it, as
//   in the window.
// - Named keys: Enter 13, Esc 27, Backspace 8, Tab 9, Shift+Tab 0+15; F-keys,
//   cursor and editing keys 0 + their PC scan code whatever modifiers are
//   held. With NumLock off the keypad reports its cursor keys by name, so it
//   gives their scan codes; keypad 5 ("Clear") gives nothing.
// - Ctrl+A .. Ctrl+Z give 1..26 by the layout's letter; Alt with a letter or
//   digit gives 0 + the key's PC scan code by position (Alt+Q 0+16, Alt+1
//   0+120).
// - Alt+Enter is the full-screen switch: it gives no key. Dead keys, lone
//   modifiers and keys the browser cannot name give nothing.
//
// Pure: nothing here touches a browser; the tests feed it events by hand.
#pragma once

#include <optional>
#include <string_view>

#include "screen/device/Device.h"

namespace zins {

// The modifier state of a keydown event, as the page's script passes it.
namespace webmod {
inline constexpr unsigned kShift = 1;
inline constexpr unsigned kCtrl = 2;
inline constexpr unsigned kAlt = 4;
inline constexpr unsigned kMeta = 8;
inline constexpr unsigned kAltGraph = 16;
}  // namespace webmod

struct WebKeyDown {
    std::string_view key;   // KeyboardEvent.key, UTF-8
    std::string_view code;  // KeyboardEvent.code
    unsigned modifiers = 0; // webmod bits
};

// True for Alt+Enter (either Enter), the switch between page and full screen.
bool isFullScreenSwitch(const WebKeyDown& event);

// The program's key for a keydown event, or nothing.
std::optional<Key> keyOfWebKeyDown(const WebKeyDown& event);

}  // namespace zins
