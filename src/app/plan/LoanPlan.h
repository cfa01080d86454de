// LoanPlan: the repayment plan of a loan, every month of it, line by line.
//
// It runs the schedule's own months (MonthStep, its constants taken once,
// as the schedule takes them) and its own end (RepaymentWatch, then the
// 500-month test) on a record of its own, and writes for each month the
// month and year it belongs to (the record's month and year before the
// month's step) and the four figures the month stores: balance, month
// count, amount paid, interest so far. The last line holds the summary's
// figures, or why the program shows no summary. The table format starts
// with a line of the figures read and the headings; the CSV formats with
// the headings. Nothing is kept but the record: a plan of 2^24 months
// streams through a small buffer.
#pragma once

#include <optional>
#include <string>

#include "app/plan/PlanLine.h"
#include "loan/LoanCase.h"
#include "loan/RepaymentSchedule.h"

namespace zins {

class LoanPlan {
public:
    // typed: the five figures as the form reads them, the payment accepted.
    LoanPlan(const LoanCase& typed, PlanFormat format, PlanRows rows = PlanRows::Months);

    // Appends the next line to out; false, with nothing appended, after the last.
    bool appendLine(std::string& out);

    // The record as the months so far have left it.
    const LoanCase& record() const { return loan_; }

private:
    enum class Stage { Title, Heading, Months, Summary, Done };

    void writeSummary(std::string& out) const;

    PlanFormat format_;
    LoanCase loan_;
    RepaymentWatch watch_;
    MonthStep step_;
    Stage stage_;
    std::optional<ScheduleOutcome> ended_;
};

}  // namespace zins
