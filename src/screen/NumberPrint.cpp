#include "screen/NumberPrint.h"

#include "screen/Console.h"
#include "screen/NumberFormat.h"

namespace zins {

void printNumber(long double value) { printText(formatPlain(value, 7)); }

void printPreciseNumber(long double value) { printText(formatPlain(value, 15)); }

void printMasked(NumberMask mask, long double value) { printText(formatMasked(mask, value)); }

}  // namespace zins
