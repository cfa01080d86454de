#include "app/plan/SavingsPlan.h"

#include <cmath>

#include "loan/RepaymentSchedule.h"
#include "savings/SavingsGrowth.h"
#include "savings/SavingsSummary.h"
#include "screen/numbers/FigureBits.h"
#include "screen/numbers/NumberFormat.h"

namespace zins {
namespace {

constexpr int kMonthWidth = 5;
constexpr int kYearWidth = 6;
constexpr int kCapitalWidth = 15;
constexpr int kPeriodWidth = 15;

constexpr float kTwoTo64 = 18446744073709551616.0f;

SavingsCase started(const SavingsCase& typed) {
    SavingsCase savings = typed;
    startSavings(savings);
    return savings;
}

}  // namespace

SavingsPlan::SavingsPlan(const SavingsCase& typed, PlanFormat format, PlanRows /*rows*/)
    : format_(format), savings_(started(typed)),
      stage_(format == PlanFormat::Table ? Stage::Title : Stage::Heading),
      month_(typed.startMonth), year_(typed.startYear) {
    const float total = savings_.totalMonths;
    if (total >= 1) {
        endless_ = std::isinf(total);
        passCount_ = endless_ ? 0 : std::trunc(total);
    }
    oneBack_ = bitsOfFigure(savings_.capital);
}

bool SavingsPlan::passesLeft() const {
    if (endless_) return true;
    if (passCount_ >= kTwoTo64) return true;  // more than can ever be run
    return passesRun_ < static_cast<std::uint64_t>(passCount_);
}

bool SavingsPlan::atLeastTwoLeft() const {
    if (endless_ || passCount_ >= kTwoTo64) return true;
    return static_cast<std::uint64_t>(passCount_) - passesRun_ >= 2;
}

void SavingsPlan::writeRow(std::string& out, float month, float year) const {
    PlanLine line(format_, out);
    line.figure(month, kMonthWidth);
    line.figure(year, kYearWidth);
    line.figure(savings_.capital, kCapitalWidth);
    line.figure(savings_.totalMonths, kPeriodWidth);
    line.end();
}

bool SavingsPlan::appendLine(std::string& out) {
    switch (stage_) {
    case Stage::Title: {
        const auto f = [&](float value) { return planFigure(value, format_); };
        out += "Sparplan: Anfangskapital " + f(savings_.initialCapital) + " EUR, Zinssatz " + f(savings_.ratePercent) +
               " %, monatliche Einzahlung " + f(savings_.deposit) + " EUR, " + f(savings_.startMonth) + "/" +
               f(savings_.startYear) + " bis " + f(savings_.endMonth) + "/" + f(savings_.endYear) + "\n";
        stage_ = Stage::Heading;
        return true;
    }
    case Stage::Heading: {
        PlanLine line(format_, out);
        line.text("Monat", kMonthWidth);
        line.text("Jahr", kYearWidth);
        line.text("Kapital EUR", kCapitalWidth);
        line.text("Laufzeit Monate", kPeriodWidth);
        line.end();
        stage_ = Stage::Start;
        return true;
    }
    case Stage::Start:
        writeRow(out, month_, year_);
        stage_ = passesLeft() ? Stage::Passes : Stage::Summary;
        return true;
    case Stage::Passes: {
        growOneMonth(savings_);
        ++passesRun_;
        nextCalendarMonth(month_, year_);
        writeRow(out, month_, year_);
        // The program's tests after a pass, in its order.
        const std::uint32_t now = bitsOfFigure(savings_.capital);
        stage_ = passesLeft() ? Stage::Passes : Stage::Summary;
        if (now == oneBack_) {
            settled_ = true;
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
        const bool table = format_ == PlanFormat::Table;
        const std::string s = format_ == PlanFormat::Csv ? ";" : ",";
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
        growOneMonth(savings_);
        writeRow(out, savings_.endMonth, savings_.endYear);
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

void SavingsPlan::writeSummary(std::string& out) {
    workOutSavingsAmounts(savings_);
    const SavingsCase& s = savings_;
    const auto f = [&](float value) { return planFigure(value, format_); };
    const float wholeCapital = truncateFigure(s.capital);
    if (format_ == PlanFormat::Table) {
        out += "Das Anfangskapital von " + f(s.initialCapital) + " EUR ist mit einer monatlichen Sparrate von " +
               f(s.deposit) + " EUR in " + f(s.fullYears) + " Jahren und " + f(s.extraMonths) + " Monaten auf " +
               f(wholeCapital) + " EUR angewachsen. Sie haben davon " + f(s.ownContribution) +
               " EUR an Eigenleistung eingebracht. " + f(s.interestEarned) + " EUR sind Zins und Zinseszins.\n";
        return;
    }
    const std::string c = format_ == PlanFormat::Csv ? ";" : ",";
    out += "Zusammenfassung" + c + "Anfangskapital EUR" + c + f(s.initialCapital) + c + "Sparrate EUR" + c +
           f(s.deposit) + c + "Jahre" + c + f(s.fullYears) + c + "Monate" + c + f(s.extraMonths) + c +
           "Endkapital EUR" + c + f(wholeCapital) + c + "Eigenleistung EUR" + c + f(s.ownContribution) + c +
           "Zinsen EUR" + c + f(s.interestEarned) + "\n";
}

}  // namespace zins
