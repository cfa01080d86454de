// ProgramEnd: how a run of the program stops.
//
// The program ends in three ways, all of which unwind the one program thread
// back to runProgram (src/shell/StartUp.h) as a thrown ProgramEnd: the exit
// question's orderly end (endProgram, src/screen/io/Tones.h), the host ending the
// run (any Device call may throw it: window closed, headless script used up),
// and an argument out of range, which ends the program with a short error
// report (failProgram).
#pragma once

#include <string>

namespace zins {

enum class EndReason {
    Finished,      // endProgram: the user answered the exit question with yes
    HostClosed,    // the window was closed
    ScriptDone,    // headless: the key script is used up and the program waits
    Error,         // an operation was called with an argument out of range
};

struct ProgramEnd {
    EndReason reason = EndReason::Finished;
    std::string message;  // the error report, for EndReason::Error
};

// Ends the program with a short error report.
[[noreturn]] inline void failProgram(const std::string& report) { throw ProgramEnd{EndReason::Error, report}; }

}  // namespace zins
