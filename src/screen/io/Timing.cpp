#include "screen/io/Timing.h"

#include <cmath>

#include "program/ProgramEnd.h"
#include "screen/io/ActiveDevice.h"

namespace zins {

void pause(double seconds) {
    if (!(seconds >= 0 && seconds <= 86400)) failProgram("pause: Dauer außerhalb von 0..86400 s");
    const auto ticks = static_cast<long>(std::nearbyint(seconds * kTicksPerSecond));
    // N tick changes from now end where tick now + N begins: one sleep.
    if (ticks > 0) presentThenWaitUntilTick(device().tickCount() + ticks);
}

}  // namespace zins
