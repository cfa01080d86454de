/*
 * Checks how a browser's key-down event becomes the key the program reads, or nothing. An event
 * carries the text or name of the key, the code of its place on the keyboard, and modifier bits;
 * which of them decides depends on the kind of key. Most tables go through expectKeys, which
 * compares the resulting key with the expected one. The last two tests also ask who else claims
 * the event: the browser, or the switch to full screen. No test prepares any state, so each row
 * stands for itself.
 */
#include "screen/device/web/WebKeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "screen/device/ScanCodes.h"

namespace zins {
namespace {

using namespace webmod;

// A key carries either a character code or a scan code, and the other half is 0. The code is a
// code page 437 number, so ä is 132 and not its Unicode value.
constexpr Key character(std::uint8_t code) { return Key{code, 0}; }
constexpr Key noCharacter(std::uint8_t scanCode) { return Key{0, scanCode}; }

// An empty expected value means that the program gets no key at all, which differs from a key with
// both halves 0.
struct Case {
    const char* what;
    WebKeyDown event;
    std::optional<Key> expected;
};

// A key as {code, scanCode}, so that a failure shows it.
std::string shown(const std::optional<Key>& key) {
    // Both halves are printed as numbers, so Enter shows as {13, 0} and not as a control
    // character.
    if (!key) return "none";
    return "{" + std::to_string(key->code) + ", " + std::to_string(key->scanCode) + "}";
}

// EXPECT lets the remaining rows run after a failure, and the row's label tells which one failed.
void expectKeys(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(shown(keyOfWebKeyDown(c.event)), shown(c.expected)) << c.what;
    }
}

// What the layout types is what the program gets: the German layout's umlauts
// and the characters that dead keys compose arrive in `key`.
TEST(WebKeys, CharactersComeFromTheLayout) {
    // The key text is UTF-8 and must hold exactly one character that the code page has. ä arrives
    // as the bytes C3 A4 and becomes 132; a lone C3 lacks its second byte, and the euro sign has
    // no place in the code page, so both give nothing. AltGr may come with Ctrl and Alt set too,
    // and its character must still pass.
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
    // Neither field is enough alone: the place NumpadDecimal turns a comma into a point, but the
    // same place with the name "Delete" must stay Delete.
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
    // The numbers are written out, so a wrong constant in the code under test would show. Function
    // keys count up from 59: F9 is 59 + 8 = 67. Names such as "Dead" or "Shift" are longer than
    // one character and must not be taken for typed text.
    expectKeys({
        {"Enter",       {"Enter", "Enter", 0},          character(13)},
        {"Escape",      {"Escape", "Escape", 0},        character(27)},
        {"Backspace",   {"Backspace", "Backspace", 0},  character(8)},
        {"F1",          {"F1", "F1", 0},                noCharacter(59)},
        {"F9",          {"F9", "F9", 0},                noCharacter(67)},
        {"F13",         {"F13", "F13", 0},              std::nullopt},
        {"Shift+F1",    {"F1", "F1", kShift},           noCharacter(59)},
        {"Home",        {"Home", "Home", 0},            noCharacter(71)},
        {"Up",          {"ArrowUp", "ArrowUp", 0},      noCharacter(72)},
        {"PageUp",      {"PageUp", "PageUp", 0},        noCharacter(73)},
        {"Left",        {"ArrowLeft", "ArrowLeft", 0},  noCharacter(75)},
        {"Shift+Right", {"ArrowRight", "ArrowRight", kShift}, noCharacter(77)},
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

// Alt gives scan codes by position and lets no character through.
TEST(WebKeys, AltCombinations) {
    // The place decides, not the letter: the German z lies on KeyY and gives 21. The digit row
    // runs on from 120 for 1, with 0 after 9 at 129, then 130 and 131 for the two keys beside it.
    // A place without a code, such as Comma, gives nothing rather than its character.
    expectKeys({
        {"Alt+q",          {"q", "KeyQ", kAlt},           noCharacter(16)},
        {"Alt+German z",   {"z", "KeyY", kAlt},           noCharacter(21)},
        {"Alt+1",          {"1", "Digit1", kAlt},         noCharacter(120)},
        {"Alt+0",          {"0", "Digit0", kAlt},         noCharacter(129)},
        {"Alt+-",          {"-", "Minus", kAlt},          noCharacter(130)},
        {"Alt+=",          {"=", "Equal", kAlt},          noCharacter(131)},
        {"Alt+,",          {",", "Comma", kAlt},          std::nullopt},
        {"Alt+Up",         {"ArrowUp", "ArrowUp", kAlt},  noCharacter(72)},
    });
}

// A key the browser or the system uses keeps its use: it reaches the
// program as nothing (and the page then leaves the event to the browser).
// Next to each, a key of the same kind that the program still reads.
TEST(WebKeys, BrowserKeysKeepTheirUse) {
    struct Row {
        const char* what;
        WebKeyDown event;
        bool reachesProgram;
    };
    // Ctrl with Alt is refused for q, yet the same two bits pass once AltGraph is set as well.
    // Code that tests Ctrl first would therefore lose the @ of a German keyboard on Windows.
    const Row rows[] = {
        {"Tab (focus moves on)",      {"Tab", "Tab", 0},                        false},
        {"Shift+Tab (focus back)",    {"Tab", "Tab", kShift},                   false},
        {"F5 (reload)",               {"F5", "F5", 0},                          false},
        {"Ctrl+F5",                   {"F5", "F5", kCtrl},                      false},
        {"F6 (address bar)",          {"F6", "F6", 0},                          false},
        {"F10 (menu)",                {"F10", "F10", 0},                        false},
        {"Shift+F10 (context menu)",  {"F10", "F10", kShift},                   false},
        {"F11 (full screen)",         {"F11", "F11", 0},                        false},
        {"F12 (developer tools)",     {"F12", "F12", 0},                        false},
        {"F1",                        {"F1", "F1", 0},                          true},
        {"F4",                        {"F4", "F4", 0},                          true},
        {"F7",                        {"F7", "F7", 0},                          true},
        {"F8",                        {"F8", "F8", 0},                          true},
        {"Alt+F4 (close)",            {"F4", "F4", kAlt},                       false},
        {"Alt+D (address bar)",       {"d", "KeyD", kAlt},                      false},
        {"Alt+E (menu)",              {"e", "KeyE", kAlt},                      false},
        {"Alt+F (menu)",              {"f", "KeyF", kAlt},                      false},
        {"Alt+Left (back)",           {"ArrowLeft", "ArrowLeft", kAlt},         false},
        {"Alt+Right (forward)",       {"ArrowRight", "ArrowRight", kAlt},       false},
        {"Alt+Home (home page)",      {"Home", "Home", kAlt},                   false},
        {"Alt+Esc",                   {"Escape", "Escape", kAlt},               false},
        {"Alt+Q",                     {"q", "KeyQ", kAlt},                      true},
        {"Ctrl+C (copy)",             {"c", "KeyC", kCtrl},                     false},
        {"Ctrl+F (find)",             {"f", "KeyF", kCtrl},                     false},
        {"Ctrl+V (paste)",            {"v", "KeyV", kCtrl},                     false},
        {"Ctrl+L (address bar)",      {"l", "KeyL", kCtrl},                     false},
        {"Ctrl+K (search)",           {"k", "KeyK", kCtrl},                     false},
        {"Ctrl+G (find next)",        {"g", "KeyG", kCtrl},                     false},
        {"Ctrl+Shift+Z",              {"Z", "KeyZ", kCtrl | kShift},            false},
        {"Ctrl+1 (first tab)",        {"1", "Digit1", kCtrl},                   false},
        {"Ctrl+Right",                {"ArrowRight", "ArrowRight", kCtrl},      false},
        {"Ctrl+Enter",                {"Enter", "Enter", kCtrl},                false},
        {"Ctrl+Alt+q",                {"q", "KeyQ", kCtrl | kAlt},              false},
        {"Cmd+C (Mac copy)",          {"c", "KeyC", kMeta},                     false},
        {"Cmd+1 (Mac first tab)",     {"1", "Digit1", kMeta},                   false},
        {"Cmd+Backspace",             {"Backspace", "Backspace", kMeta},        false},
        {"Cmd+Left (Mac back)",       {"ArrowLeft", "ArrowLeft", kMeta},        false},
        {"AltGr+Q on Windows (@)",    {"@", "KeyQ", kCtrl | kAlt | kAltGraph},  true},
        {"Escape",                    {"Escape", "Escape", 0},                  true},
        {"Backspace",                 {"Backspace", "Backspace", 0},            true},
        {"Enter",                     {"Enter", "Enter", 0},                    true},
        {"Left",                      {"ArrowLeft", "ArrowLeft", 0},            true},
        {"c",                         {"c", "KeyC", 0},                         true},
        {"1",                         {"1", "Digit1", 0},                       true},
    };
    for (const Row& row : rows) {
        // Only whether a key arrives is checked here, not which one. The two answers must be
        // opposite in these rows: a key claimed by both sides would act twice, and one claimed by
        // neither would be lost.
        EXPECT_EQ(keyOfWebKeyDown(row.event).has_value(), row.reachesProgram) << row.what;
        EXPECT_EQ(keptByBrowser(row.event), !row.reachesProgram) << row.what;
    }
}

TEST(WebKeys, AltEnterSwitchesFullScreenAndGivesNoKey) {
    // Both Enter keys count, and AltGraph does as well without the Alt bit. The event must yield
    // no key, or the program would also take the switch as an Enter.
    for (const WebKeyDown event : {WebKeyDown{"Enter", "Enter", kAlt}, WebKeyDown{"Enter", "NumpadEnter", kAlt},
                                   WebKeyDown{"Enter", "Enter", kAltGraph}}) {
        EXPECT_TRUE(isFullScreenSwitch(event)) << event.code;
        EXPECT_EQ(shown(keyOfWebKeyDown(event)), "none") << event.code;
    }
    // Each of these lacks one half of the combination: no modifier, Ctrl in place of Alt, or Alt
    // with another key.
    EXPECT_FALSE(isFullScreenSwitch({"Enter", "Enter", 0}));
    EXPECT_FALSE(isFullScreenSwitch({"Enter", "Enter", kCtrl}));
    EXPECT_FALSE(isFullScreenSwitch({"a", "KeyA", kAlt}));
}

}  // namespace
}  // namespace zins
