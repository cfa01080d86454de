/*
 * Draws text in bitmap fonts at free pixel positions and can tell later which of those texts are
 * still visible. Drawing notes the text in a bounded list and then paints its glyphs row by row;
 * nothing is taken off the list when the screen changes. Visibility is instead worked out on
 * request, by comparing each noted text with the present pixels and palette. Set-up empties both
 * the font table and the list, so fonts must be registered after it.
 */
#include "screen/GraphicsKit.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "program/ProgramEnd.h"
#include "screen/console/Console.h"
#include "screen/io/Display.h"
#include "screen/io/Keyboard.h"
#include "screen/io/Tones.h"

namespace zins {
namespace {

constexpr std::size_t kLeastBufferBytes = 1024;

// Holds only addresses: a registered font must outlive its use here.
std::map<FontSlot, const BitmapFont*> fontSlots;
// The kit's working buffer. Nothing is kept in it (the fonts live in their own
// storage); it is only set up, so that a buffer too small to have fails at
// start-up.
std::unique_ptr<std::byte[]> workingBuffer;

// The texts drawn, oldest first; a blinking text replaces itself, and the
// oldest go when there are more than the screens ever hold.
constexpr std::size_t kDrawnTextsKept = 64;
std::vector<DrawnPixelText> drawnTexts;

const BitmapFont* fontIn(FontSlot slot) {
    const auto found = fontSlots.find(slot);
    return found == fontSlots.end() ? nullptr : found->second;
}

void rememberText(DrawnPixelText drawn) {
    // Colour and spacing are not compared, so a text redrawn in another colour replaces its
    // earlier entry and becomes the newest.
    std::erase_if(drawnTexts, [&](const DrawnPixelText& earlier) {
        return earlier.x == drawn.x && earlier.y == drawn.y && earlier.slot == drawn.slot &&
               earlier.text == drawn.text;
    });
    // Makes room before adding, so the list never exceeds 64 entries; a 65th text pushes out the
    // oldest.
    if (drawnTexts.size() >= kDrawnTextsKept) drawnTexts.erase(drawnTexts.begin());
    drawnTexts.push_back(std::move(drawn));
}

// Display does no clipping, so this must hold before a pixel is read.
bool onScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

// Reads the text's glyphs against the pixels as they stand now.
bool stillShown(const DrawnPixelText& drawn, const std::array<Rgb, 16>& palette) {
    const BitmapFont* font = fontIn(drawn.slot);
    if (font == nullptr || drawn.width <= 0 || drawn.height <= 0) return false;
    const auto boxIndex = [&](int column, int row) {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(drawn.width) + static_cast<std::size_t>(column);
    };
    // One flag for each pixel of the text's box, set where a glyph has ink; boxIndex(0, height) is
    // width x height, the size of the box.
    std::vector<bool> glyphPixel(boxIndex(0, drawn.height), false);
    int glyphPixels = 0, kept = 0;
    int x = drawn.x;
    for (const char byte : drawn.text) {
        const auto code = static_cast<std::uint8_t>(byte);
        // Skipped without moving x, exactly as in drawPixelText and pixelTextAdvance; the three
        // loops must agree or the glyphs are sought in the wrong place.
        if (code > font->lastCode()) continue;
        const Glyph& glyph = font->glyphs[code];
        for (int row = 0; row < glyph.height && row < drawn.height; ++row) {
            for (int column = 0; column < glyph.width; ++column) {
                // Ink beyond the screen edge is not counted, so a clipped text is judged by its
                // visible part alone.
                if (!glyph.pixel(column, row) || !onScreen(x + column, drawn.y + row)) continue;
                ++glyphPixels;
                if (pixelAt(x + column, drawn.y + row) == drawn.colour) ++kept;
                const int boxColumn = x + column - drawn.x;
                if (boxColumn >= 0 && boxColumn < drawn.width) glyphPixel[boxIndex(boxColumn, row)] = true;
            }
        }
        x += glyph.width + drawn.spacing;
    }
    // More than half the ink must still have the text's colour: of 100 pixels, 51 kept pass and 50
    // do not. A text wholly off the screen has no ink to count and is not shown.
    if (glyphPixels == 0 || kept * 2 <= glyphPixels) return false;
    // The colour around the glyphs: the most common one in the box.
    std::array<int, 16> around{};
    for (int row = 0; row < drawn.height; ++row) {
        for (int column = 0; column < drawn.width; ++column) {
            if (glyphPixel[boxIndex(column, row)] || !onScreen(drawn.x + column, drawn.y + row)) continue;
            ++around[pixelAt(drawn.x + column, drawn.y + row) & 15u];
        }
    }
    std::size_t paper = 0;
    for (std::size_t c = 1; c < around.size(); ++c) {
        if (around[c] > around[paper]) paper = c;
    }
    // A count of 0 means the box has no free pixel on the screen, so there is no paper to compare.
    // Otherwise the RGB values decide, not the colour numbers, because two numbers can look the
    // same once colour 0 is given another display colour.
    return around[paper] == 0 || !(palette[paper] == palette[static_cast<std::size_t>(drawn.colour & 15)]);
}

}  // namespace

void initGraphicsKit(std::size_t bufferBytes) {
    fontSlots.clear();
    drawnTexts.clear();
    workingBuffer.reset();
    if (bufferBytes >= kLeastBufferBytes) {
        // The nothrow form yields null instead of throwing, so a failed allocation and a size
        // below 1024 end in the same message.
        workingBuffer.reset(new (std::nothrow) std::byte[bufferBytes]);
    }
    if (workingBuffer) return;
    queueBeep();
    moveCursor(1, 1);
    printText("LAUFZEITFEHLER: POWERGRAPH GRAPHIKPUFFER KONNTE NICHT EINGERICHTET WERDEN.");
    endLine();
    printText("Bitte den Graphikpuffer auf mindestens 1024 Bytes einstellen.");
    endLine();
    waitForKeyAndDrain();
    failProgram("Graphikpuffer konnte nicht eingerichtet werden");
}

void registerFont(FontSlot slot, const BitmapFont& font) { fontSlots[slot] = &font; }

void drawPixelText(int y, int x, int colour, FontSlot slot, int spacing, std::string_view text) {
    const BitmapFont* font = fontIn(slot);
    if (font == nullptr) return;
    // Noted before painting, even if clipping leaves nothing visible; the colour is masked to
    // 0..15 so that it can be compared with pixelAt.
    rememberText(DrawnPixelText{x, y, pixelTextAdvance(slot, spacing, text), font->height, colour & 15, slot,
                                spacing, std::string(text)});
    std::vector<std::uint8_t> mask;
    for (const char byte : text) {
        const auto code = static_cast<std::uint8_t>(byte);
        if (code > font->lastCode()) continue;
        const Glyph& glyph = font->glyphs[code];
        // The glyph's columns that fall on the screen.
        const int first = std::max(0, -x);
        // With first, this clips the columns: a glyph 8 wide at x = -3 paints columns 3 to 7, at x
        // = 636 columns 0 to 3. Wholly outside, first is not below last and the row loop never
        // starts.
        const int last = std::min(glyph.width, kScreenWidth - x);
        for (int row = 0; row < glyph.height && first < last; ++row) {
            const int py = y + row;
            if (py < 0 || py >= kScreenHeight) continue;
            mask.clear();
            bool any = false;
            for (int column = first; column < last; ++column) {
                const bool set = glyph.pixel(column, row);
                mask.push_back(set ? 1 : 0);
                any = any || set;
            }
            if (any) paintPixelMask(py, x + first, mask, colour);
        }
        x += glyph.width + spacing;
    }
}

std::vector<DrawnPixelText> shownPixelTexts() {
    // Fetched once, so all texts are judged against the same colours.
    const std::array<Rgb, 16> palette = currentPalette();
    std::vector<DrawnPixelText> shown;
    for (const DrawnPixelText& drawn : drawnTexts) {
        if (stillShown(drawn, palette)) shown.push_back(drawn);
    }
    return shown;
}

int pixelTextAdvance(FontSlot slot, int spacing, std::string_view text) {
    const BitmapFont* font = fontIn(slot);
    if (font == nullptr) return 0;
    int advance = 0;
    for (const char byte : text) {
        const auto code = static_cast<std::uint8_t>(byte);
        if (code > font->lastCode()) continue;
        // The spacing is added after the last glyph too: two glyphs 8 wide with spacing 1 give 18.
        // drawPixelText notes this sum as the width of the text's box.
        advance += font->glyphs[code].width + spacing;
    }
    return advance;
}

}  // namespace zins
