// The two schedules in their plainest form: every month of a loan and every
// pass of a savings period computed and written one by one, row by row (see
// PlainRowWriter.h for the plain writer of any running row). The
// program's schedules leave out rows no frame shows and passes that can no
// longer change anything; the tests and the fuzz targets hold them against
// these loops, screen and figures alike.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "loan/LoanCase.h"
#include "loan/RepaymentSchedule.h"
#include "numbers/NumberFormat.h"
#include "numbers/NumberTypes.h"
#include "savings/SavingsCase.h"
#include "screen/NumberPrint.h"
#include "screen/console/Console.h"
#include "screen/io/Display.h"

namespace zins::testing {

// What a schedule leaves behind, compared between the quick schedule and the
// plain loop: the stored figures given, the 30 console rows, every pixel and
// the cursor.
struct ScheduleScreen {
    std::vector<std::uint32_t> figures;
    std::vector<std::string> rows;
    std::vector<std::uint8_t> pixels;
    CursorPosition cursor;
    bool operator==(const ScheduleScreen&) const = default;
};

inline ScheduleScreen screenOf(std::initializer_list<float> figures) {
    ScheduleScreen s;
    for (const float f : figures) s.figures.push_back(std::bit_cast<std::uint32_t>(f));
    for (int r = 1; r <= kConsoleRows; ++r) s.rows.push_back(consoleRowText(r));
    const Frame frame = currentFrame();
    s.pixels.assign(frame.pixels, frame.pixels + kScreenWidth * kScreenHeight);
    s.cursor = cursorPosition();
    return s;
}

// The heading (row 15) and the running row of the month (row 16), written
// whole: the balance and the interest in whole euros, the month count and
// the amount paid as stored.
inline void printMonthRow(const LoanCase& loanCase) {
    moveCursor(kScheduleHeadingRow, kScheduleColumn);
    printText(kScheduleHeading);
    endLine();
    moveCursor(kScheduleRow, kScheduleColumn);
    printPreciseNumber(truncateNumber(loanCase.balance));
    nextPrintZone();
    nextPrintZone();
    printNumber(loanCase.monthCount);
    nextPrintZone();
    printNumber(loanCase.paidSoFar);
    nextPrintZone();
    printPreciseNumber(truncateNumber(loanCase.interestSoFar));
    endLine();
}

// One month of the loan: advanceMonth, then printMonthRow.
inline void tabulateMonth(LoanCase& loanCase) {
    advanceMonth(loanCase);
    printMonthRow(loanCase);
}

// months months, each row written whole, then the final row if one follows.
inline void tabulateEveryMonth(LoanCase& c, float months, ScheduleOutcome outcome) {
    c.balance = c.debt;
    c.interestSoFar = 0;
    while (c.monthCount < months) tabulateMonth(c);
    if (outcome != ScheduleOutcome::SummaryFollows) return;
    moveCursor(16, 6);
    printText("    0");
    nextPrintZone();
    nextPrintZone();
    printNumber(c.monthCount);
    nextPrintZone();
    printPreciseNumber(repaidInTotal(c));
    nextPrintZone();
    printPreciseNumber(truncateNumber(c.interestSoFar));
    endLine();
}

// The savings schedule as the form's figures give it, every pass printed;
// at most mostPasses passes, afterPass called after each.
inline void growEveryMonth(SavingsCase& s, long long mostPasses = std::numeric_limits<long long>::max(),
                           const std::function<void()>& afterPass = {}) {
    using W = Wide;
    const auto a = static_cast<float>(12 - W(s.startMonth));
    const auto b = static_cast<float>(12 * (W(s.endYear) - W(s.startYear) - 1));
    s.totalMonths = static_cast<float>(W(b) + W(a) + W(s.endMonth));
    s.capital = static_cast<float>((W(s.ratePercent) / 100 / 12 + 1) * W(s.initialCapital));
    moveCursor(15, 6);
    printText("Kapital in EUR   nach  Monaten Gesamtlaufzeit");
    endLine();
    const long long passes = s.totalMonths >= 1 ? static_cast<long long>(std::trunc(s.totalMonths)) : 0;
    for (long long pass = 0; pass < passes && pass < mostPasses; ++pass) {
        s.capital = static_cast<float>((W(s.ratePercent) / 100 / 12 + 1) * (W(s.deposit) + W(s.capital)));
        moveCursor(16, 10);
        printPreciseNumber(truncateNumber(s.capital));
        nextPrintZone();
        printNumber(s.totalMonths);
        endLine();
        if (afterPass) afterPass();
    }
}

}  // namespace zins::testing
