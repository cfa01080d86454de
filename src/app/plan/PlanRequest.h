// PlanRequest: what zins-plan is asked for, read from its arguments.
//
// The figures are read as the forms read a typed line (NumberParse, at most
// 255 characters, stored as a float): a text that is not a number is 0. A
// decimal comma ("5,25", which the form reads as 5) is refused with exit
// status 2, naming the figure with a point. A figure read as 0 ends the calculation as in the form (the
// deposit excepted), and a payment that does not exceed the first month's
// interest is refused as in the form: both with exit status 1. Bad
// arguments give exit status 2.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "app/plan/PlanLine.h"
#include "loan/LoanCase.h"
#include "savings/SavingsCase.h"

namespace zins {

struct PlanRequest {
    PlanFormat format = PlanFormat::Table;
    PlanRows rows = PlanRows::Months;
    std::string workbook;  // --xlsx FILE: the workbook to write instead
    // What the program will make of odd figures (a month not a whole 1-12, an
    // end before its start): a line each for stderr; the plan is still made.
    std::vector<std::string> warnings;
    std::variant<LoanCase, SavingsCase> figures;
};

// --help or --version: the text to print, exit status 0.
struct PlanInformation {
    std::string text;
};

// Why there is no plan: the line to print on stderr and the exit status.
struct PlanRefusal {
    int exitStatus;
    std::string message;
};

using PlanArguments = std::variant<PlanRequest, PlanInformation, PlanRefusal>;

// arguments: the command line after the program's name.
PlanArguments readPlanArguments(const std::vector<std::string>& arguments);

// The usage lines that follow a refusal for bad arguments.
extern const char* const kPlanUsage;

}  // namespace zins
