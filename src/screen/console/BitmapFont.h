// BitmapFont: fonts as the program draws them.
//
// A font maps the codes 0 .. lastCode to glyphs. Every glyph has its own
// width (its advance) and the font's height, as rows of ceil(width / 8) bytes
// with the leftmost pixel in the top bit, top-aligned in the font's height.
// The fonts come from the BDF files in data/fonts, built into the program as
// glyph tables (FontTables.h) at build time (cmake/FontTablesScript.cmake);
// the program parses no font file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zins {

struct Glyph {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rows;

    int bytesPerRow() const { return (width + 7) / 8; }
    bool pixel(int x, int y) const {
        return (rows[static_cast<std::size_t>(y * bytesPerRow() + x / 8)] >> (7 - x % 8)) & 1;
    }
};

struct BitmapFont {
    int height = 0;
    std::vector<Glyph> glyphs;  // index = code

    int lastCode() const { return static_cast<int>(glyphs.size()) - 1; }
};

// A font built into the program, by file name ("console-8x16.bdf"): from its
// glyph table (FontTables.h), made from the BDF file at build time. A missing
// built-in font ends the program.
const BitmapFont& builtInFont(std::string_view fileName);

struct FontTable;
// The font of a glyph table.
BitmapFont fontOfTable(const FontTable& table);

}  // namespace zins
