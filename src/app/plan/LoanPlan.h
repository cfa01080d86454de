// LoanPlan: the repayment plan of a loan, every month of it, line by line.
//
// It runs the schedule's own months (MonthStep, its constants taken once,
// as the schedule takes them) and its own end (RepaymentWatch, then the
// 500-month test) on a record of its own, and writes for each month the
// month and year it belongs to (the record's month and year before the
// month's step), the user's shares in cents, then the four figures the month
// stores: balance, month count, amount paid, interest so far.
//
// The shares: the payment (the last one, once the balance is at or below 0,
// what makes the payments add up to the summary's amount repaid in cents),
// the month's interest as MonthStep works it out before it goes into the
// stored total (in cents as its running sum is rounded, so that the shares
// add up to the sum of the months' interest), the repayment (payment less interest)
// and the balance left (0 once the stored balance is at or below 0).
//
// The figures read come first (the table: one line; the CSV formats: a
// label and a value a line, then an empty line), the summary last, after an
// empty line: its figures, or why the program shows no summary, and the sums
// of the shares. With PlanRows::Years a row sums the months of a calendar
// year (by the months' year labels) and shows the figures of its last month.
// Nothing is kept but the record and the sums: a plan of 2^24 months streams
// through a small buffer.
#pragma once

#include <optional>
#include <string>

#include "app/plan/PlanLine.h"
#include "loan/LoanCase.h"
#include "loan/RepaymentSchedule.h"

namespace zins {

// Why a loan that ended as ended, with outcome (the schedule's or its last
// month's), shows no summary, in the plan's last line: "Keine
// Zusammenfassung: die Schuld wird nie getilgt." in the table, "Keine
// Zusammenfassung;nie getilgt" in the CSV formats; no line end. Empty when a
// summary follows.
std::string loanWithoutSummaryLine(ScheduleOutcome outcome, const LoanCase& ended, PlanFormat format);

class LoanPlan {
public:
    // typed: the five figures as the form reads them, the payment accepted.
    LoanPlan(const LoanCase& typed, PlanFormat format, PlanRows rows = PlanRows::Months);

    // Appends the next line to out; false, with nothing appended, after the last.
    bool appendLine(std::string& out);

    // The record as the months so far have left it.
    const LoanCase& record() const { return loan_; }

private:
    enum class Stage { Inputs, Heading, Months, Summary, Done };

    // The shares of a month or a year, in cents.
    struct Shares {
        Wide payment = 0;
        Wide interest = 0;
        Wide repayment = 0;
        Shares& operator+=(const Shares& month) {
            payment += month.payment;
            interest += month.interest;
            repayment += month.repayment;
            return *this;
        }
    };

    void writeInputs(std::string& out) const;
    void writeHeading(std::string& out) const;
    // Runs the next month; its shares.
    Shares runMonth();
    void writeRow(std::string& out, float month, float year, const Shares& shares) const;
    void writeSummary(std::string& out) const;

    PlanFormat format_;
    PlanRows rows_;
    LoanCase loan_;
    Wide paymentCents_;
    Shares total_;
    Wide interestSum_ = 0;  // the months' interest, unrounded
    RepaymentWatch watch_;
    MonthStep step_;
    Stage stage_;
    std::optional<ScheduleOutcome> ended_;
};

}  // namespace zins
