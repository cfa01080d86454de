/*
 * Turns SDL key-down and text input events into Key values. SdlKeyReader::read keeps the state: a
 * key-down stores the modifiers and whether it was the keypad's decimal key, then keyOfKeyDown
 * looks for a key; the text event that follows goes to keysOfText with the stored modifiers. The
 * two paths complement each other, so a key-down whose character will arrive as text must return
 * nothing. Events have to be passed in the order SDL delivers them.
 */
#include "screen/device/sdl/SdlKeys.h"

#include <string_view>

#include "screen/device/CodePage437.h"
#include "screen/device/ScanCodes.h"

namespace zins {
namespace {


// AltGr wins over Ctrl and Alt: while it is down, ctrlHeld and altHeld are both false. Windows
// reports AltGr as left Ctrl plus right Alt, and without this rule characters typed with it would
// be dropped as shortcuts.
bool altGrHeld(Uint16 modifiers) { return (modifiers & (KMOD_MODE | KMOD_RALT)) != 0; }
bool ctrlHeld(Uint16 modifiers) { return (modifiers & KMOD_CTRL) != 0 && !altGrHeld(modifiers); }
bool altHeld(Uint16 modifiers) { return (modifiers & KMOD_ALT) != 0 && !altGrHeld(modifiers); }

// One of a Key's two values is 0, which lets the lookups below use 0 for no match.
Key character(std::uint8_t code) { return Key{code, 0}; }
Key noCharacter(std::uint8_t scanCode) { return Key{0, scanCode}; }

// The keypad keys that double as cursor and editing keys, or 0.
std::uint8_t keypadCursorScanCode(SDL_Scancode scancode) {
    switch (scancode) {
    case SDL_SCANCODE_KP_7: return scan::kHome;
    case SDL_SCANCODE_KP_8: return scan::kUp;
    case SDL_SCANCODE_KP_9: return scan::kPageUp;
    case SDL_SCANCODE_KP_4: return scan::kLeft;
    case SDL_SCANCODE_KP_6: return scan::kRight;
    case SDL_SCANCODE_KP_1: return scan::kEnd;
    case SDL_SCANCODE_KP_2: return scan::kDown;
    case SDL_SCANCODE_KP_3: return scan::kPageDown;
    case SDL_SCANCODE_KP_0: return scan::kInsert;
    case SDL_SCANCODE_KP_PERIOD: return scan::kDelete;
    default: return 0;
    }
}

// Relies on SDL numbering the keypad digits 1 to 9 and then 0 in one run, so keypad 5 is included.
bool isKeypadDigitOrPoint(SDL_Scancode scancode) {
    return (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) ||
           scancode == SDL_SCANCODE_KP_PERIOD;
}

// F-keys and the cursor and editing block, or 0.
std::uint8_t namedKeyScanCode(SDL_Keycode sym) {
    if (sym >= SDLK_F1 && sym <= SDLK_F10) return static_cast<std::uint8_t>(scan::kF1 + (sym - SDLK_F1));
    switch (sym) {
    case SDLK_F11: return scan::kF11;
    case SDLK_F12: return scan::kF12;
    case SDLK_HOME: return scan::kHome;
    case SDLK_UP: return scan::kUp;
    case SDLK_PAGEUP: return scan::kPageUp;
    case SDLK_LEFT: return scan::kLeft;
    case SDLK_RIGHT: return scan::kRight;
    case SDLK_END: return scan::kEnd;
    case SDLK_DOWN: return scan::kDown;
    case SDLK_PAGEDOWN: return scan::kPageDown;
    case SDLK_INSERT: return scan::kInsert;
    case SDLK_DELETE: return scan::kDelete;
    default: return 0;
    }
}

// Alt with a letter or digit key, by position, or 0.
std::uint8_t altScanCode(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        // PC scan codes follow the keyboard's rows, not the alphabet, hence a table: Q is index
        // 16.
        return scan::kAltLetters[scancode - SDL_SCANCODE_A];
    }
    // SDL places 0 after 9, so Alt+0 is offset 9 and gives kAltDigit1 + 9.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
        return static_cast<std::uint8_t>(scan::kAltDigit1 + (scancode - SDL_SCANCODE_1));
    }
    if (scancode == SDL_SCANCODE_MINUS) return scan::kAltMinus;
    if (scancode == SDL_SCANCODE_EQUALS) return scan::kAltEquals;
    return 0;
}

}  // namespace

bool isFullScreenSwitch(const SDL_KeyboardEvent& event) {
    const SDL_Keycode sym = event.keysym.sym;
    // Either Alt key, AltGr included: Enter has no character to lose.
    return event.type == SDL_KEYDOWN && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) &&
           (event.keysym.mod & KMOD_ALT) != 0;
}

