// SavingsPlan: the savings plan, every pass of the growth schedule, line by
// line.
//
// It runs the schedule's own steps (startSavings, growOneMonth) on a record
// of its own. The first line is the start month: the initial capital with
// its first month's interest, before any deposit; then one line a pass, each
// with the capital the pass stores and the period (totalMonths), as the
// running line shows them. The month and year of a line are counted from
// the start month as the loan counts its months (one up, 13 rolls over to 1
// of the next year): the plan's own labels, not figures of the program.
//
// Beside the stored figures each row shows the user's amounts in cents: the
// deposit (none in the start month), the interest credited and the capital
// (Guthaben), the stored capital rounded to the cent; the interest is what
// makes the cents add up: this row's capital less the row before's (the
// initial capital's for the start month) less the deposit. The figures read
// come first, the summary last with the sums of the deposits and interest,
// each apart from the rows by an empty line. With PlanRows::Years a row
// sums the rows of a calendar year (by their year labels) and shows the
// capital of its last row.
//
// The program leaves out passes that can no longer change anything: once a
// pass gives the capital of the pass before, the rest; once it gives the
// capital of two passes back, every whole pair of the passes left. The plan
// ends at the same points, says so in a line of its own, and writes the one
// pass that an odd number left over runs (dated with the end month). An
// endless period ends there too. The last line holds the summary's figures.
#pragma once

#include <cstdint>
#include <string>

#include "app/plan/PlanLine.h"
#include "savings/SavingsCase.h"

namespace zins {

class SavingsPlan {
public:
    // typed: the seven figures as the form reads them.
    SavingsPlan(const SavingsCase& typed, PlanFormat format, PlanRows rows = PlanRows::Months);

    // Appends the next line to out; false, with nothing appended, after the last.
    bool appendLine(std::string& out);

    // The record as the passes so far have left it.
    const SavingsCase& record() const { return savings_; }

private:
    enum class Stage { Inputs, Heading, Start, Passes, LeftOut, LastPass, Summary, Done };

    // A row's amounts in cents, or a year's sums of them.
    struct Amounts {
        Wide deposit = 0;
        Wide interest = 0;
        Wide capital = 0;       // the capital in cents, at the row (a year's last row)
        float storedCapital = 0;
        float month = 0;        // the row's labels (a year's first row)
        float year = 0;
    };

    bool passesLeft() const;
    bool atLeastTwoLeft() const;
    void writeInputs(std::string& out) const;
    void writeHeading(std::string& out) const;
    // A row for the capital as it stands: written, or added to its year.
    void row(std::string& out, float month, float year, bool deposited);
    void writeRow(std::string& out, const Amounts& amounts) const;
    // Writes the year's row, if one is being summed.
    void endYear(std::string& out);
    void writeSummary(std::string& out);

    PlanFormat format_;
    PlanRows rows_;
    SavingsCase savings_;
    Wide depositCents_;
    Wide capitalCents_;        // the capital of the row before, in cents
    Wide depositsTotal_ = 0;
    Wide interestTotal_ = 0;
    bool yearOpen_ = false;    // PlanRows::Years: yearSum_ holds the year's rows so far
    Amounts yearSum_;
    Stage stage_;
    float month_;  // the label of the next line
    float year_;
    bool endless_ = false;     // an infinite period
    float passCount_ = 0;      // the whole part of totalMonths (0 below 1)
    std::uint64_t passesRun_ = 0;
    std::uint32_t oneBack_ = 0;  // the capital's bits one and two passes back
    std::uint32_t twoBack_ = 0;
    bool twoBackKnown_ = false;
    bool settled_ = false;     // the capital stays from here on
};

}  // namespace zins
