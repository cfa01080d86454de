/*
 * Turns a savings case into plan text through a small state machine: appendLine handles one stage
 * a call, from the inputs and heading through the start row and the passes to the summary. A pass
 * grows the shared record savings_ first; row() then reads the capital from it and derives the
 * cents. Month rows go straight to writeRow, while year rows gather in yearSum_ until endYear
 * writes them. The bits of the last two capitals decide when the remaining passes can be left out.
 */
#include "app/plan/SavingsPlan.h"

#include <cmath>

#include "app/plan/PlanMoney.h"
#include "app/plan/PlanSentence.h"
#include "loan/RepaymentSchedule.h"
#include "numbers/FigureBits.h"
#include "numbers/NumberFormat.h"
#include "savings/SavingsGrowth.h"
#include "savings/SavingsSummary.h"

namespace zins {
namespace {

// Heading and rows take their widths from the same constants, so a change here moves both
// together.
constexpr int kMonthWidth = 5;
constexpr int kYearWidth = 6;
constexpr int kCentsWidth = 14;
constexpr int kInterestWidth = 20;
constexpr int kCapitalWidth = 15;
constexpr int kPeriodWidth = 15;

// Converting a float of this size or more to std::uint64_t is undefined, so passCount_ is compared
// with it before each cast.
constexpr float kTwoTo64 = 18446744073709551616.0f;

// Works on a copy, so the constructor can initialise savings_ in its started state while typed
// keeps the figures as entered.
SavingsCase started(const SavingsCase& typed) {
    SavingsCase savings = typed;
    startSavings(savings);
    return savings;
}

}  // namespace

// capitalCents_ comes from typed, not from the started record: the start row subtracts it, and the
// difference is the first month's interest.
SavingsPlan::SavingsPlan(const SavingsCase& typed, PlanFormat format, PlanRows rows)
    : format_(format), rows_(rows), savings_(started(typed)), depositCents_(centsOf(wide(typed.deposit))),
      capitalCents_(centsOf(wide(typed.initialCapital))), stage_(Stage::Inputs), month_(typed.startMonth),
      year_(typed.startYear) {
    // A NaN or a period below 1 fails this test and leaves no passes; 12.5 gives 12.
    const float total = savings_.totalMonths;
    if (total >= 1) {
        endless_ = std::isinf(total);
        passCount_ = endless_ ? 0 : std::trunc(total);
    }
    // The started capital counts as the pass before the first, so a first pass that changes
    // nothing is already recognised as settled.
    oneBack_ = bitsOfFigure(savings_.capital);
}

bool SavingsPlan::passesLeft() const {
    if (endless_) return true;
    if (passCount_ >= kTwoTo64) return true;  // more than can ever be run
    return passesRun_ < static_cast<std::uint64_t>(passCount_);
}

// The unsigned subtraction relies on passes running only while passesLeft() holds, so passesRun_
// never exceeds passCount_. With 10 passes, 8 run gives true and 9 run gives false.
bool SavingsPlan::atLeastTwoLeft() const {
    if (endless_ || passCount_ >= kTwoTo64) return true;
    return static_cast<std::uint64_t>(passCount_) - passesRun_ >= 2;
}

void SavingsPlan::writeInputs(std::string& out) const {
    const auto a = [&](float value) { return planAmount(value, format_); };
    const SavingsCase& t = savings_;
    if (format_ == PlanFormat::Table) {
        out += "Sparplan: Anfangskapital " + a(t.initialCapital) + " EUR, Zinssatz " + a(t.ratePercent) +
               " %, monatliche Einzahlung " + a(t.deposit) + " EUR, " + a(t.startMonth) + "/" + a(t.startYear) +
               " bis " + a(t.endMonth) + "/" + a(t.endYear) + "\n";
        return;
    }
    out += "Sparplan\n";
    appendPlanField(out, "Anfangskapital EUR", a(t.initialCapital), format_);
    appendPlanField(out, "Zinssatz %", a(t.ratePercent), format_);
    appendPlanField(out, "Monatliche Einzahlung EUR", a(t.deposit), format_);
    appendPlanField(out, "Beginn Monat", a(t.startMonth), format_);
    appendPlanField(out, "Beginn Jahr", a(t.startYear), format_);
    appendPlanField(out, "Ende Monat", a(t.endMonth), format_);
    appendPlanField(out, "Ende Jahr", a(t.endYear), format_);
    out += "\n";
}

void SavingsPlan::writeHeading(std::string& out) const {
    const bool years = rows_ == PlanRows::Years;
    PlanLine line(format_, out);
    if (!years) line.text("Monat", kMonthWidth);
    line.text("Jahr", kYearWidth);
    line.text(years ? "Einzahlungen EUR" : "Einzahlung EUR", kCentsWidth);
    line.text(years ? "Zinsgutschriften EUR" : "Zinsgutschrift EUR", kInterestWidth);
    line.text("Guthaben EUR", kCentsWidth);
    line.text("Kapital EUR", kCapitalWidth);
    line.text("Laufzeit Monate", kPeriodWidth);
    line.end();
}

// A year's row may be written after the next year's first pass has grown savings_, so its capital
// has to come from amounts.
void SavingsPlan::writeRow(std::string& out, const Amounts& amounts) const {
    PlanLine line(format_, out);
    if (rows_ == PlanRows::Months) line.figure(amounts.month, kMonthWidth);
    line.figure(amounts.year, kYearWidth);
    line.cents(amounts.deposit, kCentsWidth);
    line.cents(amounts.interest, kInterestWidth);
    line.cents(amounts.capital, kCentsWidth);
    line.figure(amounts.storedCapital, kCapitalWidth);
    line.figure(savings_.totalMonths, kPeriodWidth);
    line.end();
}

// Call once for each capital, after the growth step. If the row before stood at 1005.00 and this
// one at 1110.03 with a deposit of 100.00, the interest is 5.03. capitalCents_ may move on only
// after that subtraction. The totals cover just the rows that pass through here, not the passes
// left out.
void SavingsPlan::row(std::string& out, float month, float year, bool deposited) {
    Amounts amounts;
    amounts.month = month;
    amounts.year = year;
    amounts.storedCapital = savings_.capital;
    amounts.capital = centsOf(wide(savings_.capital));
    amounts.deposit = deposited ? depositCents_ : Wide(0);
    amounts.interest = amounts.capital - capitalCents_ - amounts.deposit;
    capitalCents_ = amounts.capital;
    depositsTotal_ += amounts.deposit;
    interestTotal_ += amounts.interest;
    if (rows_ == PlanRows::Months) {
        writeRow(out, amounts);
        return;
    }
    // Comparing bits lets a NaN year match itself instead of opening a new row at each pass.
    if (yearOpen_ && bitsOfFigure(yearSum_.year) != bitsOfFigure(year)) endYear(out);
    if (!yearOpen_) {
        yearSum_ = amounts;
        yearOpen_ = true;
        return;
    }
    // Deposits and interest add up over the year, but the capital is a balance, so the latest one
    // replaces the one before.
    yearSum_.deposit += amounts.deposit;
    yearSum_.interest += amounts.interest;
    yearSum_.capital = amounts.capital;
    yearSum_.storedCapital = amounts.storedCapital;
}

void SavingsPlan::endYear(std::string& out) {
    if (!yearOpen_) return;
    writeRow(out, yearSum_);
    yearOpen_ = false;
}

// In year mode a pass may only add to yearSum_ and append nothing, yet still return true; callers
// must go by the result, not by whether out grew.
bool SavingsPlan::appendLine(std::string& out) {
    switch (stage_) {
    case Stage::Inputs:
        writeInputs(out);
        stage_ = Stage::Heading;
        return true;
    case Stage::Heading:
        writeHeading(out);
        stage_ = Stage::Start;
        return true;
    case Stage::Start:
        row(out, month_, year_, false);
        stage_ = passesLeft() ? Stage::Passes : Stage::Summary;
        return true;
    case Stage::Passes: {
        growOneMonth(savings_);
        ++passesRun_;
        nextCalendarMonth(month_, year_);
        row(out, month_, year_, true);
        // The program's tests after a pass, in its order.
        const std::uint32_t now = bitsOfFigure(savings_.capital);
        stage_ = passesLeft() ? Stage::Passes : Stage::Summary;
        // An unchanged capital is tested first, as it would otherwise also pass for an
        // alternation. With no passes left the plan goes to the summary without a notice.
        if (now == oneBack_) {
            settled_ = true;
            // twoBackKnown_ keeps the initial zero of twoBack_ from matching a capital of zero.
            // With a single pass left there is no whole pair to skip, so it runs as usual.
            if (passesLeft()) stage_ = Stage::LeftOut;
        } else if (twoBackKnown_ && now == twoBack_ && (endless_ || atLeastTwoLeft())) {
            stage_ = Stage::LeftOut;
        }
        twoBack_ = oneBack_;
        twoBackKnown_ = true;
        oneBack_ = now;
        return true;
    }
    case Stage::LeftOut: {
        // The open year has to be written before the notice, or its row would follow it.
        endYear(out);
        const bool table = format_ == PlanFormat::Table;
        const std::string s(1, planSeparator(format_));
        if (settled_) {
            out += table ? "Bis zum Ende der Laufzeit bleibt das Kapital gleich: der Rest wird ausgelassen.\n"
                         : "Ausgelassen" + s + "bis zum Ende der Laufzeit gleiches Kapital\n";
            stage_ = Stage::Summary;
        } else {
            out += table ? "Bis zum Ende der Laufzeit wechselt das Kapital zwischen den letzten zwei Beträgen: "
                           "ganze Paare werden ausgelassen.\n"
                         : "Ausgelassen" + s + "bis zum Ende der Laufzeit Wechsel der letzten zwei Betraege\n";
            // The program then runs what an odd number of passes leaves over.
            const bool odd = !endless_ && (passCount_ >= kTwoTo64
                                               ? passesRun_ % 2 == 1  // a float that large is even
                                               : (static_cast<std::uint64_t>(passCount_) - passesRun_) % 2 == 1);
            stage_ = odd ? Stage::LastPass : Stage::Summary;
        }
        return true;
    }
    case Stage::LastPass:
        // In year mode this pass opens a year of its own, since the notice closed the one before;
        // writeSummary writes that row.
        growOneMonth(savings_);
        row(out, savings_.endMonth, savings_.endYear, true);
        stage_ = Stage::Summary;
        return true;
    case Stage::Summary:
        writeSummary(out);
        stage_ = Stage::Done;
        return true;
    case Stage::Done:
        break;
    }
    return false;
}

// endYear comes first so that the last year's row stands above the empty line.
// workOutSavingsAmounts changes the record and must run before the sentence or the fields read it.
void SavingsPlan::writeSummary(std::string& out) {
    endYear(out);
    out += "\n";
    workOutSavingsAmounts(savings_);
    const SavingsCase& s = savings_;
    const auto f = [&](float value) { return planAmount(value, format_); };
    const char mark = planDecimalMark(format_);
    const auto c = [&](Wide cents) { return centsText(cents, mark); };
    const float wholeCapital = truncateFigure(s.capital);
    if (format_ == PlanFormat::Table) {
        out += planSentence(savingsSummarySentence(s), format_) + "\n";
        out += "Summe der Einzahlungen " + c(depositsTotal_) + " EUR, der Zinsgutschriften " + c(interestTotal_) +
               " EUR.\n";
        return;
    }
    out += "Zusammenfassung\n";
    appendPlanField(out, "Laufzeit Jahre", f(s.fullYears), format_);
    appendPlanField(out, "Laufzeit Monate", f(s.extraMonths), format_);
    appendPlanField(out, "Endkapital EUR", f(wholeCapital), format_);
    appendPlanField(out, "Eigenleistung EUR", f(s.ownContribution), format_);
    appendPlanField(out, "Zinsen EUR", f(s.interestEarned), format_);
    appendPlanField(out, "Summe Einzahlungen EUR", c(depositsTotal_), format_);
    appendPlanField(out, "Summe Zinsgutschriften EUR", c(interestTotal_), format_);
}

}  // namespace zins
