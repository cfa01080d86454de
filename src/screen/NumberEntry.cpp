#include "screen/NumberEntry.h"

#include "numbers/NumberParse.h"
#include "screen/console/Console.h"
#include "screen/device/ScanCodes.h"
#include "screen/io/Keyboard.h"

namespace zins {
namespace {

// Takes the last character off the line and its cell off the screen. With an
// empty line, or the cursor at row 1, column 1, nothing happens.
void eraseLastCharacter(std::string& line) {
    if (line.empty()) return;
    const CursorPosition at = cursorPosition();
    if (at.row == 1 && at.column == 1 && !at.pendingWrap) return;
    stepCursorBack();
    overwriteCursorCell(' ');
    line.pop_back();
}

}  // namespace

Wide inputNumber() {
    writeCharacter('?');
    std::string line;
    for (;;) {
        invertCursorCell();
        const Key key = readKey();
        invertCursorCell();
        if (key.code == keycode::kEnter) break;
        if (key.code == keycode::kBackspace || (key.code == 0 && key.scanCode == scan::kLeft)) {
            eraseLastCharacter(line);
        } else if (key.code == keycode::kEsc) {
            while (!line.empty()) {
                const std::size_t before = line.size();
                eraseLastCharacter(line);
                if (line.size() == before) break;  // stuck at row 1, column 1
            }
        } else if (line.size() < kLongestInputLine) {
            // A key without a character stands in the line as code 0: a blank
            // on the screen, and the end of the number when it is parsed.
            line += static_cast<char>(key.code);
            writeCharacter(key.code);
        }
    }
    endLine();
    return textToNumber(line);
}

}  // namespace zins
