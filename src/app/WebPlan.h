// WebPlan: the plan of the last summarised calculation, offered on the page
// as the CSV that zins-plan --csv writes (WebPlan.cpp, web/plan-link.js).
#pragma once

#include <variant>

#include "loan/LoanCase.h"
#include "savings/SavingsCase.h"

namespace zins {

// Makes the calculators tell the page when a summary follows.
void offerPlans();

// The typed figures of the calculation last offered, for the plan view
// (WebPlanView.cpp).
const std::variant<std::monostate, LoanCase, SavingsCase>& offeredPlan();

}  // namespace zins
