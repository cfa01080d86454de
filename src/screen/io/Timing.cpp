#include "screen/io/Timing.h"

#include <cmath>

#include "screen/io/ActiveDevice.h"
#include "screen/device/ProgramEnd.h"

namespace zins {

void pause(double seconds) {
    if (!(seconds >= 0 && seconds <= 86400)) failProgram("pause: Dauer außerhalb von 0..86400 s");
    const auto ticks = static_cast<long>(std::nearbyint(seconds * kTicksPerSecond));
    for (long i = 0; i < ticks; ++i) presentThenWaitForTick();
}

}  // namespace zins
