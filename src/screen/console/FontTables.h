// FontTables: the built-in fonts as glyph tables, made from the BDF files of
// data/fonts at build time (cmake/FontTablesScript.cmake), so that starting
// the program parses nothing. BitmapFont.h turns a table into a BitmapFont.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zins {

// Codes 0 .. glyphCount - 1: each glyph's width, and all glyphs' rows one
// after the other, ceil(width / 8) bytes a row and height rows a glyph, the
// leftmost pixel in the top bit.
struct FontTable {
    std::string_view name;
    int height;
    int glyphCount;
    const std::uint8_t* widths;
    const std::uint8_t* rows;
};

// The table of a built-in font by file name ("console-8x16.bdf").
std::optional<FontTable> fontTable(std::string_view name);

}  // namespace zins
