// zins: the program in its window, with sound.
#include <iostream>
#include <string>

#include "screen/device/sdl/SdlDevice.h"
#include "shell/StartUp.h"

int main() {
    std::string problem;
    auto device = zins::SdlDevice::open(problem);
    if (!device) {
        std::cerr << problem << '\n';
        return 1;
    }
    const zins::ProgramEnd end = zins::runProgram(*device);
    if (end.reason == zins::EndReason::Error) {
        std::cerr << "zins: Programmfehler: " << end.message << '\n';
        return 70;
    }
    return 0;
}
