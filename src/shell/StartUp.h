// StartUp: the program from its start to the main menu, and one whole run.
//
// startUp fills the note table, sets up the graphics kit and its four fonts,
// builds the stamp, switches to the graphics screen, assigns the colours and
// enters the main menu, which never returns. runProgram wraps one run on a
// device: it resets every program-wide value, runs startUp and returns how the
// run ended (the exit question, the host, or an error report).
#pragma once

#include "program/ProgramEnd.h"
#include "screen/device/Device.h"

namespace zins {

[[noreturn]] void startUp();

ProgramEnd runProgram(Device& device);

}  // namespace zins
