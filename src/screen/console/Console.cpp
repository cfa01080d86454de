#include "screen/console/Console.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "program/ProgramEnd.h"
#include "screen/console/BitmapFont.h"
#include "screen/io/ActiveDevice.h"
#include "screen/io/Display.h"
#include "screen/io/Tones.h"

namespace zins {
namespace {

constexpr std::int16_t kNoCharacter = -1;

// What a cell was last drawn with. While no other pixel change came since
// (the display's pixelEpoch), the cell still shows exactly that, and drawing
// the same character in the same colour again can be skipped: the running
// rows of the schedules rewrite mostly unchanged cells many times a second.
struct DrawnCell {
    std::int16_t code = -1;
    std::uint8_t foreground = 0;
    std::uint64_t epoch = ~std::uint64_t{0};
};

struct ConsoleState {
    CursorPosition cursor;
    int foreground = 15;
    std::array<std::int16_t, kConsoleRows * kConsoleColumns> cells{};
    std::array<DrawnCell, kConsoleRows * kConsoleColumns> drawn{};
};
ConsoleState console;

// The console font as 16 bytes a code, leftmost pixel in the top bit.
struct CellFont {
    std::array<std::array<std::uint8_t, kCellHeight>, 256> rows{};
};

const CellFont& cellFont() {
    static const CellFont font = [] {
        CellFont result;
        const BitmapFont& source = builtInFont("console-8x16.bdf");
        for (int code = 0; code <= std::min(255, source.lastCode()); ++code) {
            const Glyph& glyph = source.glyphs[static_cast<std::size_t>(code)];
            // The first byte of each glyph row holds the cell's eight pixels;
            // those past the glyph's width are not its own.
            const int width = std::min(kCellWidth, glyph.width);
            if (width == 0) continue;
            const auto keep = static_cast<std::uint8_t>(0xFF << (kCellWidth - width));
            for (int y = 0; y < std::min(kCellHeight, glyph.height); ++y) {
                const std::uint8_t bits = glyph.rows[static_cast<std::size_t>(y * glyph.bytesPerRow())] & keep;
                result.rows[static_cast<std::size_t>(code)][static_cast<std::size_t>(y)] = bits;
            }
        }
        return result;
    }();
    return font;
}

std::int16_t& cellAt(int row, int column) {
    return console.cells[static_cast<std::size_t>((row - 1) * kConsoleColumns + column - 1)];
}

void drawCell(int row, int column, std::uint8_t code) {
    const auto fg = static_cast<std::uint8_t>(console.foreground);
    DrawnCell& drawn = console.drawn[static_cast<std::size_t>((row - 1) * kConsoleColumns + column - 1)];
    cellAt(row, column) = code;
    const std::uint64_t epoch = pixelEpoch();
    if (drawn.epoch == epoch && drawn.code == code && drawn.foreground == fg) return;
    drawn = {code, fg, epoch};
    writeGlyphCell((column - 1) * kCellWidth, (row - 1) * kCellHeight, cellFont().rows[code], fg);
}

// Codes that act instead of printing a glyph.
bool isActingCode(std::uint8_t code) { return code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31); }

// Writes a run of glyphs that ends before column 80 of the cursor's row, so
// no wrap or scroll can happen inside it; the cursor moves right by its
// length. The running rows of the schedules go through here many times a
// second, mostly onto cells that already show the same character.
void writeRunInRow(std::string_view text) {
    const int row = console.cursor.row;
    int column = console.cursor.column;
    const auto fg = static_cast<std::uint8_t>(console.foreground);
    auto index = static_cast<std::size_t>((row - 1) * kConsoleColumns + column - 1);
    const std::uint64_t epoch = pixelEpoch();
    for (const char c : text) {
        const auto code = static_cast<std::uint8_t>(c);
        const DrawnCell& drawn = console.drawn[index];
        if (drawn.epoch == epoch && drawn.code == code && drawn.foreground == fg) {
            console.cells[index] = code;
        } else {
            drawCell(row, column, code);
        }
        ++index;
        ++column;
    }
    // The whole position in one store: a read of the position right after a
    // store of the column alone would wait for it.
    console.cursor = {row, column, false};
}

// The text window moves up one row; the bottom row is emptied.
void scrollWindow() {
    scrollPixelsUp(kCellHeight);
    std::move(console.cells.begin() + kConsoleColumns, console.cells.end(), console.cells.begin());
    std::fill(console.cells.end() - kConsoleColumns, console.cells.end(), kNoCharacter);
}

// A deferred wrap is carried out before the next character or line end.
void resolvePendingWrap() {
    if (!console.cursor.pendingWrap) return;
    scrollWindow();
    console.cursor = {kConsoleRows, 1, false};
}

// Writes one glyph at the cursor and advances, wrapping and scrolling.
// lastOfText: the character ends the text being written, so a wrap off the
// bottom row is deferred.
void putGlyph(std::uint8_t code, bool lastOfText) {
    resolvePendingWrap();
    drawCell(console.cursor.row, console.cursor.column, code);
    if (console.cursor.column < kConsoleColumns) {
        ++console.cursor.column;
    } else if (console.cursor.row < kConsoleRows) {
        console.cursor = {console.cursor.row + 1, 1, false};
    } else if (lastOfText) {
        console.cursor.pendingWrap = true;
    } else {
        scrollWindow();
        console.cursor.column = 1;
    }
}

// Positions the cursor on a real cell; a pending wrap counts as the place
// behind the last cell of row 30.
int effectiveColumn() {
    return console.cursor.pendingWrap ? kConsoleColumns + 1 : console.cursor.column;
}

void moveBy(int rowStep, int columnStep) {
    int row = console.cursor.row;
    int column = effectiveColumn() + columnStep;
    if (column > kConsoleColumns) {
        if (row < kConsoleRows) {
            ++row;
            column = 1;
        } else {
            column = kConsoleColumns;
        }
    } else if (column < 1) {
        if (row > 1) {
            --row;
            column = kConsoleColumns;
        } else {
            column = 1;
        }
    }
    row = std::clamp(row + rowStep, 1, kConsoleRows);
    column = std::min(column, kConsoleColumns);
    console.cursor = {row, column, false};
}

void writeCode(std::uint8_t code, bool lastOfText) {
    switch (code) {
        case 7:
            queueBeep();
            break;
        case 9: {
            const int column = console.cursor.pendingWrap ? 1 : console.cursor.column;
            const int blanks = 8 - ((column - 2) % 8 + 8) % 8;
            for (int i = 0; i < blanks; ++i) putGlyph(' ', lastOfText && i == blanks - 1);
            break;
        }
        case 10:
        case 13:
            endLine();
            break;
        case 11:
            console.cursor = {1, 1, false};
            break;
        case 12:
            clearScreen();
            break;
        case 28:
            moveBy(0, 1);
            break;
        case 29:
            moveBy(0, -1);
            break;
        case 30:
            moveBy(-1, 0);
            break;
        case 31:
            moveBy(1, 0);
            break;
        default:
            putGlyph(code, lastOfText);
    }
}

// Rounds a drawing coordinate half to even; pixels far outside stay outside.
std::optional<long long> pixelCoordinate(double value) {
    if (std::isnan(value)) return std::nullopt;
    const double rounded = std::nearbyint(std::clamp(value, -1.0e9, 1.0e9));
    return static_cast<long long>(rounded);
}

void plot(long long x, long long y, int colour) {
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight)
        setPixel(static_cast<int>(x), static_cast<int>(y), colour);
}

