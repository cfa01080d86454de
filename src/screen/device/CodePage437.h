// CodePage437: the character set of the program's texts.
//
// Every text of the program is a std::string of code page 437 bytes, one byte a
// character (ä is 132, ─ is 196). This file maps between those codes and
// Unicode: for the source texts written in UTF-8, for characters typed on a
// modern keyboard, and for showing the console as Unicode text. It sits with
// the device contract, which speaks of keys in these codes, so that the
// backends turn typed characters into codes without reaching above it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zins {

// The Unicode character whose glyph code page 437 shows for a code: ☺ for 1,
// ◘ for 8, ä for 132, ─ for 196. Code 0 maps to U+0000.
char32_t unicodeOfCode(std::uint8_t code);

// The code page 437 code of a Unicode character, if the code page has it.
// U+0000..U+007F map to themselves (control characters included).
std::optional<std::uint8_t> codeOfUnicode(char32_t character);

// A UTF-8 text turned into code page 437 bytes: control and ASCII characters
// stay as they are, every other character becomes its code. Ends the program
// with an error report for a character the code page lacks (only the
// program's own texts go through here).
std::string cp437(std::string_view utf8);

// Code page 437 bytes as UTF-8, each code shown as its glyph (unicodeOfCode);
// code 0 becomes a blank.
std::string utf8OfCp437(std::string_view text);

// Decodes one UTF-8 character from the front of text and removes it; nothing
// for a malformed sequence, an overlong form, a surrogate or a value above
// U+10FFFF (one byte is then removed).
std::optional<char32_t> takeUtf8Character(std::string_view& text);

// Appends the UTF-8 bytes of a character.
void appendUtf8(std::string& out, char32_t character);

}  // namespace zins
