/*
 * Turns one browser keydown event into at most one program key. keyOfWebKeyDown first drops
 * Alt+Enter and the keys the browser keeps, then tries the named keys, then Alt with a key
 * position, and last the typed character; the first test that fits decides. The modifier helpers
 * tell AltGr apart from Ctrl and Alt for both the filters and the translation. No state is kept
 * between events.
 */
#include "screen/device/web/WebKeys.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "screen/device/CodePage437.h"
#include "screen/device/ScanCodes.h"

namespace zins {
namespace {

constexpr std::uint8_t kDecimalPoint = '.';

// F11 and F12 are the browser's.
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 10> kNamedScanCodes{{
    {"Home", scan::kHome},
    {"ArrowUp", scan::kUp},
    {"PageUp", scan::kPageUp},
    {"ArrowLeft", scan::kLeft},
    {"ArrowRight", scan::kRight},
    {"End", scan::kEnd},
    {"ArrowDown", scan::kDown},
    {"PageDown", scan::kPageDown},
    {"Insert", scan::kInsert},
    {"Delete", scan::kDelete},
}};

Key character(std::uint8_t code) { return Key{code, 0}; }
Key noCharacter(std::uint8_t scanCode) { return Key{0, scanCode}; }

bool held(const WebKeyDown& event, unsigned modifier) { return (event.modifiers & modifier) != 0; }
bool altGrHeld(const WebKeyDown& event) { return held(event, webmod::kAltGraph); }
// Without the AltGr test, a character typed with AltGr on Windows would count as a Ctrl
// combination, and keptByBrowser would swallow it.
bool ctrlHeld(const WebKeyDown& event) { return held(event, webmod::kCtrl) && !altGrHeld(event); }
bool altHeld(const WebKeyDown& event) { return held(event, webmod::kAlt) && !altGrHeld(event); }

// F1..F10 are 59..68; the rest of the named keys by table; 0 for others.
std::uint8_t namedKeyScanCode(std::string_view key) {
    // The length test keeps the plain letter F out. F7 gives 59 + 7 - 1 = 65; F11 and F12 fall
    // through to the table, which lacks them, and end as 0.
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
        int number = 0;
        for (const char digit : key.substr(1)) {
            if (digit < '0' || digit > '9') return 0;
            number = number * 10 + (digit - '0');
        }
        if (number >= 1 && number <= 10) return static_cast<std::uint8_t>(scan::kF1 + number - 1);
    }
    for (const auto& [name, scanCode] : kNamedScanCodes) {
        if (key == name) return scanCode;
    }
    return 0;
}

// Alt with a letter or digit key, by position, or 0.
std::uint8_t altScanCode(std::string_view code) {
    // The length is tested first, so code[3] exists; KeyQ picks entry 16 of the letter table.
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
        return scan::kAltLetters[code[3] - 'A'];
    }
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
        // Digit1 is position 0, Digit9 is 8 and Digit0 is 9, so with Alt+1 at 120, Alt+0 gives
        // 129.
        const int position = code[5] == '0' ? 9 : code[5] - '1';  // 1..9, then 0
        return static_cast<std::uint8_t>(scan::kAltDigit1 + position);
    }
    if (code == "Minus") return scan::kAltMinus;
    if (code == "Equal") return scan::kAltEquals;
    return 0;
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The one character `key` holds, or nothing for names and empty keys.
std::optional<char32_t> soleCharacter(std::string_view key) {
    std::string_view rest = key;
    const std::optional<char32_t> first = takeUtf8Character(rest);
    // A name such as "Home" leaves bytes behind its first character and is refused; "é" is two
    // bytes in UTF-8 but one character, and passes.
    if (!first || !rest.empty()) return std::nullopt;
    return first;
}

}  // namespace

bool keptByBrowser(const WebKeyDown& event) {
    if (held(event, webmod::kMeta) || ctrlHeld(event)) return true;
    if (event.key == "Tab") return true;
    if (isOneOf(event.key, {"F5", "F6", "F10", "F11", "F12"})) return true;
    if (altHeld(event)) {
        // A digit 1..9 must follow the F, so Alt with the letter F does not match here; it is
        // caught by position below.
        const bool functionKey = event.key.size() >= 2 && event.key[0] == 'F' && event.key[1] >= '1' && event.key[1] <= '9';
        if (functionKey || isOneOf(event.key, {"ArrowLeft", "ArrowRight", "Home", "Escape"})) return true;
        if (isOneOf(event.code, {"KeyD", "KeyE", "KeyF"})) return true;
    }
    return false;
}

bool isFullScreenSwitch(const WebKeyDown& event) {
    // Either Alt key, AltGr included: Enter has no character to lose.
    return event.key == "Enter" && (held(event, webmod::kAlt) || altGrHeld(event));
}

std::optional<Key> keyOfWebKeyDown(const WebKeyDown& event) {
    if (isFullScreenSwitch(event) || keptByBrowser(event)) return std::nullopt;

    if (event.key == "Enter") return character(keycode::kEnter);
    if (event.key == "Escape") return character(keycode::kEsc);
    if (event.key == "Backspace") return character(keycode::kBackspace);
    // Comes before the Alt test, so Alt+Up gives the same scan code as Up alone.
    if (const std::uint8_t scanCode = namedKeyScanCode(event.key); scanCode != 0) return noCharacter(scanCode);

    const std::optional<char32_t> typed = soleCharacter(event.key);
    // Alt types no character: a position altScanCode does not know gives nothing, even when typed
    // holds one. With AltGr down altHeld is false, and the character goes on below.
    if (altHeld(event)) {
        if (const std::uint8_t scanCode = altScanCode(event.code); scanCode != 0) return noCharacter(scanCode);
        return std::nullopt;
    }
    // Names not handled so far, such as "Dead" or "Shift", end here. With NumLock off the keypad's
    // decimal key arrives as "Delete" and has already returned its scan code above.
    if (!typed) return std::nullopt;
    // The keypad's decimal key prints "," on some layouts; the program's
    // figures take ".".
    if (event.code == "NumpadDecimal") return character(kDecimalPoint);
    // Control characters are keys and come by name.
    if (*typed < 0x20 || *typed == 0x7F) return std::nullopt;
    if (const std::optional<std::uint8_t> code = codeOfUnicode(*typed)) return character(*code);
    return std::nullopt;
}

}  // namespace zins