void horizontalSpan(long long y, long long xa, long long xb, int colour) {
    if (y < 0 || y >= kScreenHeight) return;
    const long long x0 = std::max(std::min(xa, xb), 0LL);
    const long long x1 = std::min(std::max(xa, xb), static_cast<long long>(kScreenWidth - 1));
    if (x0 <= x1) fillPixelSpan(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1), colour);
}

void verticalSpan(long long x, long long ya, long long yb, int colour) {
    if (x < 0 || x >= kScreenWidth) return;
    const long long y0 = std::max(std::min(ya, yb), 0LL);
    const long long y1 = std::min(std::max(ya, yb), static_cast<long long>(kScreenHeight - 1));
    for (long long y = y0; y <= y1; ++y) setPixel(static_cast<int>(x), static_cast<int>(y), colour);
}

// Bresenham between two pixels; far-away ends are first pulled onto the
// line's part near the screen, so the loop stays short.
void slantedLine(long long x1, long long y1, long long x2, long long y2, int colour) {
    constexpr long long kReach = 4096;
    if (std::max({std::llabs(x1), std::llabs(y1), std::llabs(x2), std::llabs(y2)}) > kReach) {
        // Parametric clip to the square [-kReach, kReach]^2.
        long double t0 = 0, t1 = 1;
        const long double dx = static_cast<long double>(x2 - x1), dy = static_cast<long double>(y2 - y1);
        const auto clip = [&](long double p, long double q) {
            if (p == 0) return q >= 0;
            const long double r = q / p;
            if (p < 0) {
                if (r > t1) return false;
                t0 = std::max(t0, r);
            } else {
                if (r < t0) return false;
                t1 = std::min(t1, r);
            }
            return true;
        };
        if (!clip(-dx, static_cast<long double>(x1 + kReach)) || !clip(dx, static_cast<long double>(kReach - x1)) ||
            !clip(-dy, static_cast<long double>(y1 + kReach)) || !clip(dy, static_cast<long double>(kReach - y1)))
            return;
        const long long nx1 = std::llround(static_cast<long double>(x1) + t0 * dx);
        const long long ny1 = std::llround(static_cast<long double>(y1) + t0 * dy);
        const long long nx2 = std::llround(static_cast<long double>(x1) + t1 * dx);
        const long long ny2 = std::llround(static_cast<long double>(y1) + t1 * dy);
        x1 = nx1, y1 = ny1, x2 = nx2, y2 = ny2;
    }
    const long long dx = std::llabs(x2 - x1), dy = -std::llabs(y2 - y1);
    const long long sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    long long error = dx + dy;
    for (;;) {
        plot(x1, y1, colour);
        if (x1 == x2 && y1 == y2) break;
        const long long twice = 2 * error;
        if (twice >= dy) error += dy, x1 += sx;
        if (twice <= dx) error += dx, y1 += sy;
    }
}

