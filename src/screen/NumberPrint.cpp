/*
 * Turns each number into one finished string before handing it to the console.
 */
#include "screen/NumberPrint.h"

#include "numbers/NumberFormat.h"
#include "screen/console/Console.h"

namespace zins {

void printNumber(Wide value) { printText(formatPlain(value, 7)); }

void printPreciseNumber(Wide value) { printText(formatPlain(value, 15)); }

// A mask without "#" ends the program before anything prints.
void printMasked(NumberMask mask, Wide value) { printText(formatMasked(mask, value)); }

}  // namespace zins
