/*
 * Unpacks glyph tables into fonts on first request and keeps them by file name, so later requests
 * share one object.
 */
#include "screen/console/BitmapFont.h"

#include <map>
#include <mutex>

#include "program/ProgramEnd.h"
#include "screen/console/FontTables.h"

namespace zins {

BitmapFont fontOfTable(const FontTable& table) {
    BitmapFont font;
    font.height = table.height;
    font.glyphs.resize(static_cast<std::size_t>(table.glyphCount));
    const std::uint8_t* rows = table.rows;
    for (std::size_t code = 0; code < font.glyphs.size(); ++code) {
        Glyph& glyph = font.glyphs[code];
        glyph.width = table.widths[code];
        glyph.height = table.height;
        // Glyphs lie back to back, so a wrong width would shift those after it; 9 x 16 pixels take
        // 2 * 16 = 32 bytes.
        const auto size = static_cast<std::size_t>(glyph.bytesPerRow() * glyph.height);
        glyph.rows.assign(rows, rows + size);
        rows += size;
    }
    return font;
}

const BitmapFont& builtInFont(std::string_view fileName) {
    static std::mutex guard;
    static std::map<std::string, BitmapFont, std::less<>> parsed;
    std::lock_guard lock(guard);
    if (const auto found = parsed.find(fileName); found != parsed.end()) return found->second;
    const auto table = fontTable(fileName);
    if (!table) failProgram("Schrift fehlt: " + std::string(fileName));
    // Map nodes stay put on later inserts and nothing is erased, so the reference stays valid
    // after the lock is released.
    return parsed.emplace(std::string(fileName), fontOfTable(*table)).first->second;
}

}  // namespace zins