struct PixelRect {
    long long x1, y1, x2, y2;
};

std::optional<PixelRect> pixelRect(double x1, double y1, double x2, double y2) {
    const auto a = pixelCoordinate(x1), b = pixelCoordinate(y1);
    const auto c = pixelCoordinate(x2), d = pixelCoordinate(y2);
    if (!a || !b || !c || !d) return std::nullopt;
    return PixelRect{*a, *b, *c, *d};
}

}  // namespace

void setGraphicsScreen() {
    resetDisplay();
    console.foreground = 15;
    console.cursor = {};
    console.cells.fill(kNoCharacter);
}

void clearScreen() {
    clearPixels();
    console.cells.fill(kNoCharacter);
    console.cursor = {};
}

void setColour(std::optional<int> foreground, std::optional<int> background) {
    if (foreground) console.foreground = *foreground & 15;
    if (background) setColourZeroDisplay(*background & 63);
}

void moveCursor(int row, int column) {
    if (row < 1 || row > kConsoleRows || column < 1 || column > kConsoleColumns)
        failProgram("moveCursor(" + std::to_string(row) + ", " + std::to_string(column) +
                    "): außerhalb von Zeile 1..30, Spalte 1..80");
    console.cursor = {row, column, false};
}

void printText(std::string_view text) {
    const auto length = static_cast<int>(text.size());
    if (!console.cursor.pendingWrap && !fitsOnTheRow(console.cursor.column, length)) endLine();
    if (!console.cursor.pendingWrap && console.cursor.column + length <= kConsoleColumns &&
        std::none_of(text.begin(), text.end(), [](char c) { return isActingCode(static_cast<std::uint8_t>(c)); })) {
        writeRunInRow(text);
        return;
    }
    for (std::size_t i = 0; i < text.size(); ++i)
        writeCode(static_cast<std::uint8_t>(text[i]), i + 1 == text.size());
}

