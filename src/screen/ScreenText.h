// ScreenText: the screen read as text, for the headless runner and for the
// page's text for screen readers.
//
// Owns how the screen becomes text: the console's 30 rows of 80 cells (code
// page 437 shown as Unicode, cells without a character as blanks) and the
// texts drawn in pixels through the graphics kit that still show (the title
// bar, the footer, the notes, the exit question), each row band of 16 pixels
// read left to right. It only reads: the console, the kit's drawn texts and
// the pixels.
#pragma once

#include <string>
#include <vector>

namespace zins {

// The console rows 1..30 as UTF-8, 80 characters each.
std::vector<std::string> consoleRowsUtf8();

// One line of the screen read as text.
struct ScreenLine {
    enum class Kind { ConsoleRow, PixelText };
    Kind kind = Kind::ConsoleRow;
    int row = 1;         // the console row, or the row band the pixel text lies in
    bool alert = false;  // shows pixels in the alert colour
    std::string text;    // UTF-8; console rows 80 characters
    // In a console row, the columns from the first to the last character in
    // the alert colour (0, 0 for none).
    int alertFirstColumn = 0, alertLastColumn = 0;
};

// The whole screen top down: in each row band first the pixel texts that
// lie in it, then the console row. Pixel texts whose tops lie within 4
// pixels of each other form one line; a text drawn into the blanks of
// another (the RETURN sign in the exit question) is read at its place.
std::vector<ScreenLine> screenLines(int alertColour);

}  // namespace zins
