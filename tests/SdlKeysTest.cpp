#include "screen/device/sdl/SdlKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "screen/device/ScanCodes.h"
#include "support/SdlEvents.h"

namespace zins {

void PrintTo(const Key& key, std::ostream* out) {
    *out << "{" << int{key.code} << ", " << int{key.scanCode} << "}";
}

namespace {

using testing::keyEvent;

// Short names, for the width of the tables below.
SDL_Event down(SDL_Keycode sym, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE) {
    return testing::keyDown(sym, scancode, modifiers);
}
SDL_Event up(SDL_Keycode sym, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE) {
    return testing::keyUp(sym, scancode, modifiers);
}
SDL_Event text(const char* utf8) { return testing::textInput(utf8); }

// A character key as the system sends it: its key-down, then its text.
std::vector<SDL_Event> typed(SDL_Keycode sym, SDL_Scancode scancode, const char* utf8,
                             Uint16 modifiers = KMOD_NONE) {
    return {down(sym, scancode, modifiers), text(utf8)};
}

constexpr Key character(std::uint8_t code) { return Key{code, 0}; }
constexpr Key noCharacter(std::uint8_t scanCode) { return Key{0, scanCode}; }

constexpr Uint16 kNum = KMOD_NUM;
// The German layout swaps Y and Z: the key in the Y position types z.
constexpr SDL_Scancode kGermanZPosition = SDL_SCANCODE_Y;

struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<Key> keys;
};

void expectKeys(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SdlKeyReader reader;
        std::vector<Key> keys;
        for (const SDL_Event& event : c.events) {
            for (const Key& key : reader.read(event)) keys.push_back(key);
        }
        EXPECT_EQ(keys, c.keys) << c.name;
    }
}

// Characters come from text only; the key-down of a character key gives
// nothing, so each character is taken once.
TEST(SdlKeys, CharactersComeFromTextOnce) {
    expectKeys({
        {"a",             typed(SDLK_a, SDL_SCANCODE_A, "a"),                   {character('a')}},
        {"Shift+a",       typed(SDLK_a, SDL_SCANCODE_A, "A", KMOD_LSHIFT),      {character('A')}},
        {"space",         typed(SDLK_SPACE, SDL_SCANCODE_SPACE, " "),           {character(' ')}},
        {"German z",      typed(SDLK_z, kGermanZPosition, "z"),                 {character('z')}},
        {"held key",      {down(SDLK_7, SDL_SCANCODE_7), text("7"),
                           keyEvent(SDL_KEYDOWN, SDLK_7, SDL_SCANCODE_7, KMOD_NONE, 1), text("7")},
                                                                                {character('7'), character('7')}},
        {"dead key ^ e",  {down(SDLK_CARET, SDL_SCANCODE_GRAVE), down(SDLK_e, SDL_SCANCODE_E), text("ê")},
                                                                                {character(136)}},
        {"text of two",   {text("1,5")},                                        {character('1'), character(','), character('5')}},
    });
}

// The German letters, by code page 437 code.
TEST(SdlKeys, UmlautsBecomeCodePage437) {
    expectKeys({
        {"ä", typed(0xE4, SDL_SCANCODE_APOSTROPHE, "ä"),              {character(132)}},
        {"ö", typed(0xF6, SDL_SCANCODE_SEMICOLON, "ö"),               {character(148)}},
        {"ü", typed(0xFC, SDL_SCANCODE_LEFTBRACKET, "ü"),             {character(129)}},
        {"ß", typed(0xDF, SDL_SCANCODE_MINUS, "ß"),                   {character(225)}},
        {"Ä", typed(0xE4, SDL_SCANCODE_APOSTROPHE, "Ä", KMOD_LSHIFT), {character(142)}},
        {"Ö", typed(0xF6, SDL_SCANCODE_SEMICOLON, "Ö", KMOD_LSHIFT),  {character(153)}},
        {"Ü", typed(0xFC, SDL_SCANCODE_LEFTBRACKET, "Ü", KMOD_RSHIFT), {character(154)}},
    });
}

// Characters the code page lacks, control characters (they are keys) and
// broken UTF-8 give nothing; the rest of the text still counts.
TEST(SdlKeys, TextOutsideTheCodePageIsDropped) {
    expectKeys({
        {"euro sign",     typed(SDLK_e, SDL_SCANCODE_E, "€", KMOD_MODE), {}},
        {"euro in text",  {text("a€b")},                                 {character('a'), character('b')}},
        {"tab as text",   {text("\t")},                                  {}},
        {"broken UTF-8",  {text("\xff" "a")},                            {character('a')}},
    });
}

