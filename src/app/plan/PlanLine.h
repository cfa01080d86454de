// PlanLine: one line of a plan in its format. The table for the terminal
// puts each field right-aligned in a column of its own width, two blanks
// apart (a wider field pushes the rest of its line right); the CSV formats
// join the fields with their separator, the decimal mark of each figure
// going with it: ';' and ',' for German spreadsheets, ',' and '.' otherwise.
// Stored figures are written as ShortestFigure writes them, amounts in cents
// as PlanMoney does.
#pragma once

#include <string>
#include <string_view>

#include "numbers/NumberTypes.h"

namespace zins {

enum class PlanFormat {
    Table,     // aligned columns, decimal point
    Csv,       // semicolons, decimal comma
    CsvPoint,  // commas, decimal point
};

// What a plan's rows are: one a month (a savings pass), or one a calendar year.
enum class PlanRows {
    Months,
    Years,
};

// The format's decimal mark: ',' for the German CSV, '.' otherwise.
char planDecimalMark(PlanFormat format);

class PlanLine {
public:
    // Appends to out.
    PlanLine(PlanFormat format, std::string& out) : format_(format), out_(out) {}

    void figure(float value, int width);
    // A count of cents, written with two decimals (PlanMoney).
    void cents(Wide value, int width);
    void text(std::string_view text, int width);
    // Ends the line with a line feed.
    void end();

    char decimalMark() const { return planDecimalMark(format_); }

private:
    void separate(std::size_t length, int width);

    PlanFormat format_;
    std::string& out_;
    bool first_ = true;
};


// A typed or summary figure as the plan writes it: its shortest digits,
// never in exponent form, with the format's decimal mark.
std::string planAmount(float value, PlanFormat format);

// The format's field separator: ';' for the German CSV, ',' for the other,
// ';' for the table (which has none) too.
char planSeparator(PlanFormat format);

// Appends a labelled line of the inputs or the summary of a CSV plan:
// label, the format's separator, value, a line feed.
void appendPlanField(std::string& out, std::string_view label, const std::string& value, PlanFormat format);

// Whether a data column holds an amount in cents (the user's columns), by
// its heading: the workbook formats them as money.
bool isCentsHeading(std::string_view heading);

}  // namespace zins
