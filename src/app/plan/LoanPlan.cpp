/*
 * Produces a loan's repayment plan piece by piece: first the typed figures, then the column
 * headings, one row per month or per calendar year, and last the summary with the totals. Each
 * call of appendLine writes the piece the current stage asks for and moves the stage on, so a
 * caller repeats it until it returns false. The rows come from runMonth, which advances the one
 * loan record all the writers read and adds that month's shares to the totals. What a writer
 * prints therefore depends on how many months have already run. The summary needs the outcome the
 * last month leaves behind.
 */
#include "app/plan/LoanPlan.h"

#include "app/plan/PlanMoney.h"
#include "app/plan/PlanSentence.h"
#include "loan/LoanSummary.h"
#include "numbers/FigureBits.h"
#include "numbers/NumberFormat.h"

namespace zins {
namespace {

// Column widths of the table: month, year, the four shares and the four
// stored figures (the longest figure text has 15 characters).
constexpr int kMonthWidth = 5;
constexpr int kYearWidth = 6;
constexpr int kCentsWidth = 14;
constexpr int kRepaymentWidth = 18;
constexpr int kBalanceWidth = 15;
constexpr int kCountWidth = 8;
// "Tilgungsbetrag EUR" has 18 characters, more than the longest figure text, so here the heading
// sets the width.
constexpr int kPaidWidth = 18;
constexpr int kInterestWidth = 15;

// Works on a copy, so the typed case stays as it was entered.
LoanCase started(const LoanCase& typed) {
    LoanCase loan = typed;
    startRepayment(loan);
    return loan;
}

}  // namespace

// watch_ and step_ are built from the started loan, not the typed one: loan_ has to be declared
// before them in the class, as members are initialised in the order of declaration.
LoanPlan::LoanPlan(const LoanCase& typed, PlanFormat format, PlanRows rows)
    : format_(format), rows_(rows), loan_(started(typed)), paymentCents_(centsOf(wide(typed.payment))),
      watch_(loan_), step_(loan_), stage_(Stage::Inputs) {}

// Only right before the first runMonth: loan_.month and loan_.year still hold the start here and
// move on with the months.
void LoanPlan::writeInputs(std::string& out) const {
    const auto a = [&](float value) { return planAmount(value, format_); };
    if (format_ == PlanFormat::Table) {
        out += "Tilgungsplan: Schuld " + a(loan_.debt) + " EUR, Zinssatz " + a(loan_.ratePercent) +
               " %, monatliche Rate " + a(loan_.payment) + " EUR, Beginn " + a(loan_.month) + "/" + a(loan_.year) +
               "\n";
        return;
    }
    out += "Tilgungsplan\n";
    appendPlanField(out, "Schuld EUR", a(loan_.debt), format_);
    appendPlanField(out, "Zinssatz %", a(loan_.ratePercent), format_);
    appendPlanField(out, "Monatliche Rate EUR", a(loan_.payment), format_);
    appendPlanField(out, "Beginn Monat", a(loan_.month), format_);
    appendPlanField(out, "Beginn Jahr", a(loan_.year), format_);
    out += "\n";
}

// The columns must keep the order, widths and month condition of writeRow, or headings and figures
// drift apart.
void LoanPlan::writeHeading(std::string& out) const {
    PlanLine line(format_, out);
    const bool years = rows_ == PlanRows::Years;
    if (!years) line.text("Monat", kMonthWidth);
    line.text("Jahr", kYearWidth);
    line.text(years ? "Raten EUR" : "Rate EUR", kCentsWidth);
    line.text(years ? "Zinsanteile EUR" : "Zinsanteil EUR", kCentsWidth);
    line.text(years ? "Tilgungsanteile EUR" : "Tilgungsanteil EUR", kRepaymentWidth);
    line.text("Restschuld EUR", kCentsWidth);
    line.text("Schuld EUR", kBalanceWidth);
    line.text("Monate", kCountWidth);
    line.text("Tilgungsbetrag EUR", kPaidWidth);
    line.text("Zinsen EUR", kInterestWidth);
    line.end();
}

// Runs one month on loan_ and returns its shares in cents. The interest is taken before the step
// changes the record, the end is judged after it.
LoanPlan::Shares LoanPlan::runMonth() {
    Shares month;
    // The interest in cents as its running sum is rounded: the month's own
    // rounding may be a cent off, but the months add up to their sum.
    const Wide interestBefore = centsOf(interestSum_);
    interestSum_ += step_.interestOf(loan_);
    // If the running sum rounds to 1000 cents and a month later to 2001, the shares are 1000 and
    // 1001.
    month.interest = centsOf(interestSum_) - interestBefore;
    step_.advance(loan_);
    ended_ = watch_.endAfterMonth(loan_);
    // Once the balance is at or below 0, the summary takes the whole euros of
    // what the last payment overshot off the payments: the last payment is
    // what is left of that total.
    month.payment = ended_ && !(loan_.balance > 0) && !isNaN(wide(loan_.balance))
                        ? centsOf(repaidInTotal(loan_)) - total_.payment
                        : paymentCents_;
    // Negative when the interest exceeds the payment: 10000 cents paid against 12000 of interest
    // gives -2000.
    month.repayment = month.payment - month.interest;
    // Added only now, because the last payment above is reckoned from the earlier ones: 105000
    // cents in total less 100000 already paid leaves 5000.
    total_ += month;
    return month;
}

// Month and year are passed in as they stood before the month ran; all other figures are read from
// loan_ after it.
void LoanPlan::writeRow(std::string& out, float month, float year, const Shares& shares) const {
    const float balance = loan_.balance;
    // An overshot balance of -12.5 shows as 0 in this column, while "Schuld EUR" keeps the stored
    // -12.5. NaN is passed through rather than turned into 0.
    const Wide left = balance > 0 ? wide(balance) : isNaN(wide(balance)) ? wide(balance) : Wide(0);
    PlanLine line(format_, out);
    if (rows_ == PlanRows::Months) line.figure(month, kMonthWidth);
    line.figure(year, kYearWidth);
    line.cents(shares.payment, kCentsWidth);
    line.cents(shares.interest, kCentsWidth);
    line.cents(shares.repayment, kRepaymentWidth);
    line.cents(centsOf(left), kCentsWidth);
    line.figure(loan_.balance, kBalanceWidth);
    line.figure(loan_.monthCount, kCountWidth);
    line.figure(loan_.paidSoFar, kPaidWidth);
    line.figure(loan_.interestSoFar, kInterestWidth);
    line.end();
}

// One call may append several lines, as the inputs and the summary do. False comes only once the
// summary is out, with nothing appended.
bool LoanPlan::appendLine(std::string& out) {
    switch (stage_) {
    case Stage::Inputs:
        writeInputs(out);
        stage_ = Stage::Heading;
        return true;
    case Stage::Heading:
        writeHeading(out);
        stage_ = Stage::Months;
        return true;
    case Stage::Months: {
        const float month = loan_.month;
        const float year = loan_.year;
        if (rows_ == PlanRows::Months) {
            writeRow(out, month, year, runMonth());
        } else {
            // The months up to the last one labelled with this year.
            Shares sum;
            do {
                sum += runMonth();
            } while (!ended_ && bitsOfFigure(loan_.year) == bitsOfFigure(year));
            writeRow(out, month, year, sum);
        }
        // ended_ is set from here on, which writeSummary relies on when it dereferences it.
        if (ended_) stage_ = Stage::Summary;
        return true;
    }
    case Stage::Summary:
        writeSummary(out);
        stage_ = Stage::Done;
        return true;
    case Stage::Done:
        break;
    }
    return false;
}

// Empty when the loan can be summarised, otherwise the reason without a line end. NeverRepaid is
// asked first, since such a loan may still have a balance above 0 and would get the month count's
// reason.
std::string loanWithoutSummaryLine(ScheduleOutcome outcome, const LoanCase& ended, PlanFormat format) {
    const bool table = format == PlanFormat::Table;
    const char* why = nullptr;
    if (outcome == ScheduleOutcome::NeverRepaid) {
        why = table ? "die Schuld wird nie getilgt." : "nie getilgt";
    } else if (ended.balance > 0) {
        // Still owed: the month count stopped counting.
        why = table ? "die Schuld ist nach 16777216 Monaten nicht getilgt; weiter zählt das Programm nicht."
                    : "nach 16777216 Monaten nicht getilgt";
    } else if (ended.monthCount > kLongestSummarisedMonths) {
        why = table ? "die Rückzahlung dauert länger als 500 Monate." : "mehr als 500 Monate";
    }
    if (!why) return {};
    return std::string("Keine Zusammenfassung") + (table ? std::string(": ") : std::string(1, planSeparator(format))) +
           why;
}

// The totals of the shares are written in either case, even when the loan gets no summary.
void LoanPlan::writeSummary(std::string& out) const {
    const bool table = format_ == PlanFormat::Table;
    const char mark = planDecimalMark(format_);
    out += "\n";
    const auto a = [&](float value) { return planAmount(value, format_); };
    if (const std::string without = loanWithoutSummaryLine(*ended_, loan_, format_); !without.empty()) {
        out += without + "\n";
    } else if (table) {
        out += planSentence(loanSummarySentence(loan_), format_) + "\n";
    } else {
        const LoanDuration duration = loanDuration(loan_);
        // Labels in ASCII, so that a spreadsheet reads them in any encoding.
        out += "Zusammenfassung\n";
        appendPlanField(out, "Gesamtbetrag EUR", planPreciseAmount(repaidInTotal(loan_), format_), format_);
        appendPlanField(out, "Laufzeit Jahre", a(duration.wholeYears), format_);
        appendPlanField(out, "Laufzeit Monate", a(duration.remainingMonths), format_);
        appendPlanField(out, "Zahlungsende Monat", a(loan_.month), format_);
        appendPlanField(out, "Zahlungsende Jahr", a(loan_.year), format_);
    }
    const auto c = [&](Wide cents) { return centsText(cents, mark); };
    if (table) {
        out += "Summe der Raten " + c(total_.payment) + " EUR, der Zinsanteile " + c(total_.interest) +
               " EUR, der Tilgungsanteile " + c(total_.repayment) + " EUR.\n";
        return;
    }
    appendPlanField(out, "Summe Raten EUR", c(total_.payment), format_);
    appendPlanField(out, "Summe Zinsanteile EUR", c(total_.interest), format_);
    appendPlanField(out, "Summe Tilgungsanteile EUR", c(total_.repayment), format_);
}

}  // namespace zins
