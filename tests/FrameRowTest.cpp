// The running rows of the schedules: RunningRow leaving pieces standing, the
// cells a row covers worked out from the lengths of its texts, and FrameRow
// writing rows only at frames against writing every row.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/NumberFormat.h"
#include "screen/NumberPrint.h"
#include "screen/console/Console.h"
#include "screen/console/CursorRule.h"
#include "screen/console/FrameRow.h"
#include "screen/console/RunningRow.h"
#include "screen/io/ActiveDevice.h"
#include "screen/io/Display.h"
#include "support/FrameRecorder.h"
#include "support/PlainRowWriter.h"
#include "support/ScreenFixture.h"

namespace zins {
namespace {

using testing::PlainRowWriter;

class RowWriter : public testing::ScreenFixture {};

// The cells a month's row covers, worked out from the lengths of its texts,
// against the console writing texts of those lengths: every length the
// plain formats give (3 to 22 with 15 digits, 3 to 14 with 7).
TEST_F(RowWriter, CellsOfARowFollowFromTheLengthsOfItsTexts) {
    int checked = 0;
    for (int balance = 3; balance <= 22; ++balance)
        for (int months = 3; months <= 14; ++months)
            for (int paid = 3; paid <= 14; ++paid)
                for (int interest = 3; interest <= 22; interest += (paid % 3 == 0 ? 1 : 19)) {
                    const int widths[] = {balance, kZonePiece, kZonePiece, months, kZonePiece, paid, kZonePiece, interest};
                    const auto cells = cellsWritten(16, 6, widths);
                    ASSERT_TRUE(cells);
                    for (int r = 16; r <= 18; ++r) {
                        moveCursor(r, 1);
                        printText(std::string(79, '\x01'));
                        writeCharacter(1);
                    }
                    moveCursor(16, 6);
                    for (const int width : widths) {
                        if (width == kZonePiece) {
                            nextPrintZone();
                        } else {
                            printText(std::string(static_cast<std::size_t>(width), 'X'));
                        }
                    }
                    endLine();
                    RowCells written;
                    for (int r = 16; r <= 18; ++r)
                        for (int column = 1; column <= kConsoleColumns; ++column)
                            if (cellCharacter(r, column) != 1) written.add(r - 16, column);
                    ASSERT_EQ(written.bits, cells->bits) << balance << " " << months << " " << paid << " " << interest;
                    ++checked;
                }
    EXPECT_GT(checked, 10000);
}

// The ranges of the loan row's eight pieces: zones as pieces 1, 2, 4 and 6,
// the figures' from rangeOf(piece).
std::array<LengthRange, 8> loanRowRanges(const std::function<LengthRange(std::size_t)>& rangeOf) {
    std::array<LengthRange, 8> ranges{};
    for (std::size_t p = 0; p < ranges.size(); ++p)
        ranges[p] = p == 1 || p == 2 || p == 4 || p == 6 ? LengthRange{kZonePiece, kZonePiece} : rangeOf(p);
    return ranges;
}

// Where cellsWritten settles the cells for ranges of lengths, every choice
// of lengths inside the ranges covers those cells.
TEST_F(RowWriter, CellsSettledForRangesAreThoseOfEveryLengthInThem) {
    std::mt19937 random(2912);
    int settled = 0;
    for (int i = 0; i < 20000; ++i) {
        const int column = 1 + static_cast<int>(random() % 20);
        const auto ranges = loanRowRanges([&random](std::size_t p) {
            const int shortest = 3 + static_cast<int>(random() % (p == 0 ? 20 : 11));
            return LengthRange{shortest, shortest + (random() % 2 == 0 ? 0 : static_cast<int>(random() % 12))};
        });
        const auto cells = cellsWritten(16, column, ranges);
        if (!cells) continue;
        ++settled;
        for (int pick = 0; pick < 20; ++pick) {
            std::array<int, 8> lengths{};
            for (std::size_t p = 0; p < ranges.size(); ++p) {
                const int spread = ranges[p].longest - ranges[p].shortest;
                lengths[p] = ranges[p].shortest + (spread > 0 ? static_cast<int>(random() % static_cast<unsigned>(spread + 1)) : 0);
            }
            const auto exact = cellsWritten(16, column, lengths);
            ASSERT_TRUE(exact);
            ASSERT_EQ(exact->bits, cells->bits) << "case " << i;
        }
    }
    EXPECT_GT(settled, 2000);
}

// cellsOfEveryLength is the union of the cells of every choice of lengths
// in the ranges, and nothing where one of them leaves the three rows or
// reaches row 30: small ranges, all choices tried, from rows 16 and 29.
TEST_F(RowWriter, CellsOfEveryLengthAreTheUnionOfEveryChoice) {
    std::mt19937 random(2612);
    int unions = 0, refusals = 0;
    for (int i = 0; i < 3000; ++i) {
        const int row = i % 4 == 3 ? 29 : 16;
        const int column = 1 + static_cast<int>(random() % 30);
        const auto ranges = loanRowRanges([&random](std::size_t) {
            const int shortest = 3 + static_cast<int>(random() % 20);
            return LengthRange{shortest, shortest + static_cast<int>(random() % 4)};
        });
        RowCells every;
        bool refused = false;
        std::array<int, 8> lengths{};
        const std::function<void(std::size_t)> choose = [&](std::size_t p) {
            if (p == ranges.size()) {
                const auto cells = cellsWritten(row, column, lengths);
                if (cells) {
                    every.add(*cells);
                } else {
                    refused = true;
                }
                return;
            }
            for (int length = ranges[p].shortest; length <= ranges[p].longest; ++length) {
                lengths[p] = length;
                choose(p + 1);
            }
        };
        choose(0);
        const auto cells = cellsOfEveryLength(row, column, ranges);
        ASSERT_EQ(cells.has_value(), !refused) << "case " << i;
        if (!cells) {
            ++refusals;
            continue;
        }
        ++unions;
        ASSERT_EQ(cells->bits, every.bits) << "case " << i;
    }
    EXPECT_GT(unions, 1000);
    EXPECT_GT(refusals, 100);
}

// A piece left standing shows the text written last, whatever was written
// in between: A, B, A leaves A, not B.
TEST_F(RowWriter, APieceLeftStandingShowsTheTextWrittenLast) {
    struct Steps {
        const char* name;
        std::function<void(RunningRow&, int)> piece;  // step 0, 1, 2
    };
    const std::vector<Steps> cases = {
        {"texts A, BB, A", [](RunningRow& r, int step) { r.text(0, step == 1 ? "BB" : "A"); }},
        {"texts A, B, A", [](RunningRow& r, int step) { r.text(0, step == 1 ? "B" : "A"); }},
        {"figures 1, 22, 1", [](RunningRow& r, int step) { r.figure(0, step == 1 ? 22.0f : 1.0f, 7); }},
        {"figures 5, 6, 5", [](RunningRow& r, int step) { r.figure(0, step == 1 ? 6.0f : 5.0f, 7); }},
        {"numbers .5, 7, .5", [](RunningRow& r, int step) { r.number(0, step == 1 ? Wide(7) : Wide(0.5f), 15); }},
        {"figure, text, figure", [](RunningRow& r, int step) {
             if (step == 1) {
                 r.text(0, " 3 ");
             } else {
                 r.figure(0, 4.0f, 7);
             }
         }},
    };
    for (const Steps& c : cases) {
        SCOPED_TRACE(c.name);
        setGraphicsScreen();
        RunningRow row;
        std::vector<std::string> rows;
        for (int step = 0; step < 3; ++step) {
            row.start(16, 6);
            c.piece(row, step);
            row.zone(1);
            row.text(2, "|");
            endLine();
            rows.push_back(consoleRowText(16));
        }
        // Against each step written in full (a RunningRow of its own writes
        // every piece) over what the steps before left.
        setGraphicsScreen();
        for (int step = 0; step < 3; ++step) {
            RunningRow once;
            once.start(16, 6);
            c.piece(once, step);
            once.zone(1);
            once.text(2, "|");
            endLine();
            EXPECT_EQ(rows[static_cast<std::size_t>(step)], consoleRowText(16)) << "step " << step;
        }
    }
}

// The loan's row: rows of random figures, written by FrameRow at frames of
// every n-th step, against every row written in full, and against the
// plain writer that keeps the latest row of each layout until a frame. The figures change
// their lengths often and by much: whole numbers of every digit count,
// fractions, exponent forms, a balance that pushes the interest to row 17.
constexpr FrameRow::Piece kLoanPieces[] = {
    FrameRow::wholePart(15), FrameRow::zone(), FrameRow::zone(), FrameRow::figure(7),
    FrameRow::zone(),        FrameRow::figure(7), FrameRow::zone(), FrameRow::wholePart(15),
};
constexpr std::string_view kHeading = "Schuld EUR             Monate     Tilgungsbetrag u. Zinsen in EUR";

std::vector<std::array<float, 4>> randomRows(std::mt19937& random, int steps) {
    std::uniform_real_distribution<float> unit(0, 1);
    // Each figure walks by a step of its own size and now and then jumps.
    std::array<float, 4> f = {1e6f * unit(random), 1, 0, 0};
    const auto jump = [&]() {
        const float magnitude = std::pow(10.0f, 40 * unit(random) - 3);
        switch (random() % 8) {
            case 0: return -magnitude;
            case 1: return std::trunc(magnitude);
            case 2: return std::numeric_limits<float>::infinity();
            case 3: return 0.0f;
            default: return magnitude;
        }
    };
    std::array<float, 4> walk{};
    for (float& w : walk) w = std::pow(10.0f, 8 * unit(random) - 2) * (unit(random) < 0.5f ? -1.0f : 1.0f);
    std::vector<std::array<float, 4>> rows;
    for (int step = 0; step < steps; ++step) {
        for (std::size_t i = 0; i < f.size(); ++i) {
            if (random() % 97 == 0) {
                f[i] = jump();
            } else {
                f[i] = static_cast<float>(f[i] + walk[i]);
            }
        }
        rows.push_back(f);
    }
    return rows;
}

// Rows of a loan that runs for ever, from month firstMonth on: a huge
// balance falling slowly, a tiny payment, the interest growing by the same
// amount each month.
// The balance's and the interest's 15 digits change their length from month
// to month inside their bands, the month count's and the amount paid's
// only now and then.
std::vector<std::array<float, 4>> endlessLoanRows(float balance, float payment, float monthlyInterest, int steps,
                                                  int firstMonth = 1) {
    std::vector<std::array<float, 4>> rows;
    float interest = 0;
    for (int month = firstMonth; month < firstMonth + steps; ++month) {
        balance = static_cast<float>(balance * (1 - 1e-6));
        interest = static_cast<float>(interest + monthlyInterest);
        const auto count = static_cast<float>(month);
        rows.push_back({balance, count, payment * count, interest});
    }
    return rows;
}

// The same rows with an interest that no longer grows (the months' interest
// lost beside the sum), every month the same figure, whose 15 digits end in
// three zeros: " -3.10000546841E+38 ", 19 characters of the 22 its band
// allows. Where oddMonth is given, that month's interest is the float two
// above, of 15 digits: its "38" stands in two cells after the 19 that no
// other month's row reaches.
std::vector<std::array<float, 4>> steadyInterestRows(int steps, std::optional<std::size_t> oddMonth = std::nullopt) {
    std::vector<std::array<float, 4>> rows = endlessLoanRows(3.4e38f, 1000, 0, steps, 10'000'000);
    for (auto& row : rows) row[3] = -3.10000547e+38f;
    if (oddMonth) rows[*oddMonth][3] = -3.10000587e+38f;
    return rows;
}

TEST_F(RowWriter, FrameRowLeavesEveryFrameAsWritingEveryRowDoes) {
    std::mt19937 random(1903);
    // Whole amounts paid of 6 digits (8 characters), but for one month's
    // 475911.5, whose 10 characters reach two cells no whole one does: the
    // rows after it must not be taken to cover every cell a row can reach.
    std::vector<std::array<float, 4>> oneFraction = endlessLoanRows(3.4e38f, 1, -2.8e31f, 3000, 475000);
    oneFraction[911][2] += 0.5f;
    struct Run {
        std::string name;
        std::vector<std::array<float, 4>> rows;
    };
    std::vector<Run> runs;
    for (int run = 0; run < 60; ++run) runs.push_back({"random rows " + std::to_string(run), randomRows(random, 3000)});
    runs.push_back({"tiny payment", endlessLoanRows(1e30f, 1.4e-45f, -8.3e22f, 20000)});
    runs.push_back({"huge payment", endlessLoanRows(3.4e38f, 1e30f, -2.8e31f, 20000)});
    runs.push_back({"one fraction paid", oneFraction});
    // Every held row's interest of one length, shorter than its band's
    // longest; with one month's longer, in the middle of a frame's rows and
    // well before its newest, which must be written.
    runs.push_back({"steady interest", steadyInterestRows(3000)});
    runs.push_back({"steady interest but one month", steadyInterestRows(3000, 911)});
    for (const auto& [name, rows] : runs) {
        std::vector<std::size_t> screens;
        setGraphicsScreen();
        PlainRowWriter everyRow(16, 6, kLoanPieces, FrameRow::Heading{15, 6, kHeading}, PlainRowWriter::Mode::EveryRow);
        for (const auto& f : rows) {
            everyRow.show(f);
            screens.push_back(testing::FrameRecorder::hashOf(currentFrame().pixels));
        }
        const std::string lastRow16 = consoleRowText(16), lastRow17 = consoleRowText(17);
        for (const int every : {1, 7, 500}) {
            SCOPED_TRACE(name + ", a frame every " + std::to_string(every) + " rows");
            // The plain writer's frames, each the screen of its row.
            testing::FrameRecorder plainFrames(every);
            attachDevice(&plainFrames);
            setGraphicsScreen();
            PlainRowWriter latest(16, 6, kLoanPieces, FrameRow::Heading{15, 6, kHeading},
                                  PlainRowWriter::Mode::LatestOfEachLayout);
            for (const auto& f : rows) {
                latest.show(f);
                latest.showFrameIfDue();
            }
            latest.flush();
            EXPECT_EQ(testing::FrameRecorder::hashOf(currentFrame().pixels), screens.back());
            for (const auto& [step, pixels] : plainFrames.frames)
                ASSERT_EQ(pixels, screens[static_cast<std::size_t>(step - 1)]) << "plain writer, after row " << step;

            testing::FrameRecorder frames(every);
            attachDevice(&frames);
            setGraphicsScreen();
            FrameRow row(16, 6, kLoanPieces, FrameRow::Heading{15, 6, kHeading});
            for (const auto& f : rows) {
                row.show(f);
                row.showFrameIfDue();
            }
            row.flush();
            EXPECT_EQ(consoleRowText(16), lastRow16);
            EXPECT_EQ(consoleRowText(17), lastRow17);
            EXPECT_EQ(testing::FrameRecorder::hashOf(currentFrame().pixels), screens.back());
            attachDevice(&device);
            // Frame by frame: the same frames as the plain writer's.
            ASSERT_EQ(frames.frames, plainFrames.frames);
        }
    }
}

}  // namespace
}  // namespace zins
