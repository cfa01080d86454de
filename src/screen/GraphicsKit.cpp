#include "screen/GraphicsKit.h"

#include <map>
#include <memory>
#include <new>

#include "screen/Console.h"
#include "screen/Display.h"
#include "screen/Keyboard.h"
#include "screen/Tones.h"
#include "screen/device/ProgramEnd.h"

namespace zins {
namespace {

constexpr std::size_t kLeastBufferBytes = 1024;

std::map<FontSlot, const BitmapFont*> fontSlots;
// The kit's working buffer: the kit keeps its state here, as the fonts need
// none beyond their own storage.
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
    const auto c = static_cast<std::uint8_t>(colour & 15);
    bool drewAny = false;
    for (const char byte : text) {
        const auto code = static_cast<std::uint8_t>(byte);
        if (code > font->lastCode()) continue;
        const Glyph& glyph = font->glyphs[code];
        for (int row = 0; row < glyph.height; ++row) {
            const int py = y + row;
            if (py < 0 || py >= kScreenHeight) continue;
            std::uint8_t* line = pixelRow(py);
            for (int column = 0; column < glyph.width; ++column) {
                const int px = x + column;
                if (px < 0 || px >= kScreenWidth || !glyph.pixel(column, row)) continue;
                line[px] = c;
                drewAny = true;
            }
        }
        x += glyph.width + spacing;
    }
    if (drewAny) markDisplayChanged();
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
