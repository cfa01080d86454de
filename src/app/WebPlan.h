// WebPlan: the plan of the last summarised calculation, offered on the page
// as the CSV that zins-plan --csv writes (WebPlan.cpp, web/plan-link.js).
#pragma once

namespace zins {

// Makes the calculators tell the page when a summary follows.
void offerPlans();

}  // namespace zins