// Alt+x also produces the text "x"; text with Ctrl or Alt held is dropped.
// AltGr is no Alt: KMOD_MODE, the right Alt key, and Ctrl with the right Alt
// key (as some systems report AltGr) all keep their text.
TEST(SdlKeys, TextWithCtrlOrAltIsDroppedButAltGrTypes) {
    expectKeys({
        {"Alt+x",          typed(SDLK_x, SDL_SCANCODE_X, "x", KMOD_LALT),      {noCharacter(45)}},
        {"Ctrl+ä",         typed(0xE4, SDL_SCANCODE_APOSTROPHE, "ä", KMOD_LCTRL), {}},
        {"Ctrl+Alt+x",     typed(SDLK_x, SDL_SCANCODE_X, "x", KMOD_LCTRL | KMOD_LALT), {}},
        {"AltGr+q (MODE)", typed(SDLK_q, SDL_SCANCODE_Q, "@", KMOD_MODE),      {character('@')}},
        {"AltGr+q (RALT)", typed(SDLK_q, SDL_SCANCODE_Q, "@", KMOD_RALT),      {character('@')}},
        {"AltGr+q (Ctrl+RALT)", typed(SDLK_q, SDL_SCANCODE_Q, "@", KMOD_LCTRL | KMOD_RALT),
                                                                               {character('@')}},
        // Text that comes after Alt was let go (an input method) counts again.
        {"after Alt",      {down(SDLK_x, SDL_SCANCODE_X, KMOD_LALT), text("x"),
                            up(SDLK_LALT, SDL_SCANCODE_LALT), text("y")},     {noCharacter(45), character('y')}},
    });
}

// Keys with a control code.
TEST(SdlKeys, ControlKeysGiveTheirCodes) {
    expectKeys({
        {"Enter",        {down(SDLK_RETURN, SDL_SCANCODE_RETURN)},              {character(13)}},
        {"keypad Enter", {down(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER)},          {character(13)}},
        {"Esc",          {down(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)},              {character(27)}},
        {"Backspace",    {down(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)},        {character(8)}},
        {"Tab",          {down(SDLK_TAB, SDL_SCANCODE_TAB)},                    {character(9)}},
        {"Shift+Tab",    {down(SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT)},       {noCharacter(scan::kShiftTab)}},
        {"held Backspace", {down(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE),
                            keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 1)},
                                                                                {character(8), character(8)}},
        {"key-up",       {up(SDLK_RETURN, SDL_SCANCODE_RETURN)},                {}},
        {"Shift alone",  {down(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT)}, {}},
    });
}

// Ctrl+letter by the layout's letter, so Ctrl+Z is 26 on a German keyboard too.
TEST(SdlKeys, CtrlLettersGiveOneToTwentySix) {
    expectKeys({
        {"Ctrl+A",       {down(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL)},                 {character(1)}},
        {"Ctrl+C",       {down(SDLK_c, SDL_SCANCODE_C, KMOD_RCTRL)},                 {character(3)}},
        {"Ctrl+Shift+C", {down(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL | KMOD_LSHIFT)},   {character(3)}},
        {"Ctrl+Z",       {down(SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL)},                 {character(26)}},
        {"German Ctrl+Z", {down(SDLK_z, kGermanZPosition, KMOD_LCTRL)},              {character(26)}},
        {"Ctrl+1",       {down(SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL)},                 {}},
    });
}

// Left Alt with a letter or digit gives 0 and the key's PC scan code, by
// position, as a PC keyboard does.
TEST(SdlKeys, AltLettersAndDigitsGiveScanCodes) {
    expectKeys({
        {"Alt+A",        {down(SDLK_a, SDL_SCANCODE_A, KMOD_LALT)},     {noCharacter(30)}},
        {"Alt+Q",        {down(SDLK_q, SDL_SCANCODE_Q, KMOD_LALT)},     {noCharacter(16)}},
        {"Alt+M",        {down(SDLK_m, SDL_SCANCODE_M, KMOD_LALT)},     {noCharacter(50)}},
        {"German Alt+Z", {down(SDLK_z, kGermanZPosition, KMOD_LALT)},   {noCharacter(21)}},
        {"Alt+1",        {down(SDLK_1, SDL_SCANCODE_1, KMOD_LALT)},     {noCharacter(120)}},
        {"Alt+0",        {down(SDLK_0, SDL_SCANCODE_0, KMOD_LALT)},     {noCharacter(129)}},
        {"Alt+comma",    typed(SDLK_COMMA, SDL_SCANCODE_COMMA, ",", KMOD_LALT), {}},
    });
}

