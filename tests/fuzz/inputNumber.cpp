// Fuzz target: inputNumber fed a key stream through the headless device.
//
// Input: the start row and column of the prompt, then keys: a byte c > 0 is
// the key of code c (control codes, Enter, Backspace, Esc and the console's
// acting codes included), a 0 is a key without a character whose scan code
// is the next byte (Left Arrow 75, F-keys, anything). Lines follow one
// another until the keys run out; overlong lines meet the 255-character limit.
//
// Besides surviving every stream, each line must give the value of the text
// a plain line editor would hold (Backspace and Left Arrow take the last
// character, Esc all of them, at most 255 characters) while no acting code
// moves the cursor; and while none has and the screen has not scrolled, the
// cells behind the "?" must show that text, with blanks where characters were
// taken back.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "numbers/NumberParse.h"
#include "program/ProgramEnd.h"
#include "screen/NumberEntry.h"
#include "screen/console/Console.h"
#include "screen/device/ScanCodes.h"
#include "screen/device/headless/HeadlessDevice.h"
#include "screen/io/ActiveDevice.h"
#include "screen/io/Keyboard.h"

namespace {

using namespace zins;
using zins::fuzz::require;

// The codes the console acts on instead of showing them (Enter ends the line
// before it is written).
bool actsOnConsole(std::uint8_t code) {
    return code == 7 || code == 9 || code == 10 || code == 11 || code == 12 || (code >= 28 && code <= 31);
}

bool takesBack(const Key& key) {
    return key.code == keycode::kBackspace || (key.code == 0 && key.scanCode == scan::kLeft);
}

// One line as a plain editor holds it, and what the screen must show.
struct ExpectedLine {
    std::string text;
    std::size_t longest = 0;  // the most characters it ever held: cells written
    bool plainEcho = true;    // no acting code moved the cursor or cleared
};

ExpectedLine editLine(const std::vector<Key>& keys) {
    ExpectedLine line;
    for (const Key& key : keys) {
        if (takesBack(key)) {
            if (!line.text.empty()) line.text.pop_back();
        } else if (key.code == keycode::kEsc) {
            line.text.clear();
        } else if (line.text.size() < kLongestInputLine) {
            line.text += static_cast<char>(key.code);
            if (actsOnConsole(key.code)) line.plainEcho = false;
        }
        line.longest = std::max(line.longest, line.text.size());
    }
    return line;
}

CursorPosition cellAtOffset(int row, int column, std::size_t offset) {
    const std::size_t index = static_cast<std::size_t>((row - 1) * kConsoleColumns + column - 1) + offset;
    return {static_cast<int>(index / kConsoleColumns) + 1, static_cast<int>(index % kConsoleColumns) + 1, false};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzBytes in(data, size);
    const int startRow = in.byte() % kConsoleRows + 1;
    const int startColumn = in.byte() % kConsoleColumns + 1;

    // The keys, cut into lines at each Enter.
    std::vector<Key> keys;
    std::vector<std::vector<Key>> lines(1);
    for (std::string_view rest = in.rest(); !rest.empty(); rest.remove_prefix(1)) {
        Key key{static_cast<std::uint8_t>(rest[0]), 0};
        if (key.code == 0 && rest.size() > 1) {
            rest.remove_prefix(1);
            key.scanCode = static_cast<std::uint8_t>(rest[0]);
        }
        keys.push_back(key);
        if (key.code == keycode::kEnter) {
            lines.emplace_back();
        } else {
            lines.back().push_back(key);
        }
    }

    HeadlessDevice device(KeyScript{{keys}});
    attachDevice(&device);
    resetKeyboard();
    setGraphicsScreen();
    moveCursor(startRow, startColumn);

    bool echoTracked = true;  // no acting code has moved the cursor so far
    for (const std::vector<Key>& keysOfLine : lines) {
        const CursorPosition prompt = cursorPosition();
        long double value = 0;
        try {
            value = inputNumber();
        } catch (const ProgramEnd& end) {
            require(end.reason == EndReason::ScriptDone, "inputNumber ended the program");
            break;  // the last line had no Enter
        }
        const CursorPosition after = cursorPosition();
        require(after.column == 1 && !after.pendingWrap && after.row >= 1 && after.row <= kConsoleRows,
                "the line did not end at the start of a row");

        const ExpectedLine expected = editLine(keysOfLine);
        require(expected.text.size() <= kLongestInputLine, "the line grew past 255 characters");
        // An acting code can bring the cursor to row 1, column 1, where taking
        // back stops: the editor's text is then no longer the line's.
        if (expected.plainEcho) require(value == textToNumber(expected.text), "the value is not the typed line's");

        echoTracked = echoTracked && expected.plainEcho && !prompt.pendingWrap;
        // The cells stay where they were written when nothing scrolled: the
        // cursor after the longest text was still above row 30.
        const bool noScroll = cellAtOffset(prompt.row, prompt.column, 1 + expected.longest).row < kConsoleRows;
        if (echoTracked && noScroll) {
            require(cellCharacter(prompt.row, prompt.column) == '?', "no \"?\" at the prompt");
            for (std::size_t i = 0; i < expected.longest; ++i) {
                const CursorPosition cell = cellAtOffset(prompt.row, prompt.column, 1 + i);
                const std::uint8_t shown = i < expected.text.size() ? static_cast<std::uint8_t>(expected.text[i]) : ' ';
                require(cellCharacter(cell.row, cell.column) == shown, "the echo differs from the line");
            }
        }
        if (!noScroll) echoTracked = false;
    }
    attachDevice(nullptr);
    return 0;
}
