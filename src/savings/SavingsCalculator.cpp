#include "savings/SavingsCalculator.h"

namespace zins {

// The calculator's stages follow; until then the choice leads straight back.
void runSavingsCalculator() {}

}  // namespace zins
