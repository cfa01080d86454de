// zins-replay: runs the program headless from start-up, typing a key script,
// then shows what was on the screen.
//
//   zins-replay [--text] [--png FILE] [--tones] [--] KEYS
//   zins-replay [--text] [--png FILE] [--tones] --keys-file FILE
//   zins-replay --help | --version
//
// --text   the 30 console rows, 80 characters each, as Unicode text
// --png    the 640 x 480 frame as shown, with the display colours
// --tones  the tone log: start tick, frequency in Hz, duration in ticks
// --keys-file  the key script from a file (- for standard input), for
//          scripts longer than the system lets an argument be
// --       ends the options: KEYS may then start with "--"
// Exit status 0 for a script that ran and for --help and --version, 2 for a
// bad script or bad arguments, 1 when the program ended with an error report.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "app/replay/PngFile.h"
#include "app/replay/Replay.h"
#include "screen/io/Display.h"

namespace {

constexpr const char* kUsage =
    "Aufruf: zins-replay [--text] [--png DATEI] [--tones] [--] TASTEN\n"
    "       zins-replay [--text] [--png DATEI] [--tones] --keys-file DATEI\n";

constexpr const char* kHelp =
    "       zins-replay --help | --version\n"
    "\n"
    "Führt das Programm ohne Fenster von seinem Start an aus, tippt die\n"
    "Tastenfolge TASTEN und zeigt, was danach auf dem Bildschirm steht.\n"
    "\n"
    "  --text        die 30 Bildschirmzeilen, je 80 Zeichen\n"
    "  --png DATEI   das Bild, 640 x 480, als PNG-Datei\n"
    "  --tones       die Töne: Start-Tick, Frequenz in Hz, Dauer in Ticks\n"
    "  --keys-file DATEI  die Tastenfolge aus DATEI (- für die Standardeingabe);\n"
    "                ein Zeilenende am Schluss der Datei zählt nicht\n"
    "  --            Ende der Optionen: TASTEN darf dann mit -- beginnen\n"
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

// The whole file, or standard input for "-", as bytes; one line end at its
// end is cut, as editors and echo leave one there. Nothing, with a message
// in problem, where it cannot be read.
std::optional<std::string> readKeysFile(const std::string& path, std::string& problem) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file) {
            problem = "die Tastendatei " + path + " lässt sich nicht öffnen: " + std::strerror(errno);
            return std::nullopt;
        }
        in = &file;
    }
    std::string keys{std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()};
    if (in->bad()) {
        problem = "die Tastendatei " + path + " lässt sich nicht lesen";
        return std::nullopt;
    }
    if (keys.ends_with("\r\n")) {
        keys.resize(keys.size() - 2);
    } else if (keys.ends_with('\n')) {
        keys.pop_back();
    }
    return keys;
}

}  // namespace

int main(int argc, char** argv) {
    bool text = false, tones = false;
    std::optional<std::string> pngPath, keys, keysFile;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || !arg.starts_with("--")) {
            if (keys || keysFile) return usage("mehr als eine Tastenfolge");
            keys = std::string(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            std::cout << kUsage << kHelp;
            return 0;
        } else if (arg == "--version") {
            std::cout << "zins-replay " ZINS_VERSION "\n";
            return 0;
        } else if (arg == "--text") {
            text = true;
        } else if (arg == "--tones") {
            tones = true;
        } else if (arg == "--png") {
            if (++i == argc) return usage("--png braucht einen Dateinamen");
            pngPath = argv[i];
        } else if (arg == "--keys-file") {
            if (++i == argc) return usage("--keys-file braucht einen Dateinamen (- für die Standardeingabe)");
            if (keys || keysFile) return usage("mehr als eine Tastenfolge");
            keysFile = argv[i];
        } else {
            return usage("unbekannte Option " + std::string(arg));
        }
    }
    std::string problem;
    if (keysFile) {
        keys = readKeysFile(*keysFile, problem);
        if (!keys) return usage(problem);
    }
    if (!keys) return usage("die Tastenfolge fehlt (für keine Tasten: '')");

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
