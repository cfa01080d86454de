/*
 * Turns BDF font text into packed glyph bitmaps and keeps the parsed built-in fonts for reuse.
 * Parsing takes two steps: a small state machine walks the lines and gathers raw characters, then
 * each character's box is placed in a cell of the font's common height and its pixels are packed
 * eight to a byte. Until that second step the bitmap rows are only views into the input. The
 * built-in fonts are parsed at their first request, and a missing or unreadable one ends the
 * program.
 */
#include "screen/BitmapFont.h"

#include <charconv>
#include <map>
#include <mutex>

#include "screen/EmbeddedFiles.h"
#include "screen/device/ProgramEnd.h"

namespace zins {
namespace {

// Splits a BDF line into its words.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        // Blanks at the end of a line leave i and j both at its end; the test keeps that from
        // adding an empty word.
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// True only if the whole word is a number: "-3" passes, while "12a" and "+3" fail. A failed call
// may still have changed value, as "12a" does, so callers give up on false.
bool toInt(std::string_view word, int& value, int base = 10) {
    const auto* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value, base);
    return ec == std::errc{} && ptr == end;
}

// One character as the input states it, before it is fitted into a cell. hexRows points into the
// parsed bytes, which must outlive it.
struct RawGlyph {
    int advance = 0;
    int boxWidth = 0, boxHeight = 0, boxX = 0, boxY = 0;
    std::vector<std::string_view> hexRows;
};

}  // namespace

