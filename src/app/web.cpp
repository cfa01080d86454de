// zins in a web page: the program on the page's canvas, with Web Audio, and
// the screen as text for screen readers. When it ends, the page says so and
// offers to start again.
#include <cstdint>
#include <string>

#include "app/WebPlan.h"
#include "screen/ScreenText.h"
#include "screen/device/web/WebDevice.h"
#include "screen/io/Display.h"
#include "shell/ColourSet.h"
#include "shell/StartUp.h"

namespace {

// The screen as text for the page, in the form showScreenText describes.
std::string screenTextForPage() {
    std::string text;
    for (const zins::ScreenLine& line : zins::screenLines(zins::colours.alertColour)) {
        const bool console = line.kind == zins::ScreenLine::Kind::ConsoleRow;
        text += line.alert ? (console ? 'R' : 'T') : (console ? 'r' : 't');
        text += std::to_string(line.row);
        if (console && line.alert) {
            text += "," + std::to_string(line.alertFirstColumn) + "," + std::to_string(line.alertLastColumn);
        }
        text += ":" + line.text + "\n";
    }
    return text;
}

}  // namespace

int main() {
    std::string report;
    zins::offerPlans();
    {
        zins::WebDevice device;
        // The page's text follows the screen whenever the program looks for
        // a key and the screen has changed, or RETURN was typed, since it
        // last did.
        std::uint64_t textOfChange = ~std::uint64_t{0};
        std::uint64_t returnKeys = 0;
        device.setKeyLookHook([&] {
            const bool returnTaken = device.returnKeysTaken() != returnKeys;
            if (zins::displayChangeCount() == textOfChange && !returnTaken) return;
            textOfChange = zins::displayChangeCount();
            returnKeys = device.returnKeysTaken();
            zins::showScreenText((returnTaken ? "e:\n" : "") + screenTextForPage());
        });
        const zins::ProgramEnd end = zins::runProgram(device);
        if (end.reason == zins::EndReason::Error) report = "Programmfehler: " + end.message;
    }
    zins::showEndedPage(report);
    return 0;
}