// The first match wins: keypad by position, control keys, named keys, then Ctrl or Alt
// combinations. Ctrl goes by the layout's letter (sym), Alt by the key's position (scancode).
std::optional<Key> keyOfKeyDown(const SDL_KeyboardEvent& event) {
    if (event.type != SDL_KEYDOWN || isFullScreenSwitch(event)) return std::nullopt;
    const SDL_Keycode sym = event.keysym.sym;
    const SDL_Scancode scancode = event.keysym.scancode;
    const Uint16 modifiers = event.keysym.mod;

    // The keypad first, by position: some systems name a keypad key by its
    // cursor meaning whatever NumLock says.
    if (isKeypadDigitOrPoint(scancode)) {
        const bool numLock = (modifiers & KMOD_NUM) != 0;
        const bool shift = (modifiers & KMOD_SHIFT) != 0;
        // NumLock alone or Shift alone means a digit or point; both or neither means the cursor
        // key. With NumLock on and Shift held, keypad 7 thus gives kHome.
        if (numLock != shift) return std::nullopt;  // the character comes as text
        const std::uint8_t scanCode = keypadCursorScanCode(scancode);
        if (scanCode == 0) return std::nullopt;  // keypad 5 has no cursor meaning
        return noCharacter(scanCode);
    }

    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return character(keycode::kEnter);
    case SDLK_ESCAPE: return character(keycode::kEsc);
    case SDLK_BACKSPACE: return character(keycode::kBackspace);
    case SDLK_TAB:
        if (modifiers & KMOD_SHIFT) return noCharacter(scan::kShiftTab);
        return character(keycode::kTab);
    default: break;
    }

    if (const std::uint8_t scanCode = namedKeyScanCode(sym); scanCode != 0) return noCharacter(scanCode);

    // Counts from a, so Ctrl+C gives 3. Ctrl and left Alt together match neither this branch nor
    // the next.
    if (ctrlHeld(modifiers) && !altHeld(modifiers) && sym >= SDLK_a && sym <= SDLK_z) {
        return character(static_cast<std::uint8_t>(sym - SDLK_a + 1));
    }
    if (altHeld(modifiers) && !ctrlHeld(modifiers)) {
        if (const std::uint8_t scanCode = altScanCode(scancode); scanCode != 0) return noCharacter(scanCode);
    }
    return std::nullopt;
}

std::vector<Key> keysOfText(const char* utf8, Uint16 modifiers) {
    std::vector<Key> keys;
    if ((ctrlHeld(modifiers) || altHeld(modifiers)) || utf8 == nullptr) return keys;
    std::string_view text(utf8);
    while (!text.empty()) {
        // The loop ends only if each call shortens text, also when it yields no character.
        const std::optional<char32_t> unicode = takeUtf8Character(text);
        if (!unicode) continue;
        // Control characters are keys (Enter, Tab, ...) and come as key-downs.
        if (*unicode < 0x20 || *unicode == 0x7F) continue;
        if (const std::optional<std::uint8_t> code = codeOfUnicode(*unicode)) keys.push_back(character(*code));
    }
    return keys;
}

std::vector<Key> SdlKeyReader::read(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN: {
        // A copy, since the event is const and its NumLock bit may be replaced.
        SDL_KeyboardEvent key = event.key;
        if (noteNumLock_) {
            key.keysym.mod = static_cast<Uint16>(*noteNumLock_ ? key.keysym.mod | KMOD_NUM : key.keysym.mod & ~KMOD_NUM);
            noteNumLock_.reset();
        }
        modifiers_ = key.keysym.mod;
        // Another key's key-down clears the flag, so its text is not turned into a point.
        keypadPointDown_ = key.keysym.scancode == SDL_SCANCODE_KP_PERIOD;
        if (const std::optional<Key> typed = keyOfKeyDown(key)) return {*typed};
        return {};
    }
    case SDL_KEYUP:
        // Discards a noted state too, so that it cannot be applied to a later key.
        noteNumLock_.reset();
        modifiers_ = event.key.keysym.mod;
        keypadPointDown_ = false;
        return {};
    case SDL_TEXTINPUT: {
        // The keypad's decimal key types a point, whatever character the
        // layout gives it. Later text without a key-down is taken as it is.
        const bool keypadPoint = keypadPointDown_ && event.text.text[0] != '\0';
        keypadPointDown_ = false;
        return keysOfText(keypadPoint ? "." : event.text.text, modifiers_);
    }
    default: return {};
    }
}

}  // namespace zins
