#include "app/plan/LoanPlan.h"

#include "loan/LoanSummary.h"
#include "screen/numbers/NumberFormat.h"

namespace zins {
namespace {

// Column widths of the table: month, year, and the four figures (the
// longest figure text has 15 characters).
constexpr int kMonthWidth = 5;
constexpr int kYearWidth = 6;
constexpr int kBalanceWidth = 15;
constexpr int kCountWidth = 8;
constexpr int kPaidWidth = 18;
constexpr int kInterestWidth = 15;

LoanCase started(const LoanCase& typed) {
    LoanCase loan = typed;
    startRepayment(loan);
    return loan;
}

// The amount repaid as the summary prints it (15 significant digits): it is
// worked out in the evaluation type, not stored as a float.
std::string repaidText(const LoanCase& loan, PlanFormat format) {
    std::string text = formatPlain(repaidInTotal(loan), 15);
    text = text.substr(text[0] == ' ' ? 1 : 0);
    text.pop_back();  // the blank behind the number
    if (format == PlanFormat::Csv) {
        for (char& c : text) if (c == '.') c = ',';
    }
    return text;
}

}  // namespace

LoanPlan::LoanPlan(const LoanCase& typed, PlanFormat format, PlanRows /*rows*/)
    : format_(format), loan_(started(typed)), watch_(loan_), step_(loan_),
      stage_(format == PlanFormat::Table ? Stage::Title : Stage::Heading) {}

bool LoanPlan::appendLine(std::string& out) {
    switch (stage_) {
    case Stage::Title:
        out += "Tilgungsplan: Schuld " + planFigure(loan_.debt, format_) + " EUR, Zinssatz " +
               planFigure(loan_.ratePercent, format_) + " %, monatliche Rate " + planFigure(loan_.payment, format_) +
               " EUR, Beginn " + planFigure(loan_.month, format_) + "/" + planFigure(loan_.year, format_) + "\n";
        stage_ = Stage::Heading;
        return true;
    case Stage::Heading: {
        PlanLine line(format_, out);
        line.text("Monat", kMonthWidth);
        line.text("Jahr", kYearWidth);
        line.text("Schuld EUR", kBalanceWidth);
        line.text("Monate", kCountWidth);
        line.text("Tilgungsbetrag EUR", kPaidWidth);
        line.text("Zinsen EUR", kInterestWidth);
        line.end();
        stage_ = Stage::Months;
        return true;
    }
    case Stage::Months: {
        const float month = loan_.month;
        const float year = loan_.year;
        step_.advance(loan_);
        ended_ = watch_.endAfterMonth(loan_);
        PlanLine line(format_, out);
        line.figure(month, kMonthWidth);
        line.figure(year, kYearWidth);
        line.figure(loan_.balance, kBalanceWidth);
        line.figure(loan_.monthCount, kCountWidth);
        line.figure(loan_.paidSoFar, kPaidWidth);
        line.figure(loan_.interestSoFar, kInterestWidth);
        line.end();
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

void LoanPlan::writeSummary(std::string& out) const {
    const bool table = format_ == PlanFormat::Table;
    const char* why = nullptr;
    if (*ended_ == ScheduleOutcome::NeverRepaid) {
        why = table ? "die Schuld wird nie getilgt." : "nie getilgt";
    } else if (*ended_ == ScheduleOutcome::LongerThan500Months) {
        why = table ? "die Schuld ist nach 16777216 Monaten nicht getilgt; weiter zählt das Programm nicht."
                    : "nach 16777216 Monaten nicht getilgt";
    } else if (loan_.monthCount > kLongestSummarisedMonths) {
        why = table ? "die Rückzahlung dauert länger als 500 Monate." : "mehr als 500 Monate";
    }
    if (why) {
        out += table ? std::string("Keine Zusammenfassung: ") + why + "\n"
                     : std::string("Keine Zusammenfassung") + (format_ == PlanFormat::Csv ? ';' : ',') + why + "\n";
        return;
    }
    const LoanDuration duration = loanDuration(loan_);
    const auto f = [&](float value) { return planFigure(value, format_); };
    if (table) {
        out += "Um " + f(loan_.debt) + " EUR Schulden zu tilgen, müssen Sie in " + f(duration.wholeYears) +
               " Jahren und " + f(duration.remainingMonths) + " Monaten " + repaidText(loan_, format_) +
               " EUR zurückzahlen. Zahlungsende ist am 1." + f(loan_.month) + "." + f(loan_.year) + ".\n";
        return;
    }
    const std::string s = format_ == PlanFormat::Csv ? ";" : ",";
    // Labels in ASCII, so that a spreadsheet reads them in any encoding.
    out += "Zusammenfassung" + s + "Schulden EUR" + s + f(loan_.debt) + s + "Jahre" + s + f(duration.wholeYears) + s +
           "Monate" + s + f(duration.remainingMonths) + s + "Gesamtbetrag EUR" + s + repaidText(loan_, format_) + s +
           "Zahlungsende Monat" + s + f(loan_.month) + s + "Jahr" + s + f(loan_.year) + "\n";
}

}  // namespace zins