// Keys without a character: 0 and the PC scan code, whatever modifier is held.
TEST(SdlKeys, FunctionAndCursorKeysGiveScanCodes) {
    expectKeys({
        {"Left",       {down(SDLK_LEFT, SDL_SCANCODE_LEFT)},         {noCharacter(75)}},
        {"Right",      {down(SDLK_RIGHT, SDL_SCANCODE_RIGHT)},       {noCharacter(77)}},
        {"Up",         {down(SDLK_UP, SDL_SCANCODE_UP)},             {noCharacter(72)}},
        {"Down",       {down(SDLK_DOWN, SDL_SCANCODE_DOWN)},         {noCharacter(80)}},
        {"Ctrl+Left",  {down(SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL)}, {noCharacter(75)}},
        {"held Left",  {keyEvent(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, 1)}, {noCharacter(75)}},
        {"F1",         {down(SDLK_F1, SDL_SCANCODE_F1)},             {noCharacter(59)}},
        {"F5",         {down(SDLK_F5, SDL_SCANCODE_F5)},             {noCharacter(63)}},
        {"F10",        {down(SDLK_F10, SDL_SCANCODE_F10)},           {noCharacter(68)}},
        {"F11",        {down(SDLK_F11, SDL_SCANCODE_F11)},           {noCharacter(133)}},
        {"F12",        {down(SDLK_F12, SDL_SCANCODE_F12)},           {noCharacter(134)}},
        {"Alt+F4",     {down(SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT)},  {noCharacter(62)}},
        {"Home",       {down(SDLK_HOME, SDL_SCANCODE_HOME)},         {noCharacter(71)}},
        {"End",        {down(SDLK_END, SDL_SCANCODE_END)},           {noCharacter(79)}},
        {"Page Up",    {down(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP)},     {noCharacter(73)}},
        {"Page Down",  {down(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN)}, {noCharacter(81)}},
        {"Insert",     {down(SDLK_INSERT, SDL_SCANCODE_INSERT)},     {noCharacter(82)}},
        {"Delete",     {down(SDLK_DELETE, SDL_SCANCODE_DELETE)},     {noCharacter(83)}},
        {"Print",      {down(SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN)}, {}},
    });
}

// The keypad: with NumLock off its keys are the cursor block's twins, with
// NumLock on their digits come as text. Shift inverts NumLock. The decision
// goes by the key's position, also where the system names the key by its
// cursor meaning.
TEST(SdlKeys, KeypadFollowsNumLock) {
    expectKeys({
        {"KP 7 off",      {down(SDLK_KP_7, SDL_SCANCODE_KP_7)},           {noCharacter(71)}},
        {"KP 8 off",      {down(SDLK_KP_8, SDL_SCANCODE_KP_8)},           {noCharacter(72)}},
        {"KP 9 off",      {down(SDLK_KP_9, SDL_SCANCODE_KP_9)},           {noCharacter(73)}},
        {"KP 4 off",      {down(SDLK_KP_4, SDL_SCANCODE_KP_4)},           {noCharacter(75)}},
        {"KP 5 off",      {down(SDLK_KP_5, SDL_SCANCODE_KP_5)},           {}},
        {"KP 6 off",      {down(SDLK_KP_6, SDL_SCANCODE_KP_6)},           {noCharacter(77)}},
        {"KP 1 off",      {down(SDLK_KP_1, SDL_SCANCODE_KP_1)},           {noCharacter(79)}},
        {"KP 2 off",      {down(SDLK_KP_2, SDL_SCANCODE_KP_2)},           {noCharacter(80)}},
        {"KP 3 off",      {down(SDLK_KP_3, SDL_SCANCODE_KP_3)},           {noCharacter(81)}},
        {"KP 0 off",      {down(SDLK_KP_0, SDL_SCANCODE_KP_0)},           {noCharacter(82)}},
        {"KP . off",      {down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD)}, {noCharacter(83)}},
        {"KP 1 on",       typed(SDLK_KP_1, SDL_SCANCODE_KP_1, "1", kNum), {character('1')}},
        {"KP . on",       typed(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, ".", kNum), {character('.')}},
        {"KP 1 on+Shift", {down(SDLK_KP_1, SDL_SCANCODE_KP_1, kNum | KMOD_LSHIFT)}, {noCharacter(79)}},
        {"KP 1 off+Shift", typed(SDLK_KP_1, SDL_SCANCODE_KP_1, "1", KMOD_LSHIFT), {character('1')}},
        {"KP 1 as End, off", {down(SDLK_END, SDL_SCANCODE_KP_1)},          {noCharacter(79)}},
        {"KP 1 as End, on",  typed(SDLK_END, SDL_SCANCODE_KP_1, "1", kNum), {character('1')}},
        {"KP minus",      typed(SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, "-"), {character('-')}},
    });
}

