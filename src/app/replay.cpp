// zins-replay: runs the program headless from start-up, typing a key script,
// then shows what was on the screen.
//
//   zins-replay [--text] [--png FILE] [--tones] KEYS
//
// --text   the 30 console rows, 80 characters each, as Unicode text
// --png    the 640 x 480 frame as shown, with the display colours
// --tones  the tone log: start tick, frequency in Hz, duration in ticks
// Exit status 0 for a script that ran, 2 for a bad script or bad arguments,
// 1 when the program ended with an error report.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/replay/PngFile.h"
#include "app/replay/Replay.h"
#include "screen/Display.h"

namespace {

int usage(const std::string& why) {
    std::cerr << "zins-replay: " << why << "\n"
              << "Aufruf: zins-replay [--text] [--png DATEI] [--tones] TASTEN\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool text = false, tones = false;
    std::optional<std::string> pngPath, keys;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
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
