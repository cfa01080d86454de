// Fuzz target: the page's keydown events turned into the program's keys
// (keyOfWebKeyDown), for any `key` and `code` strings and modifiers.
//
// Input: the modifier bits (1 byte), the length of `key` (1 byte), the bytes
// of `key`, then the bytes of `code`.
//
// Besides surviving every event: a key is a character (code 1..255, no scan
// code) or a key without one (code 0 and a scan code); the full-screen
// switch gives no key; with Ctrl held (without AltGr) only Ctrl+letter
// codes 1..26 and named keys come; with Alt held (without AltGr) no
// character comes, except the named ones (Enter, Esc, Backspace, Tab); a
// character comes from a `key` of one well-formed UTF-8 character only (by
// the standard's table, not the program's decoder) that is no control
// character, and is its code page 437 code (the glyphs of codes 1..31
// included), or "." from the keypad's decimal key.
#include <cstdint>
#include <string_view>

#include "FuzzInput.h"
#include "Utf8Reference.h"
#include "screen/device/CodePage437.h"
#include "screen/device/web/WebKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zins::fuzz::require;
    zins::fuzz::FuzzBytes in(data, size);
    const unsigned modifiers = in.byte() & 31u;
    const std::size_t keyLength = in.byte();
    const std::string_view rest = in.rest();
    const std::string_view key = rest.substr(0, keyLength);
    const std::string_view code = rest.substr(key.size());
    const zins::WebKeyDown event{key, code, modifiers};

    const bool fullScreen = zins::isFullScreenSwitch(event);
    const auto result = zins::keyOfWebKeyDown(event);
    if (fullScreen) require(!result, "the full-screen switch gave a key");
    if (!result) return 0;
    require((result->code != 0) != (result->scanCode != 0), "a key that is neither a character nor a scan code");
    if (result->code == 0) return 0;

    const bool altGr = (modifiers & zins::webmod::kAltGraph) != 0;
    const bool ctrl = (modifiers & zins::webmod::kCtrl) != 0 && !altGr;
    const bool alt = (modifiers & zins::webmod::kAlt) != 0 && !altGr;
    const bool named = key == "Enter" || key == "Escape" || key == "Backspace" || key == "Tab";
    if (named) return 0;
    require(!alt, "a character typed with Alt held");
    const std::size_t length = zins::fuzz::wellFormedLength(key);
    require(length != 0 && length == key.size(), "a character from a key that is not one UTF-8 character");
    if (ctrl) {
        require(result->code >= 1 && result->code <= 26, "Ctrl gave a character other than a letter's control code");
        return 0;
    }
    if (code == "NumpadDecimal") {
        require(result->code == '.', "the keypad's decimal key typed something other than \".\"");
        return 0;
    }
    std::string_view rest8 = key;
    const auto character = zins::takeUtf8Character(rest8);
    require(character && zins::codeOfUnicode(*character) == result->code, "a character that is not the key's code");
    require(*character >= 0x20 && *character != 0x7F, "a control character typed as a character");
    return 0;
}
