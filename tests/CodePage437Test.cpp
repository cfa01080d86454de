// Code page 437 against Unicode: every code, both ways.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "screen/device/CodePage437.h"

namespace zins {
namespace {

TEST(CodePage437, EveryCodeHasItsOwnGlyphAndMapsBack) {
    std::set<char32_t> seen;
    for (int code = 1; code < 256; ++code) {
        const char32_t glyph = unicodeOfCode(static_cast<std::uint8_t>(code));
        EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " shares its glyph";
        const auto back = codeOfUnicode(glyph);
        ASSERT_TRUE(back) << code;
        // Codes below 128 come back from their ASCII value; the glyphs of the
        // control codes map back too.
        EXPECT_EQ(*back, code) << code;
    }
}

TEST(CodePage437, GlyphsTheProgramShows) {
    struct Case {
        std::uint8_t code;
        char32_t glyph;
    };
    const Case cases[] = {
        {1, U'☺'}, {7, U'•'}, {8, U'◘'}, {13, U'♪'}, {127, U'⌂'}, {129, U'ü'}, {132, U'ä'},
        {142, U'Ä'}, {148, U'ö'}, {153, U'Ö'}, {154, U'Ü'}, {168, U'¿'}, {174, U'«'},
        {175, U'»'}, {196, U'─'}, {217, U'┘'}, {225, U'ß'}, {255, U'\u00A0'},
    };
    for (const Case& c : cases) EXPECT_EQ(unicodeOfCode(c.code), c.glyph) << int{c.code};
}

TEST(CodePage437, TextsBothWays) {
    EXPECT_EQ(cp437("Rückzahlungsbeginn"), "R\x81" "ckzahlungsbeginn");
    EXPECT_EQ(cp437("<─┘ ä"), "<\xc4\xd9 \x84");
    EXPECT_EQ(utf8OfCp437(std::string("\x00\x01\x84\xe1", 4)), " ☺äß");
    EXPECT_FALSE(codeOfUnicode(U'€'));
}

TEST(CodePage437, MalformedUtf8IsSkippedByteByByte) {
    std::string_view text = "\xC3\x28z";  // a lead byte without its continuation
    EXPECT_FALSE(takeUtf8Character(text));
    EXPECT_EQ(takeUtf8Character(text), U'(');
    EXPECT_EQ(takeUtf8Character(text), U'z');
    EXPECT_FALSE(takeUtf8Character(text));
    std::string_view cut = "\xE2\x94";  // a character cut short
    EXPECT_FALSE(takeUtf8Character(cut));
    // Overlong forms, surrogates and values beyond U+10FFFF are no characters.
    for (std::string_view bad : {"\xC0\xB1", "\xE0\x80\xB1", "\xF0\x80\x80\xB1", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        EXPECT_FALSE(takeUtf8Character(bad));
    }
}

}  // namespace
}  // namespace zins
