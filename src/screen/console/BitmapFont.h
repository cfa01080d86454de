// BitmapFont: fonts as the program draws them, and their BDF source.
//
// A font maps the codes 0 .. lastCode to glyphs. Every glyph has its own
// width (its advance) and the font's height, as rows of ceil(width / 8) bytes
// with the leftmost pixel in the top bit, top-aligned in the font's height.
// The fonts come from the BDF files in data/fonts, built into the program as
// glyph tables (FontTables.h) and as the files themselves (EmbeddedFiles.h).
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

// Parses a BDF font (version 2.1) whose encodings are code page 437 codes.
// Pixels are placed by FONT_ASCENT and each glyph's BBX; the font's height
// is FONT_ASCENT + FONT_DESCENT; codes up to the highest encoding that are
// missing become empty glyphs of width 0. On a malformed file: nothing, and
// a reason in problem.
std::optional<BitmapFont> parseBdf(std::string_view bytes, std::string* problem = nullptr);

// A font built into the program, by file name ("console-8x16.bdf"): from its
// glyph table (FontTables.h), made from the BDF file at build time. A missing
// built-in font ends the program.
const BitmapFont& builtInFont(std::string_view fileName);

struct FontTable;
// The font of a glyph table.
BitmapFont fontOfTable(const FontTable& table);

}  // namespace zins
