// Console: the grid of 80 x 30 character cells laid over the pixel screen.
//
// Owns the text cursor (row 1..30, column 1..80, or the pending wrap after the
// last cell of row 30), the foreground colour, the character codes written
// into the cells (for reading the screen as text), and the console's drawing
// operations: lines, boxes and filled boxes in pixels (x 0..639, y 0..479 from
// the top left), rounded half to even and clipped to the screen.
//
// Row r covers pixel rows 16(r-1) .. 16r-1, column c pixel columns
// 8(c-1) .. 8c-1. A character overwrites its whole cell: glyph pixels in the
// foreground, the rest colour 0.
//
// Ten codes act instead of printing when written through the console: 7 beep,
// 9 tab, 10 and 13 line end, 11 home, 12 clear, 28..31 cursor right, left, up,
// down. Out-of-range arguments end the program with an error report. Where a
// text or a pad goes from the cursor (the fit rule, the print zones) is
// CursorRule's, which the running rows lay out their rows by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/console/CursorRule.h"
#include "screen/io/ActiveDevice.h"

namespace zins {

// Switches to the graphics screen: all pixels colour 0, standard colours
// (colour 0 black), foreground 15, cursor home, no characters.
void setGraphicsScreen();
// Every pixel colour 0, cursor to row 1, column 1.
void clearScreen();
// Foreground (low 4 bits) and/or the display colour of colour 0 (low 6 bits).
void setColour(std::optional<int> foreground, std::optional<int> background = std::nullopt);
void moveCursor(int row, int column);
// Writes a text at the cursor: moves to the next row first when the text does
// not fit into the rest of the row (and is at most 80 characters long).
void printText(std::string_view text);
// Pads with blanks to the next 14-column print zone, or ends the line.
void nextPrintZone();
// Cursor to column 1 of the next row, scrolling at the bottom.
void endLine();
// The one-character text of a code 0..255.
std::string charOf(int code);

void drawLine(double x1, double y1, double x2, double y2, std::optional<int> colour = std::nullopt);
void drawBox(double x1, double y1, double x2, double y2, std::optional<int> colour = std::nullopt);
void fillBox(double x1, double y1, double x2, double y2, int colour);

// For the number entry: one character through the console without the fit
// rule (acting codes act), the cursor cell shown inverted, and stepping back.
void writeCharacter(std::uint8_t code);
void invertCursorCell();
// Moves the cursor one cell back (from column 1 to column 80 of the row
// above); false at row 1, column 1.
bool stepCursorBack();
// Writes a character into the cursor cell without moving the cursor.
void overwriteCursorCell(std::uint8_t code);

// For long computations that write the screen only when a frame is shown:
// whether one is due now (at display rate; it also lets the device handle
// the host's events; inline, as they ask every step), and showing the
// screen as it stands.
inline bool frameDue() { return device().frameDue(); }
void presentFrame();

// frameDue for a computation that asks at every step: the calls the device
// knows to be quiet (quietFrameChecks) are counted here instead of made, and
// handed back to the device before the next call made, or by handBack once
// the computation is done with the device. The same answers, call for call,
// as frameDue's; between two calls made nothing else may ask the device
// about frames.
class FrameCheck {
public:
    bool due() {
        if (quietLeft_ != 0) {
            --quietLeft_;
            return false;
        }
        return dueNow();
    }
    // For a loop of steps that asks at every step: takes the next calls up
    // to most that are sure to answer false, counted as made, so that the
    // loop asks only from the step after them on; those of them it does not
    // run go back with giveBack, before any handBack.
    std::uint32_t takeQuiet(std::uint32_t most) {
        const std::uint32_t taken = quietLeft_ < most ? quietLeft_ : most;
        quietLeft_ -= taken;
        return taken;
    }
    void giveBack(std::uint32_t calls) { quietLeft_ += calls; }
    // The quiet calls counted and not made yet, to the device.
    void handBack() {
        if (quietGiven_ == 0) return;
        device().skipFrameChecks(quietGiven_ - quietLeft_);
        quietGiven_ = quietLeft_ = 0;
    }

private:
    [[gnu::noinline]] bool dueNow() {
        handBack();
        const bool due = frameDue();
        quietGiven_ = quietLeft_ = device().quietFrameChecks();
        return due;
    }

    std::uint32_t quietGiven_ = 0;  // by the device after the last call made
    std::uint32_t quietLeft_ = 0;
};

struct CursorPosition {
    int row = 1;
    int column = 1;
    bool pendingWrap = false;  // row 30's last cell written, scroll deferred
    bool operator==(const CursorPosition&) const = default;
};
CursorPosition cursorPosition();
int foregroundColour();

// The character last written into a cell, none after a clear.
std::optional<std::uint8_t> cellCharacter(int row, int column);
// A console row as code page 437 text, 80 characters; cells without a
// character as blanks (a written code 0 stays 0).
std::string consoleRowText(int row);

}  // namespace zins
