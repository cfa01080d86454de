#include "screen/ProgramEnd.h"

namespace zins {

void failProgram(const std::string& report) {
    throw ProgramEnd{EndReason::Error, report};
}

}  // namespace zins