std::optional<BitmapFont> parseBdf(std::string_view bytes, std::string* problem) {
    const auto fail = [&](std::string why) -> std::optional<BitmapFont> {
        if (problem != nullptr) *problem = std::move(why);
        return std::nullopt;
    };
    // -1 stands for "not seen yet", which the range check after the loop turns into a failure.
    int ascent = -1, descent = -1;
    std::map<int, RawGlyph> raw;
    RawGlyph current;
    int encoding = -1;
    // Header also covers the space between characters: ENDCHAR leads back to it, so any other
    // state after the loop means an unfinished character.
    enum class Where { Header, Char, Bitmap } where = Where::Header;
    bool started = false;
    int lineNumber = 0;

    while (!bytes.empty()) {
        const auto newline = bytes.find('\n');
        const auto line = bytes.substr(0, newline);
        // A last line without a newline takes all the bytes that remain, which ends the loop.
        bytes.remove_prefix(newline == std::string_view::npos ? bytes.size() : newline + 1);
        ++lineNumber;
        const auto words = wordsOf(line);
        if (words.empty()) continue;
        const auto at = " (Zeile " + std::to_string(lineNumber) + ")";
        const auto key = words[0];
        if (!started) {
            if (key != "STARTFONT") return fail("BDF: STARTFONT fehlt" + at);
            started = true;
            continue;
        }
        // Comes before the keyword tests, so that within a bitmap every line except ENDCHAR is
        // taken as a row, whatever it spells.
        if (where == Where::Bitmap) {
            if (key == "ENDCHAR") {
                // The second step indexes hexRows by box row and relies on this match.
                if (static_cast<int>(current.hexRows.size()) != current.boxHeight)
                    return fail("BDF: falsche Zahl von Bitmap-Zeilen" + at);
                // A character without a usable code is read and checked, then dropped. If a code
                // occurs twice, the later character replaces the earlier.
                if (encoding >= 0) raw[encoding] = current;
                where = Where::Header;
            } else {
                current.hexRows.push_back(key);
            }
            continue;
        }
        if (key == "FONT_ASCENT" && words.size() == 2) {
            if (!toInt(words[1], ascent)) return fail("BDF: FONT_ASCENT" + at);
        } else if (key == "FONT_DESCENT" && words.size() == 2) {
            if (!toInt(words[1], descent)) return fail("BDF: FONT_DESCENT" + at);
        } else if (key == "STARTCHAR") {
            // Starts from zeros, so nothing of the previous character carries over where a keyword
            // is left out.
            current = RawGlyph{};
            encoding = -1;
            where = Where::Char;
        } else if (where == Where::Char && key == "ENCODING" && words.size() >= 2) {
            if (!toInt(words[1], encoding)) return fail("BDF: ENCODING" + at);
            if (encoding > 255) encoding = -1;  // outside code page 437
        } else if (where == Where::Char && key == "DWIDTH" && words.size() >= 2) {
            if (!toInt(words[1], current.advance) || current.advance < 0 || current.advance > 64)
                return fail("BDF: DWIDTH" + at);
        } else if (where == Where::Char && key == "BBX" && words.size() == 5) {
            if (!toInt(words[1], current.boxWidth) || !toInt(words[2], current.boxHeight) ||
                !toInt(words[3], current.boxX) || !toInt(words[4], current.boxY) ||
                current.boxWidth < 0 || current.boxWidth > 64 || current.boxHeight < 0 ||
                current.boxHeight > 64)
                return fail("BDF: BBX" + at);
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
    // The table is indexed by code and ends at the highest one read; raw is known not to be empty
    // here. Codes absent from the input still get an entry, with the common height.
    font.glyphs.resize(static_cast<std::size_t>(raw.rbegin()->first + 1));
    for (auto& glyph : font.glyphs) glyph.height = font.height;
    for (const auto& [code, source] : raw) {
        Glyph& glyph = font.glyphs[static_cast<std::size_t>(code)];
        glyph.width = source.advance;
        glyph.rows.assign(static_cast<std::size_t>(glyph.bytesPerRow() * glyph.height), 0);
        // Cell row of the box's top edge, counted down from the ascent. With ascent 12, boxY -3
        // and boxHeight 10 it is 12 - 7 = 5, so the box fills rows 5 to 14.
        const int top = ascent - (source.boxY + source.boxHeight);
        for (int row = 0; row < source.boxHeight; ++row) {
            const auto hex = source.hexRows[static_cast<std::size_t>(row)];
            for (int column = 0; column < source.boxWidth; ++column) {
                const auto digitIndex = static_cast<std::size_t>(column / 4);
                int nibble = 0;
                // Digits are checked for each box column, even one whose pixel is dropped below;
                // surplus digits at the end of a row are ignored.
                if (digitIndex >= hex.size() || !toInt(hex.substr(digitIndex, 1), nibble, 16))
                    return fail("BDF: Bitmap-Zeile zu kurz oder keine Hexziffer");
                // The leftmost pixel is the highest bit of its digit: column 5 is read from digit
                // 1, bit 2.
                if (((nibble >> (3 - column % 4)) & 1) == 0) continue;
                const int x = source.boxX + column;
                const int y = top + row;
                // Pixels outside the glyph's cell are dropped.
                if (x < 0 || x >= glyph.width || y < 0 || y >= glyph.height) continue;
                // Packed the same way, highest bit leftmost: x = 10 sets 0x20 in the row's second
                // byte.
                glyph.rows[static_cast<std::size_t>(y * glyph.bytesPerRow() + x / 8)] |=
                    static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return font;
}

const BitmapFont& builtInFont(std::string_view fileName) {
    static std::mutex guard;
    static std::map<std::string, BitmapFont, std::less<>> parsed;
    // Held through the parsing too, so two threads asking for the same font can't both parse it or
    // change the map at once.
    std::lock_guard lock(guard);
    if (const auto found = parsed.find(fileName); found != parsed.end()) return found->second;
    const auto bytes = embeddedFile(fileName);
    if (!bytes) failProgram("Schrift fehlt: " + std::string(fileName));
    std::string problem;
    auto font = parseBdf(*bytes, &problem);
    if (!font) failProgram("Schrift " + std::string(fileName) + ": " + problem);
    // Map entries stay where they are when others are added, so the references handed out remain
    // valid.
    return parsed.emplace(std::string(fileName), std::move(*font)).first->second;
}

}  // namespace zins
