// The plan on the page: after a loan or savings summary the page offers
// "Plan als CSV", the same CSV that zins-plan --csv writes, made here by the
// same plan units from the figures the form read (the calculators tell them
// just before the summary).
//
// A loan that ends in the menu without a summary is told to the page too,
// with why (Module.onLoanWithoutSummary), and the plan of one of more than
// 500 months is offered as after a summary.
//
// The page side is web/plan-link.js: Module.onPlanOffered(kind) tells it that
// a plan can be had (1 loan, 2 savings; 0 none any more); it then calls
// zins_plan_start(form, rows) and
// zins_plan_next() until that returns 0, and each call hands it the next
// piece of the CSV through Module.onPlanPiece(bytes). A plan is made only
// when it is asked for, piece by piece, so that a long one never holds the
// page for long and never sits whole in the program's memory.
#include <emscripten.h>

#include <optional>
#include <string>
#include <variant>

#include "app/WebPlan.h"
#include "app/plan/LoanPlan.h"
#include "app/plan/SavingsPlan.h"
#include "loan/LoanCalculator.h"
#include "savings/SavingsCalculator.h"

namespace {

EM_JS(void, zins_plan_offer, (int kind), {
    if (Module.onPlanOffered) Module.onPlanOffered(kind);
});

// Why a loan ended in the menu without a summary, in the plan's words; kind
// 1 when its plan is offered, 0 when none is.
EM_JS(void, zins_plan_no_summary, (const char* why, int kind), {
    if (Module.onLoanWithoutSummary) Module.onLoanWithoutSummary(UTF8ToString(why), kind);
});

EM_JS(void, zins_plan_hand_piece, (const char* bytes, int length), {
    if (Module.onPlanPiece) Module.onPlanPiece(HEAPU8.slice(bytes, bytes + length));
});

// The figures of the last summarised calculation, and the plan being made.
std::variant<std::monostate, zins::LoanCase, zins::SavingsCase> offered;
std::optional<std::variant<zins::LoanPlan, zins::SavingsPlan>> making;

constexpr std::size_t kPieceBytes = 1 << 16;

}  // namespace

namespace zins {

void offerPlans() {
    setLoanSummaryListener([](const LoanCase& typed) {
        offered = typed;
        zins_plan_offer(1);
    });
    setSavingsSummaryListener([](const SavingsCase& typed) {
        offered = typed;
        zins_plan_offer(2);
    });
    // zins-plan's last line for the same ends, in the table's words. A loan
    // of more than 500 months has the plan a user most wants; one that is
    // never repaid has none worth offering, and an older offer would be
    // taken for it.
    setLoanWithoutSummaryListener([](const LoanCase& typed, ScheduleOutcome why, const LoanCase& ended) {
        const std::string line = loanWithoutSummaryLine(why, ended, PlanFormat::Table);
        if (why == ScheduleOutcome::NeverRepaid) {
            offered = std::monostate{};
            zins_plan_offer(0);
            zins_plan_no_summary(line.c_str(), 0);
            return;
        }
        offered = typed;
        zins_plan_offer(1);
        zins_plan_no_summary(line.c_str(), 1);
    });
}

const std::variant<std::monostate, LoanCase, SavingsCase>& offeredPlan() { return offered; }

}  // namespace zins

extern "C" {

// Starts the CSV of the last summarised calculation: form 0 the German CSV
// (';' and a decimal comma, as zins-plan --csv), 1 the point CSV (',' and a
// decimal point, as --csv=point); rows 0 a row a month (a savings pass), 1 a
// row a calendar year (as --jahre). Other values count as 0, so a call without
// arguments starts the German monthly CSV. Returns 1 loan, 2 savings, 0 none
// (then zins_plan_next hands nothing).
EMSCRIPTEN_KEEPALIVE int zins_plan_start(int form, int rows) {
    making.reset();
    const zins::PlanFormat format = form == 1 ? zins::PlanFormat::CsvPoint : zins::PlanFormat::Csv;
    const zins::PlanRows rowKind = rows == 1 ? zins::PlanRows::Years : zins::PlanRows::Months;
    if (const auto* loan = std::get_if<zins::LoanCase>(&offered)) {
        making.emplace(std::in_place_type<zins::LoanPlan>, *loan, format, rowKind);
        return 1;
    }
    if (const auto* savings = std::get_if<zins::SavingsCase>(&offered)) {
        making.emplace(std::in_place_type<zins::SavingsPlan>, *savings, format, rowKind);
        return 2;
    }
    return 0;
}

// Hands the next piece of the CSV (at least one line, about 64 KiB) to the
// page; its length in bytes, 0 once the plan is complete.
EMSCRIPTEN_KEEPALIVE int zins_plan_next() {
    if (!making) return 0;
    std::string piece;
    piece.reserve(kPieceBytes + 512);
    std::visit([&](auto& plan) {
        while (piece.size() < kPieceBytes && plan.appendLine(piece)) {
        }
    }, *making);
    if (piece.empty()) {
        making.reset();
        return 0;
    }
    zins_plan_hand_piece(piece.data(), static_cast<int>(piece.size()));
    return static_cast<int>(piece.size());
}

}  // extern "C"
