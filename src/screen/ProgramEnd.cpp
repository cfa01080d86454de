/*
 * Both endings throw ProgramEnd, but only the orderly one winds down the device first.
 */
#include "screen/ProgramEnd.h"

#include "screen/Display.h"
#include "screen/Tones.h"

namespace zins {

void failProgram(const std::string& report) {
    throw ProgramEnd{EndReason::Error, report};
}

void endProgram() {
    waitForTonesToFinish();
    device().silenceTones();
    // Must come before close, while the device can still show the last changes.
    presentIfChanged();
    device().close();
    throw ProgramEnd{EndReason::Finished, {}};
}

}  // namespace zins
