// PlanWorkbook: a plan as a workbook in the spreadsheet file format (xlsx),
// written through libxlsxwriter for zins-plan --xlsx.
//
// It takes the plan's lines in the point form (fields apart by ',', a
// decimal point) and writes each field into a cell: a number as a number
// (the value the CSV's text reads as, so the workbook holds what a
// spreadsheet reading the CSV holds), the rest as text. The user's columns
// in cents and the amounts in euros of the inputs and the summary show with
// two decimals and the euro sign; the stored figures keep their whole value
// and the general format. The heading row is bold and frozen, the columns
// wide enough for their headings. Rows are written as they come, so the
// workbook's memory stays small; a sheet holds at most 1,048,576 rows. The
// library writes a temporary file; the user's path gets its bytes at the
// end and is never removed (it may be a device or a link).
#pragma once

#include <string>

namespace zins {

class PlanWorkbook {
public:
    // sheet: the sheet's name.
    PlanWorkbook(const std::string& file, const char* sheet);
    ~PlanWorkbook();
    PlanWorkbook(const PlanWorkbook&) = delete;
    PlanWorkbook& operator=(const PlanWorkbook&) = delete;

    // Writes the lines in text (whole lines, each ended by '\n'); false once
    // a line cannot be written (error() says why).
    bool addLines(const std::string& text);
    // Writes the file; false when it cannot be written.
    bool close();

    const std::string& error() const { return error_; }

private:
    bool addLine(const std::string& line);

    struct Book;
    Book* book_;
    std::string error_;
};

}  // namespace zins
