// zins in a web page: the program on the page's canvas, with Web Audio. When
// it ends, the page says so and offers to start again.
#include <string>

#include "app/WebPlan.h"
#include "screen/device/web/WebDevice.h"
#include "shell/StartUp.h"

int main() {
    std::string report;
    zins::offerPlans();
    {
        zins::WebDevice device;
        const zins::ProgramEnd end = zins::runProgram(device);
        if (end.reason == zins::EndReason::Error) report = "Programmfehler: " + end.message;
    }
    zins::showEndedPage(report);
    return 0;
}
