// zins: the program in its window, with sound.
//
//   zins             the program
//   zins --help      the usage, then exit status 0
//   zins --version   the name and version, then exit status 0
//
// Any other argument, or one more beside --help or --version, prints a line
// and the usage on stderr: exit status 2. Output that
// cannot be written (a full disk) is reported on stderr: exit status 1. The
// program itself exits with 0, 1 when no window can be opened, 70 after an
// internal error report.
#include <cerrno>
#include <iostream>
#include <string>
#include <string_view>

#include "app/SystemReason.h"
#include "app/WindowsConsole.h"
#include "screen/console/Console.h"
#include "screen/device/sdl/SdlDevice.h"
#include "shell/StartUp.h"

namespace {

// The window's mouse selects cells of the console's grid.
static_assert(zins::kGridColumns == zins::kConsoleColumns && zins::kGridRows == zins::kConsoleRows);

constexpr const char* kUsage = "Aufruf: zins [--help | --version]\n";

constexpr const char* kHelp =
    "Zins-Berechnungen: Schuldzins- und Habenzins-Berechnung im Fenster,\n"
    "bedient mit der Tastatur (mehr in: man zins).\n"
    "\n"
    "  --help     diese Hilfe zeigen\n"
    "  --version  die Version zeigen\n";

// Writes text to stdout; a write that fails (a full disk) is an error, said
// in one line on stderr: 1. Otherwise 0.
int print(std::string_view text) {
    errno = 0;
    std::cout << text << std::flush;
    if (std::cout) return 0;
    const int error = errno;
    std::cerr << "zins: Ausgabe nicht geschrieben: " << zins::systemReason(error) << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    zins::setUpWindowsConsole(argc, argv);
    // The first argument decides; the program itself takes none.
    if (argc > 1) {
        const std::string_view arg = argv[1];
        const bool known = arg == "--help" || arg == "--version";
        if (known && argc > 2) {
            std::cerr << "zins: " << arg << " steht allein, ohne weitere Argumente\n" << kUsage;
            return 2;
        }
        if (arg == "--help") return print(std::string(kUsage) + kHelp);
        if (arg == "--version") return print("zins " ZINS_VERSION "\n");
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
