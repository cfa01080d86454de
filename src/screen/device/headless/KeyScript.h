// KeyScript: the keys a headless run types, written as text.
//
// Printable characters (UTF-8) stand for themselves as their code page 437
// codes; names in braces are keys: {Enter} {Esc} {Backspace} {Tab} {Left}
// {Right} {Up} {Down} {Home} {End} {Ins} {Del} {PgUp} {PgDn} {F1}..{F12}.
// {wait} splits the script into segments: the keys after it are held until
// the program has taken every key before it and found the keyboard empty.
// The text must be well-formed UTF-8: shortest forms only, no surrogates,
// nothing above U+10FFFF.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/device/Device.h"

namespace zins {

struct KeyScript {
    std::vector<std::vector<Key>> segments;
};

// Nothing, with a one-line message in problem naming the byte position
// (counted from 1), for bytes that are not UTF-8, an unknown key name, an
// unclosed brace or a character code page 437 lacks. The message quotes at
// most a few dozen characters of the script.
std::optional<KeyScript> parseKeyScript(std::string_view utf8, std::string& problem);

}  // namespace zins
