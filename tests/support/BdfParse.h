// BdfParse: a BDF font file read into a BitmapFont, for the tests: the
// program itself carries only the glyph tables the build makes from the
// files (cmake/FontTablesScript.cmake), and the tests check those tables
// against this reading of the same files.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/console/BitmapFont.h"

namespace zins::testing {
namespace bdf {

// Splits a BDF line into its words, into words (emptied first: one vector
// serves every line).
inline void splitWords(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
}

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The first word of a BDF line; empty for a blank line.
inline std::string_view firstWord(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    std::size_t j = i;
    while (j < line.size() && !isBlank(line[j])) ++j;
    return line.substr(i, j - i);
}

// The keywords whose values the parser reads.
inline bool wantsValues(std::string_view key) {
    return key == "FONT_ASCENT" || key == "FONT_DESCENT" || key == "ENCODING" || key == "DWIDTH" || key == "BBX";
}

// The value of a hexadecimal digit, or -1.
inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

inline bool toInt(std::string_view word, int& value, int base = 10) {
    const auto* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value, base);
    return ec == std::errc{} && ptr == end;
}

struct RawGlyph {
    int advance = 0;
    int boxWidth = 0, boxHeight = 0, boxX = 0, boxY = 0;
    std::vector<std::string_view> hexRows;
};

}  // namespace bdf

// Parses a BDF font (version 2.1) whose encodings are code page 437 codes.
// Pixels are placed by FONT_ASCENT and each glyph's BBX; the font's height
// is FONT_ASCENT + FONT_DESCENT; codes up to the highest encoding that are
// missing become empty glyphs of width 0. On a malformed file: nothing, and
// a reason in problem.
inline std::optional<BitmapFont> parseBdf(std::string_view bytes, std::string* problem = nullptr) {
    using namespace bdf;
    const auto fail = [&](std::string why) -> std::optional<BitmapFont> {
        if (problem != nullptr) *problem = std::move(why);
        return std::nullopt;
    };
    int ascent = -1, descent = -1;
    std::map<int, RawGlyph> raw;
    RawGlyph current;
    int encoding = -1;
    enum class Where { Header, Char, Bitmap } where = Where::Header;
    bool started = false;
    int lineNumber = 0;
    std::vector<std::string_view> words;

    while (!bytes.empty()) {
        const auto newline = bytes.find('\n');
        const auto line = bytes.substr(0, newline);
        bytes.remove_prefix(newline == std::string_view::npos ? bytes.size() : newline + 1);
        ++lineNumber;
        // The first word alone for most lines (bitmap rows, keywords read
        // without their values); the others only where they are read.
        const auto key = firstWord(line);
        if (key.empty()) continue;
        if (started && (where == Where::Bitmap || !wantsValues(key))) {
            words.assign(1, key);
        } else {
            splitWords(line, words);
        }
        // Made only for a report: building it for every line took most of the start-up.
        const auto at = [&] { return " (Zeile " + std::to_string(lineNumber) + ")"; };
        if (!started) {
            if (key != "STARTFONT") return fail("BDF: STARTFONT fehlt" + at());
            started = true;
            continue;
        }
        if (where == Where::Bitmap) {
            if (key == "ENDCHAR") {
                if (static_cast<int>(current.hexRows.size()) != current.boxHeight)
                    return fail("BDF: falsche Zahl von Bitmap-Zeilen" + at());
                if (encoding >= 0) raw[encoding] = std::move(current);
                where = Where::Header;
            } else {
                current.hexRows.push_back(key);
            }
            continue;
        }
        if (key == "FONT_ASCENT" && words.size() == 2) {
            if (!toInt(words[1], ascent)) return fail("BDF: FONT_ASCENT" + at());
        } else if (key == "FONT_DESCENT" && words.size() == 2) {
            if (!toInt(words[1], descent)) return fail("BDF: FONT_DESCENT" + at());
        } else if (key == "STARTCHAR") {
            current = RawGlyph{};
            encoding = -1;
            where = Where::Char;
        } else if (where == Where::Char && key == "ENCODING" && words.size() >= 2) {
            if (!toInt(words[1], encoding)) return fail("BDF: ENCODING" + at());
            if (encoding > 255) encoding = -1;  // outside code page 437
        } else if (where == Where::Char && key == "DWIDTH" && words.size() >= 2) {
            if (!toInt(words[1], current.advance) || current.advance < 0 || current.advance > 64)
                return fail("BDF: DWIDTH" + at());
        } else if (where == Where::Char && key == "BBX" && words.size() == 5) {
            if (!toInt(words[1], current.boxWidth) || !toInt(words[2], current.boxHeight) ||
                !toInt(words[3], current.boxX) || !toInt(words[4], current.boxY) ||
                current.boxWidth < 0 || current.boxWidth > 64 || current.boxHeight < 0 ||
                current.boxHeight > 64)
                return fail("BDF: BBX" + at());
        } else if (where == Where::Char && key == "BITMAP") {
            where = Where::Bitmap;
        } else if (key == "ENDFONT") {
            break;
        }
    }
    if (where != Where::Header) return fail("BDF: Zeichen nicht abgeschlossen");
    if (ascent < 0 || descent < 0 || ascent + descent <= 0 || ascent + descent > 64)
        return fail("BDF: FONT_ASCENT/FONT_DESCENT fehlen");
    if (raw.empty()) return fail("BDF: keine Zeichen");

    BitmapFont font;
    font.height = ascent + descent;
    font.glyphs.resize(static_cast<std::size_t>(raw.rbegin()->first + 1));
    for (auto& glyph : font.glyphs) glyph.height = font.height;
    for (const auto& [code, source] : raw) {
        Glyph& glyph = font.glyphs[static_cast<std::size_t>(code)];
        glyph.width = source.advance;
        glyph.rows.assign(static_cast<std::size_t>(glyph.bytesPerRow() * glyph.height), 0);
        const int top = ascent - (source.boxY + source.boxHeight);
        for (int row = 0; row < source.boxHeight; ++row) {
            // The row's pixels as bits, leftmost in the top bit: the box is at
            // most 64 wide.
            const auto hex = source.hexRows[static_cast<std::size_t>(row)];
            const auto digits = static_cast<std::size_t>((source.boxWidth + 3) / 4);
            if (hex.size() < digits) return fail("BDF: Bitmap-Zeile zu kurz oder keine Hexziffer");
            std::uint64_t bits = 0;
            for (std::size_t d = 0; d < digits; ++d) {
                const int nibble = hexDigit(hex[d]);
                if (nibble < 0) return fail("BDF: Bitmap-Zeile zu kurz oder keine Hexziffer");
                bits |= static_cast<std::uint64_t>(nibble) << (60 - 4 * d);
            }
            const int y = top + row;
            // Pixels outside the glyph's cell are dropped.
            if (y < 0 || y >= glyph.height || source.boxWidth == 0) continue;
            bits &= ~std::uint64_t{0} << (64 - source.boxWidth);
            // Moved to the glyph's columns: pixel x in bit 63 - x.
            if (source.boxX >= 64 || source.boxX <= -64) continue;
            bits = source.boxX >= 0 ? bits >> source.boxX : bits << -source.boxX;
            if (glyph.width < 64) bits &= ~(~std::uint64_t{0} >> glyph.width);
            for (int k = 0; k < glyph.bytesPerRow(); ++k) {
                glyph.rows[static_cast<std::size_t>(y * glyph.bytesPerRow() + k)] |=
                    static_cast<std::uint8_t>(bits >> (56 - 8 * k));
            }
        }
    }
    return font;
}

}  // namespace zins::testing
