// ExitQuestion: the regular way out of the program. Three tones, the question
// in light red over the menu screen with its RETURN sign and a blinking
// prompt; j, J or RETURN plays the tones backwards and ends the program, n or
// N returns to the menu. Any other key answers nothing: the question goes on.
#pragma once

namespace zins {

// Returns only for the answer no.
void confirmExit();

}  // namespace zins
