#include "screen/GraphicsKit.h"

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "screen/console/Console.h"
#include "screen/io/Display.h"
#include "screen/io/Keyboard.h"
#include "screen/io/Tones.h"
#include "screen/device/ProgramEnd.h"

namespace zins {
namespace {

constexpr std::size_t kLeastBufferBytes = 1024;

std::map<FontSlot, const BitmapFont*> fontSlots;
// The kit's working buffer. Nothing is kept in it (the fonts live in their own
// storage); it is only set up, so that a buffer too small to have fails at
// start-up.
std::unique_ptr<std::byte[]> workingBuffer;

const BitmapFont* fontIn(FontSlot slot) {
    const auto found = fontSlots.find(slot);
    return found == fontSlots.end() ? nullptr : found->second;
}

}  // namespace

void initGraphicsKit(std::size_t bufferBytes) {
    fontSlots.clear();
    workingBuffer.reset();
    if (bufferBytes >= kLeastBufferBytes) {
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
    std::vector<std::uint8_t> mask;
    for (const char byte : text) {
        const auto code = static_cast<std::uint8_t>(byte);
        if (code > font->lastCode()) continue;
        const Glyph& glyph = font->glyphs[code];
        // The glyph's columns that fall on the screen.
        const int first = std::max(0, -x);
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

int pixelTextAdvance(FontSlot slot, int spacing, std::string_view text) {
    const BitmapFont* font = fontIn(slot);
    if (font == nullptr) return 0;
    int advance = 0;
    for (const char byte : text) {
        const auto code = static_cast<std::uint8_t>(byte);
        if (code > font->lastCode()) continue;
        advance += font->glyphs[code].width + spacing;
    }
    return advance;
}

}  // namespace zins
