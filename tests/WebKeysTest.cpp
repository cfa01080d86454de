#include "screen/device/web/WebKeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "screen/device/ScanCodes.h"

namespace zins {
namespace {

using namespace webmod;

constexpr Key character(std::uint8_t code) { return Key{code, 0}; }
constexpr Key noCharacter(std::uint8_t scanCode) { return Key{0, scanCode}; }

struct Case {
    const char* what;
    WebKeyDown event;
    std::optional<Key> expected;
};

// A key as {code, scanCode}, so that a failure shows it.
std::string shown(const std::optional<Key>& key) {
    if (!key) return "none";
    return "{" + std::to_string(key->code) + ", " + std::to_string(key->scanCode) + "}";
}

void expectKeys(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(shown(keyOfWebKeyDown(c.event)), shown(c.expected)) << c.what;
    }
}

// What the layout types is what the program gets: the German layout's umlauts
// and the characters that dead keys compose arrive in `key`.
TEST(WebKeys, CharactersComeFromTheLayout) {
    expectKeys({
        {"a",                  {"a", "KeyA", 0},                    character('a')},
        {"Shift+a",            {"A", "KeyA", kShift},               character('A')},
        {"German z (Y place)", {"z", "KeyY", 0},                    character('z')},
        {"German ä",           {"\xC3\xA4", "Quote", 0},            character(132)},
        {"German Ö",           {"\xC3\x96", "Semicolon", kShift},   character(153)},
        {"German ß",           {"\xC3\x9F", "Minus", 0},            character(225)},
        {"dead ^ then e",      {"\xC3\xAA", "KeyE", 0},             character(136)},
        {"AltGr+Q on Linux",   {"@", "KeyQ", kAltGraph},            character('@')},
        {"AltGr on Windows",   {"@", "KeyQ", kCtrl | kAlt | kAltGraph}, character('@')},
        {"space",              {" ", "Space", 0},                   character(' ')},
        {"digit",              {"7", "Digit7", 0},                  character('7')},
        {"keypad digit",       {"7", "Numpad7", 0},                 character('7')},
        {"keypad + ",          {"+", "NumpadAdd", 0},               character('+')},
        {"not in code page",   {"\xE2\x82\xAC", "KeyE", kAltGraph}, std::nullopt},  // €
        {"two characters",     {"ab", "KeyA", 0},                   std::nullopt},
        {"malformed UTF-8",    {"\xC3", "KeyA", 0},                 std::nullopt},
        {"empty",              {"", "", 0},                         std::nullopt},
    });
}

// The keypad's decimal key gives the program's decimal point whatever the
// layout prints on it; with NumLock off it is Delete.
TEST(WebKeys, KeypadDecimalKeyGivesThePoint) {
    expectKeys({
        {"German layout", {",", "NumpadDecimal", 0}, character('.')},
        {"US layout",     {".", "NumpadDecimal", 0}, character('.')},
        {"NumLock off",   {"Delete", "NumpadDecimal", 0}, noCharacter(scan::kDelete)},
        {"keypad 4 off",  {"ArrowLeft", "Numpad4", 0}, noCharacter(scan::kLeft)},
        {"keypad 5 off",  {"Clear", "Numpad5", 0}, std::nullopt},
        {"keypad Enter",  {"Enter", "NumpadEnter", 0}, character(keycode::kEnter)},
    });
}

TEST(WebKeys, NamedKeysGiveCodesOrScanCodes) {
    expectKeys({
        {"Enter",       {"Enter", "Enter", 0},          character(13)},
        {"Escape",      {"Escape", "Escape", 0},        character(27)},
        {"Backspace",   {"Backspace", "Backspace", 0},  character(8)},
        {"Tab",         {"Tab", "Tab", 0},              character(9)},
        {"Shift+Tab",   {"Tab", "Tab", kShift},         noCharacter(15)},
        {"F1",          {"F1", "F1", 0},                noCharacter(59)},
        {"F10",         {"F10", "F10", 0},              noCharacter(68)},
        {"F11",         {"F11", "F11", 0},              noCharacter(133)},
        {"F12",         {"F12", "F12", 0},              noCharacter(134)},
        {"F13",         {"F13", "F13", 0},              std::nullopt},
        {"Shift+F1",    {"F1", "F1", kShift},           noCharacter(59)},
        {"Home",        {"Home", "Home", 0},            noCharacter(71)},
        {"Up",          {"ArrowUp", "ArrowUp", 0},      noCharacter(72)},
        {"PageUp",      {"PageUp", "PageUp", 0},        noCharacter(73)},
        {"Left",        {"ArrowLeft", "ArrowLeft", 0},  noCharacter(75)},
        {"Ctrl+Right",  {"ArrowRight", "ArrowRight", kCtrl}, noCharacter(77)},
        {"End",         {"End", "End", 0},              noCharacter(79)},
        {"Down",        {"ArrowDown", "ArrowDown", 0},  noCharacter(80)},
        {"PageDown",    {"PageDown", "PageDown", 0},    noCharacter(81)},
        {"Insert",      {"Insert", "Insert", 0},        noCharacter(82)},
        {"Delete",      {"Delete", "Delete", 0},        noCharacter(83)},
        {"dead key",    {"Dead", "BracketLeft", 0},     std::nullopt},
        {"Shift alone", {"Shift", "ShiftLeft", kShift}, std::nullopt},
        {"AltGraph",    {"AltGraph", "AltRight", kAltGraph}, std::nullopt},
        {"unknown",     {"Unidentified", "", 0},        std::nullopt},
    });
}

// Ctrl types control codes by the layout's letter, Alt gives scan codes by
// position, and neither lets a character through.
TEST(WebKeys, CtrlAndAltCombinations) {
    expectKeys({
        {"Ctrl+a",         {"a", "KeyA", kCtrl},          character(1)},
        {"Ctrl+Shift+Z",   {"Z", "KeyZ", kCtrl | kShift}, character(26)},
        {"Ctrl+German z",  {"z", "KeyY", kCtrl},          character(26)},
        {"Ctrl+1",         {"1", "Digit1", kCtrl},        std::nullopt},
        {"Alt+q",          {"q", "KeyQ", kAlt},           noCharacter(16)},
        {"Alt+German z",   {"z", "KeyY", kAlt},           noCharacter(21)},
        {"Alt+1",          {"1", "Digit1", kAlt},         noCharacter(120)},
        {"Alt+0",          {"0", "Digit0", kAlt},         noCharacter(129)},
        {"Alt+-",          {"-", "Minus", kAlt},          noCharacter(130)},
        {"Alt+=",          {"=", "Equal", kAlt},          noCharacter(131)},
        {"Alt+,",          {",", "Comma", kAlt},          std::nullopt},
        {"Ctrl+Alt+q",     {"q", "KeyQ", kCtrl | kAlt},   std::nullopt},
        {"Alt+F1",         {"F1", "F1", kAlt},            noCharacter(59)},
    });
}

TEST(WebKeys, AltEnterSwitchesFullScreenAndGivesNoKey) {
    for (const WebKeyDown event : {WebKeyDown{"Enter", "Enter", kAlt}, WebKeyDown{"Enter", "NumpadEnter", kAlt},
                                   WebKeyDown{"Enter", "Enter", kAltGraph}}) {
        EXPECT_TRUE(isFullScreenSwitch(event)) << event.code;
        EXPECT_EQ(shown(keyOfWebKeyDown(event)), "none") << event.code;
    }
    EXPECT_FALSE(isFullScreenSwitch({"Enter", "Enter", 0}));
    EXPECT_FALSE(isFullScreenSwitch({"Enter", "Enter", kCtrl}));
    EXPECT_FALSE(isFullScreenSwitch({"a", "KeyA", kAlt}));
}

}  // namespace
}  // namespace zins
