#include "shell/StartUp.h"

#include "screen/console/BitmapFont.h"
#include "screen/console/Console.h"
#include "screen/io/ActiveDevice.h"
#include "screen/GraphicsKit.h"
#include "screen/io/Keyboard.h"
#include "shell/ColourSet.h"
#include "shell/MainMenu.h"
#include "shell/NoteTable.h"
#include "shell/ScreenFrame.h"

namespace zins {

void startUp() {
    fillNoteTable();
    initGraphicsKit();
    registerFont(kDialogSlot, builtInFont("font31-dialog.bdf"));
    registerFont(kSmallSlot, builtInFont("font32-small.bdf"));
    registerFont(kTitleSlot, builtInFont("font34-title.bdf"));
    registerFont(kLabelSlot, builtInFont("font35-label.bdf"));
    buildStampText();
    setGraphicsScreen();
    assignColours();
    runMainMenu();
}

ProgramEnd runProgram(Device& device) {
    attachDevice(&device);
    resetKeyboard();
    colours = ColourSet{};
    // Until the graphics screen is set, the console is the text screen the
    // program was started from: light grey on black.
    setGraphicsScreen();
    setColour(7);
    ProgramEnd end;
    try {
        startUp();
    } catch (const ProgramEnd& ending) {
        end = ending;
    }
    device.close();
    return end;
}

}  // namespace zins
