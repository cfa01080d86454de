/*
 * Translates text between one-byte character codes and Unicode through a single constant table,
 * with UTF-8 as the outside form. On the way in, cp437 lets takeUtf8Character consume its view
 * from the front and has codeOfUnicode search the table for each character. On the way out,
 * utf8OfCp437 indexes the table by code and appendUtf8 encodes what it finds. Nothing but the
 * table is shared and it never changes, so calls may come in any order.
 */
#include "screen/device/CodePage437.h"

#include <array>

#include "program/ProgramEnd.h"

namespace zins {
namespace {

// The glyph of every code, as Unicode.
constexpr std::array<char32_t, 256> kUnicodeOfCode = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 8
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 16
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 24
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 32
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 40
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 48
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 56
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 64
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 72
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 80
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 88
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 96
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 104
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 112
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 120
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248
};

}  // namespace

// The table has 256 entries and code is eight bits wide, so no value can index past the end.
char32_t unicodeOfCode(std::uint8_t code) { return kUnicodeOfCode[code]; }

// Two characters can share a code: U+0001 and U+263A both give 1. Going to a code and back through
// unicodeOfCode therefore yields the glyph, not always the character put in.
std::optional<std::uint8_t> codeOfUnicode(char32_t character) {
    if (character < 0x80) return static_cast<std::uint8_t>(character);
    // Characters below 0x80 have already returned, so this covers the upper half: U+00E4 is found
    // at index 132.
    for (std::size_t code = 0x80; code < 256; ++code) {
        if (kUnicodeOfCode[code] == character) return static_cast<std::uint8_t>(code);
    }
    // The glyphs of codes 1..31 and 127, for texts that spell them out.
    for (std::size_t code = 1; code < 32; ++code) {
        if (kUnicodeOfCode[code] == character) return static_cast<std::uint8_t>(code);
    }
    // U+2302 ends up here, while U+007F already got the same code from the first test.
    if (character == kUnicodeOfCode[127]) return std::uint8_t{127};
    return std::nullopt;
}

// A non-empty text always loses at least one byte, so a loop that runs until it is empty ends. An
// empty text also gives nothing, so a caller must test for that first to tell the end from a
// malformed byte.
std::optional<char32_t> takeUtf8Character(std::string_view& text) {
    if (text.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        length = 1;
        value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        // A continuation byte or 0xF8 and above cannot begin a character. Dropping just this byte
        // lets the next call try the one after it.
        text.remove_prefix(1);
        return std::nullopt;
    }
    // Checked before the loop below, which would otherwise read past the end of a sequence that
    // was cut off.
    if (text.size() < length) {
        text.remove_prefix(1);
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            text.remove_prefix(1);
            return std::nullopt;
        }
        // Each continuation byte adds six bits. For ä, bytes C3 A4, the lead leaves 3 and the next
        // byte 0x24, giving 3 * 64 + 36 = 228, U+00E4.
        value = (value << 6) | (next & 0x3F);
    }
    // Only the shortest form of a character, and no surrogates or values
    // beyond Unicode: "\xC0\xB1" is not a "1".
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // kLeast is indexed by length, 1 to 4, so its first entry is only a filler. For C0 B1 the
    // value is 0x31, below the 0x80 that two bytes require.
    if (value < kLeast[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        text.remove_prefix(1);
        return std::nullopt;
    }
    text.remove_prefix(length);
    return value;
}

// The limits are what one, two and three bytes can carry: 7, 11 and 16 bits. U+2500 takes three
// bytes: 0xE0 | 2, 0x80 | 0x14 and 0x80 | 0, that is E2 94 80.
void appendUtf8(std::string& out, char32_t character) {
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        out += static_cast<char>(0xC0 | (character >> 6));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        out += static_cast<char>(0xE0 | (character >> 12));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (character >> 18));
        out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
}

std::string cp437(std::string_view utf8) {
    std::string out;
    // Each character takes at least one byte of UTF-8 and becomes exactly one here, so the input's
    // size is enough.
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const auto character = takeUtf8Character(utf8);
        // Malformed UTF-8 and a character missing from the table both leave code empty and end in
        // the same failure. The dereference below relies on failProgram not returning.
        const auto code = character ? codeOfUnicode(*character) : std::nullopt;
        if (!code) failProgram("cp437: Zeichen ohne Code in Codeseite 437");
        out += static_cast<char>(*code);
    }
    return out;
}

std::string utf8OfCp437(std::string_view text) {
    std::string out;
    for (const char byte : text) {
        const auto code = static_cast<std::uint8_t>(byte);
        // Code 0 would otherwise put a NUL byte into the result. It is the one code that cp437
        // does not bring back: it returns as 32.
        appendUtf8(out, code == 0 ? U' ' : unicodeOfCode(code));
    }
    return out;
}

}  // namespace zins
