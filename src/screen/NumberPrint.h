// NumberPrint: numbers written through the console (printText, with its fit
// rule): the plain format with 7 or 15 significant digits and the masked
// format of a NumberMask. The texts themselves come from NumberFormat.h.
#pragma once

#include "numbers/NumberFormat.h"

namespace zins {

void printNumber(Wide value);
void printPreciseNumber(Wide value);
void printMasked(NumberMask mask, Wide value);

}  // namespace zins
