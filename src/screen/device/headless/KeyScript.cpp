#include "screen/device/headless/KeyScript.h"

#include <array>
#include <utility>

#include "screen/device/CodePage437.h"
#include "screen/device/ScanCodes.h"

namespace zins {
namespace {

struct NamedKey {
    std::string_view name;
    Key key;
};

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

}  // namespace

std::optional<KeyScript> parseKeyScript(std::string_view utf8, std::string& problem) {
    KeyScript script;
    script.segments.emplace_back();
    while (!utf8.empty()) {
        if (utf8.front() == '{') {
            const auto close = utf8.find('}');
            if (close == std::string_view::npos) {
                problem = "Tastenfolge: '{' ohne '}'";
                return std::nullopt;
            }
            const auto name = utf8.substr(1, close - 1);
            utf8.remove_prefix(close + 1);
            if (name == "wait") {
                script.segments.emplace_back();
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
                problem = "Tastenfolge: unbekannte Taste {" + std::string(name) + "}";
                return std::nullopt;
            }
            continue;
        }
        const auto character = takeUtf8Character(utf8);
        const auto code = character ? codeOfUnicode(*character) : std::nullopt;
        if (!code || *code == 0) {
            problem = "Tastenfolge: Zeichen ohne Code in Codeseite 437";
            return std::nullopt;
        }
        script.segments.back().push_back(Key{*code, 0});
    }
    return script;
}

}  // namespace zins
