/*
 * Turns the text of a key script into segments of key presses, or into a German one-line message
 * saying what is wrong and at which byte. parseKeyScript runs over the text twice: the first pass
 * decodes it all and stops at the first malformed byte, the second builds the keys. The second
 * pass and quotedName therefore rely on well-formed input and don't look at the decoder's error
 * again. Nothing here keeps state between calls.
 */
#include "screen/device/headless/KeyScript.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "screen/device/CodePage437.h"
#include "screen/device/ScanCodes.h"

namespace zins {
namespace {

// A key holds either a character code with scan code 0, or character code 0 with a scan code.
struct NamedKey {
    std::string_view name;
    Key key;
};

// Names match exactly, case included. The size must equal the number of entries: a spare slot
// would have an empty name and make {} a known key.
constexpr std::array<NamedKey, 26> kNamedKeys = {{
    {"Enter", {keycode::kEnter, 0}},   {"Esc", {keycode::kEsc, 0}},
    {"Backspace", {keycode::kBackspace, 0}}, {"Tab", {keycode::kTab, 0}},
    {"Left", {0, scan::kLeft}},        {"Right", {0, scan::kRight}},
    {"Up", {0, scan::kUp}},            {"Down", {0, scan::kDown}},
    {"Home", {0, scan::kHome}},        {"End", {0, scan::kEnd}},
    {"Ins", {0, scan::kInsert}},       {"Del", {0, scan::kDelete}},
    {"PgUp", {0, scan::kPageUp}},      {"PgDn", {0, scan::kPageDown}},
    {"F1", {0, 59}},  {"F2", {0, 60}}, {"F3", {0, 61}}, {"F4", {0, 62}},
    {"F5", {0, 63}},  {"F6", {0, 64}}, {"F7", {0, 65}}, {"F8", {0, 66}},
    {"F9", {0, 67}},  {"F10", {0, 68}}, {"F11", {0, scan::kF11}}, {"F12", {0, scan::kF12}},
}};

// An unknown name is quoted up to this many characters.
constexpr std::size_t kQuotedCharacters = 24;

std::string hexByte(std::uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

std::string codePoint(char32_t character) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

// A length above 0 is also how far the caller must advance.
struct Decoded {
    char32_t character = 0;
    std::size_t length = 0;  // 0: malformed, why says how
    std::string why;
};

// One character from the front of text, by the rules of RFC 3629: a lead
// byte, then exactly its continuation bytes, in the shortest form, neither a
// surrogate nor above U+10FFFF.
Decoded decodeUtf8(std::string_view text) {
    // The text must not be empty. The unsigned cast keeps bytes from 0x80 up from comparing as
    // negative where char is signed.
    const auto lead = static_cast<std::uint8_t>(text[0]);
    if (lead < 0x80) return {lead, 1, {}};
    if (lead < 0xC0) return {0, 0, "Folgebyte " + hexByte(lead) + " ohne Startbyte"};
    if (lead >= 0xF8) return {0, 0, "Byte " + hexByte(lead) + " kommt in UTF-8 nicht vor"};
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Keeps the lead byte's payload bits: for length 3 the mask is 0x0F, so E2 gives 2. With 82
    // and AC the loop then makes 0x82 and 0x20AC.
    char32_t value = lead & (0x7F >> length);
    std::string bytes = hexByte(lead);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size()) return {0, 0, "die Folge " + bytes + " bricht am Ende ab"};
        const auto next = static_cast<std::uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80) return {0, 0, "der Folge " + bytes + " fehlt ein Folgebyte"};
        bytes += " " + hexByte(next);
        value = (value << 6) | (next & 0x3F);
    }
    // Smallest value that needs each length, indexed by length. C0 80 decodes to 0, below 0x80,
    // and is refused as overlong.
    constexpr std::array<char32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kLeast[length]) return {0, 0, "überlange Folge " + bytes + " für " + codePoint(value)};
    if (value >= 0xD800 && value <= 0xDFFF) return {0, 0, "Folge " + bytes + " ist ein Surrogat (" + codePoint(value) + ")"};
    // Lead bytes up to F7 get this far; F4 90 80 80, for example, gives 0x110000.
    if (value > 0x10FFFF) return {0, 0, "Folge " + bytes + " liegt über U+10FFFF"};
    return {value, length, {}};
}

std::string atByte(std::size_t offset) { return " (Byte " + std::to_string(offset + 1) + ")"; }

// An unknown name as the message shows it: at most kQuotedCharacters
// characters, control characters as '?', so that the line stays one short
// line on a terminal.
std::string quotedName(std::string_view name) {
    std::string quoted;
    std::size_t characters = 0;
    while (!name.empty() && characters < kQuotedCharacters) {
        const Decoded decoded = decodeUtf8(name);  // the script was checked: never malformed
        const char32_t c = decoded.character;
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            quoted += '?';
        } else {
            quoted += name.substr(0, decoded.length);
        }
        name.remove_prefix(decoded.length);
        ++characters;
    }
    // A name of exactly kQuotedCharacters characters is used up by the loop and gets no ellipsis.
    if (!name.empty()) quoted += "…";
    return quoted;
}

}  // namespace

std::optional<KeyScript> parseKeyScript(std::string_view utf8, std::string& problem) {
    // The whole text first, so that a bad byte inside braces is named as such.
    for (std::size_t at = 0; at < utf8.size();) {
        const Decoded decoded = decodeUtf8(utf8.substr(at));
        if (decoded.length == 0) {
            problem = "Tastenfolge: kein UTF-8 bei Byte " + std::to_string(at + 1) + ": " + decoded.why;
            return std::nullopt;
        }
        at += decoded.length;
    }

    KeyScript script;
    // The first segment exists from the start, so back() is valid below; an empty script yields
    // one empty segment.
    script.segments.emplace_back();
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::string_view rest = utf8.substr(at);
        if (rest.front() == '{') {
            const auto close = rest.find('}');
            if (close == std::string_view::npos) {
                problem = "Tastenfolge: '{' ohne '}'" + atByte(at);
                return std::nullopt;
            }
            // For {Enter} close is 6, so the name is the 5 bytes after the brace and the position
            // moves on by 7. Braces are ASCII and can't occur inside a multi-byte sequence, so the
            // name is whole characters.
            const auto name = rest.substr(1, close - 1);
            // A leading, trailing or doubled {wait} leaves an empty segment in the script.
            if (name == "wait") {
                script.segments.emplace_back();
                at += close + 1;
                continue;
            }
            bool known = false;
            for (const auto& named : kNamedKeys) {
                if (named.name == name) {
                    script.segments.back().push_back(named.key);
                    known = true;
                    break;
                }
            }
            if (!known) {
                problem = "Tastenfolge: unbekannte Taste {" + quotedName(name) + "}" + atByte(at);
                return std::nullopt;
            }
            at += close + 1;
            continue;
        }
        const Decoded decoded = decodeUtf8(rest);
        const auto code = codeOfUnicode(decoded.character);
        // Code 0 is refused too, since a key with character code 0 is read by its scan code, and
        // here that is 0 as well.
        if (!code || *code == 0) {
            problem = "Tastenfolge: Zeichen " + codePoint(decoded.character) + " ohne Code in Codeseite 437" + atByte(at);
            return std::nullopt;
        }
        script.segments.back().push_back(Key{*code, 0});
        at += decoded.length;
    }
    return script;
}

}  // namespace zins