// The NumLock state the window system's own event of a key carried (noted
// before the key's events) wins over SDL's, which misses a lock changed by
// another program while the window has the focus. It holds for that key only.
TEST(SdlKeys, NotedNumLockWinsForOneKey) {
    struct Step {
        std::optional<bool> noted;  // noteNumLock before the event
        SDL_Event event;
    };
    struct NoteCase {
        const char* name;
        std::vector<Step> steps;
        std::vector<Key> keys;
    };
    const SDL_Event kp4 = down(SDLK_KP_4, SDL_SCANCODE_KP_4);
    const SDL_Event kp4On = down(SDLK_KP_4, SDL_SCANCODE_KP_4, kNum);
    const NoteCase cases[] = {
        {"on, SDL says off",    {{true, kp4}, {{}, text("4")}},                             {character('4')}},
        {"off, SDL says on",    {{false, kp4On}},                                           {noCharacter(75)}},
        {"on, Shift inverts",   {{true, down(SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_LSHIFT)}},  {noCharacter(79)}},
        {"next key: SDL's",     {{true, kp4}, {{}, text("4")}, {{}, up(SDLK_KP_4, SDL_SCANCODE_KP_4)}, {{}, kp4}},
                                                                                            {character('4'), noCharacter(75)}},
        {"key-up drops it",     {{true, up(SDLK_KP_4, SDL_SCANCODE_KP_4)}, {{}, kp4}},      {noCharacter(75)}},
        {"main block's digit",  {{false, down(SDLK_4, SDL_SCANCODE_4, kNum)}, {{}, text("4")}}, {character('4')}},
    };
    for (const NoteCase& c : cases) {
        SdlKeyReader reader;
        std::vector<Key> keys;
        for (const Step& step : c.steps) {
            if (step.noted) reader.noteNumLock(*step.noted);
            for (const Key& key : reader.read(step.event)) keys.push_back(key);
        }
        EXPECT_EQ(keys, c.keys) << c.name;
    }
}

// The keypad's decimal key types a point on every layout (the German one
// makes it a comma, which would end a figure); the main block's comma key
// stays a comma. The key is known by its position, and only its own text is
// changed.
TEST(SdlKeys, KeypadDecimalKeyTypesAPoint) {
    expectKeys({
        {"German KP , on",   typed(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, ",", kNum),  {character('.')}},
        {"KP , as KP_COMMA", typed(SDLK_KP_COMMA, SDL_SCANCODE_KP_PERIOD, ",", kNum),   {character('.')}},
        {"momayyez",         typed(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, "٫", kNum), {character('.')}},
        {"KP , off+Shift",   typed(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, ",", KMOD_LSHIFT), {character('.')}},
        {"held KP ,",        {down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, kNum), text(","),
                              keyEvent(SDL_KEYDOWN, SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, kNum, 1), text(",")},
                                                                                   {character('.'), character('.')}},
        {"5,25 on keypad",   {down(SDLK_KP_5, SDL_SCANCODE_KP_5, kNum), text("5"),
                              down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, kNum), text(","),
                              up(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, kNum),
                              down(SDLK_KP_2, SDL_SCANCODE_KP_2, kNum), text("2")},
                                                                                   {character('5'), character('.'), character('2')}},
        {"comma key",        typed(SDLK_COMMA, SDL_SCANCODE_COMMA, ","),               {character(',')}},
        {"comma after KP ,", {down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, kNum), text(","),
                              up(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, kNum),
                              down(SDLK_COMMA, SDL_SCANCODE_COMMA, kNum), text(",")},
                                                                                   {character('.'), character(',')}},
        {"text after key-up", {down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, kNum),
                              up(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, kNum), text(",")}, {character(',')}},
        {"second text",      {down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, kNum), text(","), text(",")},
                                                                                   {character('.'), character(',')}},
        {"Ctrl+KP ,",        typed(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, ",", kNum | KMOD_LCTRL), {}},
        {"KP , off",         {down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD)},           {noCharacter(83)}},
    });
}

// Alt+Enter switches to full screen and gives no key.
TEST(SdlKeys, AltEnterIsTheFullScreenSwitch) {
    struct SwitchCase {
        const char* name;
        SDL_Event event;
        bool isSwitch;
    };
    const SwitchCase cases[] = {
        {"Alt+Enter",        down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT),     true},
        {"right Alt+Enter",  down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT),     true},
        {"Alt+keypad Enter", down(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_LALT), true},
        {"Enter",            down(SDLK_RETURN, SDL_SCANCODE_RETURN),                false},
        {"Alt+Enter up",     up(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT),       false},
        {"Alt+Tab",          down(SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LALT),           false},
    };
    for (const SwitchCase& c : cases) {
        EXPECT_EQ(isFullScreenSwitch(c.event.key), c.isSwitch) << c.name;
        if (c.isSwitch) {
            EXPECT_EQ(keyOfKeyDown(c.event.key), std::nullopt) << c.name;
        }
    }
}

}  // namespace
}  // namespace zins
