#include "screen/ScreenText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "screen/GraphicsKit.h"
#include "screen/console/Console.h"
#include "screen/device/CodePage437.h"
#include "screen/io/Display.h"

namespace zins {
namespace {

constexpr int kSameLinePixels = 4;

// The dialog font draws its own signs at three control codes; elsewhere a
// code shows its code page 437 glyph.
std::string pixelTextUtf8(FontSlot slot, const std::string& text) {
    if (slot != kDialogSlot) return utf8OfCp437(text);
    std::string utf8;
    for (const char byte : text) {
        switch (static_cast<std::uint8_t>(byte)) {
            case 7: utf8 += "\u25C4"; break;   // the arrowhead of the RETURN sign
            case 13: utf8 += "\u00AE"; break;  // registered sign
            case 14: utf8 += "\u00A9"; break;  // copyright sign
            default: utf8 += utf8OfCp437(std::string(1, byte));
        }
    }
    return utf8;
}

int bandOf(int y, int height) { return std::clamp((y + height / 2) / kCellHeight + 1, 1, kConsoleRows); }

// Whether a character cell shows pixels in the colour.
bool cellShowsColour(int row, int column, int colour) {
    const auto code = cellCharacter(row, column);
    if (!code || *code == ' ' || *code == 0) return false;
    for (int y = (row - 1) * kCellHeight; y < row * kCellHeight; ++y) {
        for (int x = (column - 1) * kCellWidth; x < column * kCellWidth; ++x) {
            if (pixelAt(x, y) == colour) return true;
        }
    }
    return false;
}

ScreenLine consoleLine(int row, const std::string& text, int alertColour) {
    ScreenLine line{ScreenLine::Kind::ConsoleRow, row, false, text};
    for (int column = 1; column <= kConsoleColumns; ++column) {
        if (!cellShowsColour(row, column, alertColour & 15)) continue;
        if (!line.alert) line.alertFirstColumn = column;
        line.alert = true;
        line.alertLastColumn = column;
    }
    return line;
}

// The characters of a text that end left of x.
std::size_t charactersLeftOf(const DrawnPixelText& text, int x) {
    std::size_t count = 0;
    while (count < text.text.size() &&
           text.x + pixelTextAdvance(text.slot, text.spacing, std::string_view(text.text).substr(0, count + 1)) <= x)
        ++count;
    return count;
}

// The texts of one line, left to right, as one text; a text that starts
// inside the box of the one before goes between that one's characters.
ScreenLine joinLine(std::vector<DrawnPixelText> texts, int alertColour) {
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    ScreenLine line{ScreenLine::Kind::PixelText, bandOf(texts.front().y, texts.front().height), false, ""};
    std::size_t i = 0;
    while (i < texts.size()) {
        const DrawnPixelText& outer = texts[i++];
        std::size_t done = 0;  // characters of outer already in the line
        if (!line.text.empty()) line.text += ' ';
        for (; i < texts.size() && texts[i].x < outer.x + outer.width; ++i) {
            const std::size_t at = std::max(done, charactersLeftOf(outer, texts[i].x));
            line.text += pixelTextUtf8(outer.slot, outer.text.substr(done, at - done));
            line.text += pixelTextUtf8(texts[i].slot, texts[i].text);
            line.alert = line.alert || texts[i].colour == (alertColour & 15);
            // The blanks it covers are not read.
            done = at;
            while (done < outer.text.size() && outer.text[done] == ' ' &&
                   outer.x + pixelTextAdvance(outer.slot, outer.spacing, std::string_view(outer.text).substr(0, done + 1)) <=
                       texts[i].x + texts[i].width)
                ++done;
        }
        line.text += pixelTextUtf8(outer.slot, outer.text.substr(done));
        line.alert = line.alert || outer.colour == (alertColour & 15);
    }
    return line;
}

}  // namespace

std::vector<std::string> consoleRowsUtf8() {
    std::vector<std::string> rows;
    for (int row = 1; row <= kConsoleRows; ++row) rows.push_back(utf8OfCp437(consoleRowText(row)));
    return rows;
}

std::vector<ScreenLine> screenLines(int alertColour) {
    // Pixel texts into lines, top down.
    std::vector<DrawnPixelText> texts = shownPixelTexts();
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
    std::vector<ScreenLine> pixelLines;
    for (std::size_t first = 0; first < texts.size();) {
        std::size_t end = first + 1;
        while (end < texts.size() && texts[end].y - texts[first].y <= kSameLinePixels) ++end;
        pixelLines.push_back(joinLine({texts.begin() + static_cast<std::ptrdiff_t>(first),
                                       texts.begin() + static_cast<std::ptrdiff_t>(end)},
                                      alertColour));
        first = end;
    }
    std::stable_sort(pixelLines.begin(), pixelLines.end(), [](const auto& a, const auto& b) { return a.row < b.row; });

    std::vector<ScreenLine> lines;
    auto pixelLine = pixelLines.begin();
    const std::vector<std::string> rows = consoleRowsUtf8();
    for (int row = 1; row <= kConsoleRows; ++row) {
        for (; pixelLine != pixelLines.end() && pixelLine->row == row; ++pixelLine) lines.push_back(*pixelLine);
        lines.push_back(consoleLine(row, rows[static_cast<std::size_t>(row - 1)], alertColour));
    }
    return lines;
}

}  // namespace zins
