/*
 * Holds the one shared colour set; until assignColours runs, every colour in it is 0.
 */
#include "shell/ColourSet.h"

namespace zins {

ColourSet colours;

void assignColours() {
    colours.textColour = 8;
    colours.paperColour = 63;
    colours.headerBarColour = 9;
    colours.footerBarColour = 63;
    colours.titleColour = 15;
    colours.secondTextColour = 8;
    colours.alertColour = 12;
}

}  // namespace zins
