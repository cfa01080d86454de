#include "shell/MainMenu.h"

#include "screen/Keyboard.h"
#include "shell/ScreenFrame.h"

namespace zins {

void runMainMenu() {
    for (;;) {
        drawTitleScreen();
        waitForKeyAndDrain();
    }
}

}  // namespace zins
