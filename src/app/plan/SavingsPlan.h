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
    enum class Stage { Title, Heading, Start, Passes, LeftOut, LastPass, Summary, Done };

    bool passesLeft() const;
    bool atLeastTwoLeft() const;
    void writeRow(std::string& out, float month, float year) const;
    void writeSummary(std::string& out);

    PlanFormat format_;
    SavingsCase savings_;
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