void nextPrintZone() {
    const std::optional<int> padding = printZonePadding(effectiveColumn());
    if (!padding) {
        endLine();
        return;
    }
    // The blanks end before column 80 (c0 + n < 66): no wrap.
    static constexpr std::string_view kBlanks = "              ";
    writeRunInRow(kBlanks.substr(0, static_cast<std::size_t>(*padding)));
}

void endLine() {
    resolvePendingWrap();
    console.cursor.column = 1;
    if (console.cursor.row < kConsoleRows) {
        ++console.cursor.row;
    } else {
        scrollWindow();
    }
}

std::string charOf(int code) {
    if (code < 0 || code > 255) failProgram("charOf(" + std::to_string(code) + "): außerhalb von 0..255");
    return std::string(1, static_cast<char>(code));
}

void drawLine(double x1, double y1, double x2, double y2, std::optional<int> colour) {
    const auto r = pixelRect(x1, y1, x2, y2);
    if (!r) return;
    const int c = colour.value_or(console.foreground) & 15;
    if (r->y1 == r->y2) {
        horizontalSpan(r->y1, r->x1, r->x2, c);
    } else if (r->x1 == r->x2) {
        verticalSpan(r->x1, r->y1, r->y2, c);
    } else {
        slantedLine(r->x1, r->y1, r->x2, r->y2, c);
    }
}

void drawBox(double x1, double y1, double x2, double y2, std::optional<int> colour) {
    const auto r = pixelRect(x1, y1, x2, y2);
    if (!r) return;
    const int c = colour.value_or(console.foreground) & 15;
    horizontalSpan(r->y1, r->x1, r->x2, c);
    horizontalSpan(r->y2, r->x1, r->x2, c);
    verticalSpan(r->x1, r->y1, r->y2, c);
    verticalSpan(r->x2, r->y1, r->y2, c);
}

void fillBox(double x1, double y1, double x2, double y2, int colour) {
    const auto r = pixelRect(x1, y1, x2, y2);
    if (!r) return;
    const long long top = std::max(std::min(r->y1, r->y2), 0LL);
    const long long bottom = std::min(std::max(r->y1, r->y2), static_cast<long long>(kScreenHeight - 1));
    for (long long y = top; y <= bottom; ++y) horizontalSpan(y, r->x1, r->x2, colour & 15);
}

void writeCharacter(std::uint8_t code) { writeCode(code, true); }

void invertCursorCell() {
    const auto [row, column, pending] = console.cursor;
    // With a pending wrap the cursor stands behind the screen: nothing to show.
    if (pending) return;
    const int x0 = (column - 1) * kCellWidth;
    const int y0 = (row - 1) * kCellHeight;
    invertPixels(x0, y0, x0 + kCellWidth - 1, y0 + kCellHeight - 1);
}

bool stepCursorBack() {
    if (console.cursor.pendingWrap) {
        console.cursor = {kConsoleRows, kConsoleColumns, false};
        return true;
    }
    if (console.cursor.row == 1 && console.cursor.column == 1) return false;
    if (console.cursor.column > 1) {
        --console.cursor.column;
    } else {
        console.cursor = {console.cursor.row - 1, kConsoleColumns, false};
    }
    return true;
}

void overwriteCursorCell(std::uint8_t code) {
    resolvePendingWrap();
    drawCell(console.cursor.row, console.cursor.column, code);
}

void presentFrame() { presentIfChanged(); }

CursorPosition cursorPosition() { return console.cursor; }

int foregroundColour() { return console.foreground; }

std::optional<std::uint8_t> cellCharacter(int row, int column) {
    const std::int16_t code = cellAt(row, column);
    if (code == kNoCharacter) return std::nullopt;
    return static_cast<std::uint8_t>(code);
}

std::string consoleRowText(int row) {
    std::string text;
    for (int column = 1; column <= kConsoleColumns; ++column) {
        const auto code = cellCharacter(row, column);
        text += static_cast<char>(code.value_or(' '));
    }
    return text;
}

}  // namespace zins
