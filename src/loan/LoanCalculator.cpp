#include "loan/LoanCalculator.h"

namespace zins {

// The calculator's stages follow; until then the choice leads straight back.
void runLoanCalculator() {}

}  // namespace zins
