// PlanSentence: a summary's sentences (SummarySentence, the pieces the screen
// prints) as one line of a plan, and the amount repaid as the summary states
// it, for the plans' CSV summaries too.
#pragma once

#include <string>

#include "app/plan/PlanLine.h"
#include "shell/SummarySentence.h"

namespace zins {

// The pieces in order, words without the blanks at their ends, one blank
// between two pieces but none beside a date's figures: "Zahlungsende ist
// am 1.3.2027." Figures as planAmount writes them; no line end.
std::string planSentence(const SummarySentence& sentence, PlanFormat format);

// An amount worked out in Wide as the summary prints it: 15 significant
// digits, with the format's decimal mark.
std::string planPreciseAmount(Wide amount, PlanFormat format);

}  // namespace zins
