// WebKeys: a browser's keydown events turned into the program's keys.
//
// A keydown event names its key twice: `key`, what the user's layout makes of
// it (the character typed, dead keys already composed, or a name such as
// "ArrowLeft"), and `code`, the key's position on a US keyboard ("KeyQ",
// "Numpad5"). Characters are taken from `key`, so layouts, dead keys and AltGr
// work as the user's system has them; positions serve where the program wants
// scan codes.
//
// - The browser's and the system's own keys keep their use and give the
//   program nothing (keptByBrowser): every combination with Meta (Cmd) or
//   Ctrl (AltGr, which Windows reports as Ctrl+Alt, is not Ctrl); Tab and
//   Shift+Tab (the focus moves on); F5, F6, F10, F11 and F12 with any
//   modifiers; Alt with a function key, Left, Right, Home, Esc or Tab; and
//   Alt+D, Alt+E, Alt+F (the address bar and the browser's menu).
// - Characters: a `key` of one Unicode character becomes its code page 437
//   code; characters the code page lacks give nothing. With Ctrl or Alt held
//   (and not AltGr, which Windows reports as Ctrl+Alt) no character is typed.
//   The keypad's decimal key gives "." whatever the layout prints on it, as
//   in the window.
// - Named keys: Enter 13, Esc 27, Backspace 8; the other F-keys, the cursor
//   and editing keys 0 + their PC scan code, with Shift or Alt too. With NumLock off the keypad reports its cursor keys by name, so it
//   gives their scan codes; keypad 5 ("Clear") gives nothing.
// - Alt with any other letter or digit gives 0 + the key's PC scan code by
//   position (Alt+Q 0+16, Alt+1 0+120), as in the window. (In the window
//   Ctrl+A .. Ctrl+Z type 1..26 and Tab types 9; in a page those keys are
//   the browser's.)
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

// True for a key the browser or the system uses, which the program never gets.
bool keptByBrowser(const WebKeyDown& event);

// True for Alt+Enter (either Enter), the switch between page and full screen.
bool isFullScreenSwitch(const WebKeyDown& event);

// The program's key for a keydown event, or nothing.
std::optional<Key> keyOfWebKeyDown(const WebKeyDown& event);

}  // namespace zins
