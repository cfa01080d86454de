// ColourSet: the seven colour numbers every screen of the program uses,
// assigned once at start-up. Where a colour is drawn only its low four bits
// count (63 draws as 15); as the background of setColour, 63 is the 6-bit
// display colour bright white.
#pragma once

#include <cstdint>

namespace zins {

struct ColourSet {
    std::int16_t textColour = 0;        // dark grey: console text, frames, pixel text
    std::int16_t paperColour = 0;       // bright white background; painting over
    std::int16_t headerBarColour = 0;   // light blue title bar of the menu
    std::int16_t footerBarColour = 0;   // white footer bar of the menu
    std::int16_t titleColour = 0;       // white title text
    std::int16_t secondTextColour = 0;  // dark grey: "Version 1", loan payment entry
    std::int16_t alertColour = 0;       // light red: exit question, loan warning
};

extern ColourSet colours;

void assignColours();

}  // namespace zins
