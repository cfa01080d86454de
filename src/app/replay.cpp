// zins-replay: runs the program headless from start-up, typing a key script,
// then shows what was on the screen.
//
//   zins-replay [--text] [--png FILE] [--tones] KEYS
//   zins-replay --help | --version
//
// --text   the 30 console rows, 80 characters each, as Unicode text
// --png    the 640 x 480 frame as shown, with the display colours
// --tones  the tone log: start tick, frequency in Hz, duration in ticks
// Exit status 0 for a script that ran and for --help and --version, 2 for a
// bad script or bad arguments, 1 when the program ended with an error report.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/replay/PngFile.h"
#include "app/replay/Replay.h"
#include "screen/io/Display.h"

namespace {

constexpr const char* kUsage = "Aufruf: zins-replay [--text] [--png DATEI] [--tones] TASTEN\n";

constexpr const char* kHelp =
    "       zins-replay --help | --version\n"
    "\n"
    "Führt das Programm ohne Fenster von seinem Start an aus, tippt die\n"
    "Tastenfolge TASTEN und zeigt, was danach auf dem Bildschirm steht.\n"
    "\n"
    "  --text        die 30 Bildschirmzeilen, je 80 Zeichen\n"
    "  --png DATEI   das Bild, 640 x 480, als PNG-Datei\n"
    "  --tones       die Töne: Start-Tick, Frequenz in Hz, Dauer in Ticks\n"
    "  --help        diese Hilfe zeigen\n"
    "  --version     die Version zeigen\n"
    "\n"
    "TASTEN: Zeichen und {Enter} {Esc} {Backspace} {Tab} {Left} {Right} {Up}\n"
    "{Down} {Home} {End} {Ins} {Del} {PgUp} {PgDn} {F1} .. {F12}; {wait} hält\n"
    "die Tasten danach zurück, bis das Programm alle davor genommen hat.\n"
    "Keine Tasten: ''.\n";

int usage(const std::string& why) {
    std::cerr << "zins-replay: " << why << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool text = false, tones = false;
    std::optional<std::string> pngPath, keys;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::cout << kUsage << kHelp;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "zins-replay " ZINS_VERSION "\n";
            return 0;
        }
        if (arg == "--text") {
            text = true;
        } else if (arg == "--tones") {
            tones = true;
        } else if (arg == "--png") {
            if (++i == argc) return usage("--png braucht einen Dateinamen");
            pngPath = argv[i];
        } else if (arg.starts_with("--")) {
            return usage("unbekannte Option " + std::string(arg));
        } else if (keys) {
            return usage("mehr als eine Tastenfolge");
        } else {
            keys = std::string(arg);
        }
    }
    if (!keys) return usage("die Tastenfolge fehlt (für keine Tasten: '')");

    std::string problem;
    const auto script = zins::parseKeyScript(*keys, problem);
    if (!script) return usage(problem);

    const zins::ReplayResult result = zins::replay(*script);
    if (text) {
        for (const std::string& row : result.rows) std::cout << row << '\n';
    }
    if (tones) std::cout << zins::toneLogText(result.tones);
    if (pngPath && !zins::writePng(*pngPath, zins::currentFrame(), problem)) {
        std::cerr << "zins-replay: " << problem << '\n';
        return 1;
    }
    if (result.end.reason == zins::EndReason::Error) {
        std::cerr << "zins-replay: Programmfehler: " << result.end.message << '\n';
        return 1;
    }
    return 0;
}
