// Timing: pauses counted in ticks of the PC clock (18.2065 a second).
//
// A pause of s seconds waits for N = s x 18.2065 (rounded half to even) tick
// changes; the first comes at the next tick boundary, so it lasts between
// N - 1 and N ticks. Keys typed meanwhile stay buffered and do not shorten
// it. The wait sleeps in the device until the last tick boundary, in one go;
// it never spins.
#pragma once

namespace zins {

// seconds in 0..86,400; out of range ends the program with an error report.
void pause(double seconds);

}  // namespace zins
