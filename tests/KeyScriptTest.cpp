// Key scripts that are not well-formed UTF-8 or name unknown keys are
// refused with a one-line message that says what is wrong and at which byte.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "screen/device/headless/KeyScript.h"

namespace zins {
namespace {

struct BadScript {
    std::string_view script;
    const char* problem;
};

// Every way UTF-8 can be malformed, each after a good character so that the
// position counts from 1 past it.
const BadScript kNotUtf8[] = {
    // Overlong forms: each would decode to a character of a shorter form.
    {"1\xC0\xB1", "Tastenfolge: kein UTF-8 bei Byte 2: überlange Folge 0xC0 0xB1 für U+0031"},
    {"1\xC1\xBF", "Tastenfolge: kein UTF-8 bei Byte 2: überlange Folge 0xC1 0xBF für U+007F"},
    {"1\xE0\x80\xAF", "Tastenfolge: kein UTF-8 bei Byte 2: überlange Folge 0xE0 0x80 0xAF für U+002F"},
    {"1\xE0\x9F\xBF", "Tastenfolge: kein UTF-8 bei Byte 2: überlange Folge 0xE0 0x9F 0xBF für U+07FF"},
    {"1\xF0\x8F\xBF\xBF", "Tastenfolge: kein UTF-8 bei Byte 2: überlange Folge 0xF0 0x8F 0xBF 0xBF für U+FFFF"},
    // Surrogates and characters beyond Unicode.
    {"1\xED\xA0\x80", "Tastenfolge: kein UTF-8 bei Byte 2: Folge 0xED 0xA0 0x80 ist ein Surrogat (U+D800)"},
    {"1\xED\xBF\xBF", "Tastenfolge: kein UTF-8 bei Byte 2: Folge 0xED 0xBF 0xBF ist ein Surrogat (U+DFFF)"},
    {"1\xF4\x90\x80\x80", "Tastenfolge: kein UTF-8 bei Byte 2: Folge 0xF4 0x90 0x80 0x80 liegt über U+10FFFF"},
    {"1\xF7\xBF\xBF\xBF", "Tastenfolge: kein UTF-8 bei Byte 2: Folge 0xF7 0xBF 0xBF 0xBF liegt über U+10FFFF"},
    // Bytes out of place: a continuation alone, bytes UTF-8 never uses,
    // a sequence cut short inside the text or at its end.
    {"1\x80", "Tastenfolge: kein UTF-8 bei Byte 2: Folgebyte 0x80 ohne Startbyte"},
    {"1ä\xBF", "Tastenfolge: kein UTF-8 bei Byte 4: Folgebyte 0xBF ohne Startbyte"},
    {"1\xF8\x88\x80\x80\x80", "Tastenfolge: kein UTF-8 bei Byte 2: Byte 0xF8 kommt in UTF-8 nicht vor"},
    {"1\xFF", "Tastenfolge: kein UTF-8 bei Byte 2: Byte 0xFF kommt in UTF-8 nicht vor"},
    {"1\xE2\x82" "2", "Tastenfolge: kein UTF-8 bei Byte 2: der Folge 0xE2 0x82 fehlt ein Folgebyte"},
    {"1\xC3", "Tastenfolge: kein UTF-8 bei Byte 2: die Folge 0xC3 bricht am Ende ab"},
    {"1\xF0\x9F\x98", "Tastenfolge: kein UTF-8 bei Byte 2: die Folge 0xF0 0x9F 0x98 bricht am Ende ab"},
    // Inside braces too: the bytes are named, not the key.
    {"{Ent\xC0\xB1r}", "Tastenfolge: kein UTF-8 bei Byte 5: überlange Folge 0xC0 0xB1 für U+0031"},
};

// Well-formed text the script cannot type.
const BadScript kNotTypeable[] = {
    {"12€", "Tastenfolge: Zeichen U+20AC ohne Code in Codeseite 437 (Byte 3)"},
    {"1\xF0\x9F\x98\x80", "Tastenfolge: Zeichen U+1F600 ohne Code in Codeseite 437 (Byte 2)"},
    {std::string_view("1\0", 2), "Tastenfolge: Zeichen U+0000 ohne Code in Codeseite 437 (Byte 2)"},
    {"1{Enter", "Tastenfolge: '{' ohne '}' (Byte 2)"},
    {"1{Enterr}", "Tastenfolge: unbekannte Taste {Enterr} (Byte 2)"},
    {"{}", "Tastenfolge: unbekannte Taste {} (Byte 1)"},
    {"{{Enter}", "Tastenfolge: unbekannte Taste {{Enter} (Byte 1)"},
    // Control characters in a name are not sent to the terminal.
    {"{\x1b[2J}", "Tastenfolge: unbekannte Taste {?[2J} (Byte 1)"},
};

TEST(KeyScript, RefusesBytesThatAreNotUtf8NamingTheByte) {
    for (const BadScript& bad : kNotUtf8) {
        std::string problem;
        EXPECT_FALSE(parseKeyScript(bad.script, problem)) << bad.problem;
        EXPECT_EQ(problem, bad.problem);
    }
}

TEST(KeyScript, RefusesWhatItCannotTypeNamingTheByte) {
    for (const BadScript& bad : kNotTypeable) {
        std::string problem;
        EXPECT_FALSE(parseKeyScript(bad.script, problem)) << bad.problem;
        EXPECT_EQ(problem, bad.problem);
    }
}

TEST(KeyScript, TakesEveryFormOfWellFormedUtf8) {
    // The shortest forms at the edges of each length, as far as code page
    // 437 has them: U+007E, U+00A0 (2 bytes), U+2302 and U+25A0 (3 bytes).
    std::string problem;
    const auto script = parseKeyScript("~\xC2\xA0\xE2\x8C\x82\xE2\x96\xA0", problem);
    ASSERT_TRUE(script) << problem;
    const std::vector<Key> keys = {{'~', 0}, {255, 0}, {127, 0}, {254, 0}};
    EXPECT_EQ(script->segments.at(0), keys);
}

TEST(KeyScript, AnUnknownNameIsQuotedShort) {
    const std::string longName = "{" + std::string(120000, 'x') + "}";
    std::string problem;
    EXPECT_FALSE(parseKeyScript("1" + longName, problem));
    EXPECT_EQ(problem, "Tastenfolge: unbekannte Taste {" + std::string(24, 'x') + "…} (Byte 2)");
    // Cut after whole characters, never inside one.
    std::string umlauts;
    for (int i = 0; i < 30; ++i) umlauts += "ä";
    EXPECT_FALSE(parseKeyScript("{" + umlauts + "}", problem));
    std::string expected = "Tastenfolge: unbekannte Taste {";
    for (int i = 0; i < 24; ++i) expected += "ä";
    EXPECT_EQ(problem, expected + "…} (Byte 1)");
}

}  // namespace
}  // namespace zins
