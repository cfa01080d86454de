// zins: the program in its window, with sound.
//
//   zins             the program
//   zins --help      the usage, then exit status 0
//   zins --version   the name and version, then exit status 0
//
// Any other argument prints the usage on stderr: exit status 2. The program
// itself exits with 0, 1 when no window can be opened, 70 after an internal
// error report.
#include <iostream>
#include <string>
#include <string_view>

#include "screen/console/Console.h"
#include "screen/device/sdl/SdlDevice.h"
#include "shell/StartUp.h"

namespace {

constexpr const char* kUsage = "Aufruf: zins [--help | --version]\n";

constexpr const char* kHelp =
    "Zins-Berechnungen: Schuldzins- und Habenzins-Berechnung im Fenster,\n"
    "bedient mit der Tastatur (mehr in: man zins).\n"
    "\n"
    "  --help     diese Hilfe zeigen\n"
    "  --version  die Version zeigen\n";

}  // namespace

int main(int argc, char** argv) {
    // The first argument decides; the program itself takes none.
    if (argc > 1) {
        const std::string_view arg = argv[1];
        if (arg == "--help") {
            std::cout << kUsage << kHelp;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "zins " ZINS_VERSION "\n";
            return 0;
        }
        std::cerr << "zins: unbekanntes Argument " << arg << '\n' << kUsage;
        return 2;
    }

    std::string problem;
    auto device = zins::SdlDevice::open(problem);
    if (!device) {
        std::cerr << problem << '\n';
        return 1;
    }
    // The mouse copies the console's text as zins-replay --text shows it.
    device->setConsoleRows(zins::consoleRowText);
    const zins::ProgramEnd end = zins::runProgram(*device);
    if (end.reason == zins::EndReason::Error) {
        std::cerr << "zins: Programmfehler: " << end.message << '\n';
        return 70;
    }
    return 0;
}
