// The plan view on the page (web/plan-view.js): the plan of the last offered
// calculation to read line by line, in any order, without the page ever
// holding the whole of it.
//
// One pass runs the plan units (LoanPlan, SavingsPlan) over every line, a
// month's and a year's plan side by side, in turns the page asks for, and
// keeps only an index: a copy of each plan at every stride-th data line (the stride doubles whenever the copies reach
// their cap, so a plan of 2^24 months keeps at most kMostCheckpoints), the
// first data line of each calendar year, the lines that are not data (the
// headings, notes, the summary), and a few thousand samples of the record's
// stored figures for the chart. A line asked for later is made again from
// the nearest copy before it: the text the view shows is the text the CSV
// holds, made by the same code.
//
// The page side: Module.onPlanViewText(bytes) receives each text asked for,
// Module.onPlanViewSamples(floats) the chart's samples.
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/WebPlan.h"
#include "app/plan/LoanPlan.h"
#include "app/plan/SavingsPlan.h"

namespace {

EM_JS(void, zins_view_hand_text, (const char* bytes, int length), {
    if (Module.onPlanViewText) Module.onPlanViewText(HEAPU8.slice(bytes, bytes + length));
});

EM_JS(void, zins_view_hand_samples, (const double* values, int count), {
    if (Module.onPlanViewSamples) Module.onPlanViewSamples(HEAPF64.slice(values >> 3, (values >> 3) + count));
});

using Plan = std::variant<zins::LoanPlan, zins::SavingsPlan>;

constexpr std::size_t kMostCheckpoints = 8192;
constexpr std::size_t kMostSamples = 2048;
// Figures a sample holds: the data line's index, then the record's figures.
constexpr std::size_t kSampleFigures = 4;
// More lines than this are not indexed: the view says where it stops.
constexpr std::uint64_t kMostLines = std::uint64_t{1} << 28;

// A plan read one line at a time: a plan may append several lines at once
// (a block of inputs, the summary), the rest waits here.
struct Reader {
    Plan plan;
    std::string pending;
    std::size_t at = 0;

    // Sets out to the next line with its line end; false after the last.
    bool line(std::string& out) {
        while (at == pending.size()) {
            pending.clear();
            at = 0;
            if (!std::visit([&](auto& p) { return p.appendLine(pending); }, plan)) return false;
        }
        std::size_t end = pending.find('\n', at);
        end = end == std::string::npos ? pending.size() : end + 1;
        out.assign(pending, at, end - at);
        at = end;
        return true;
    }
};

// A data line starts with a figure (a digit, a sign, or inf and nan);
// headings, notes and the summary start with a capital letter, and a blank
// line separates parts.
bool isDataLine(std::string_view line) {
    if (line.empty() || line == "\n") return false;
    return !(line[0] >= 'A' && line[0] <= 'Z');
}

// The second field of a data line: the year it belongs to.
std::string_view yearField(std::string_view line, char separator) {
    const std::size_t first = line.find(separator);
    if (first == std::string_view::npos) return {};
    const std::size_t second = line.find(separator, first + 1);
    const std::size_t end = second == std::string_view::npos ? line.size() - 1 : second;
    return line.substr(first + 1, end - first - 1);
}

// A plan's lines as a stream to index and to read again at any data line.
struct Stream {
    std::optional<Reader> pass;  // the indexing pass, until complete
    bool complete = false;
    std::uint64_t lines = 0;   // data lines so far
    std::uint64_t stride = 1;
    std::vector<Reader> checkpoints;  // checkpoints[k]: just before data line k * stride
    std::string notes;  // every line that is not data, each prefixed by the data line it precedes
    std::string scratch;
    std::optional<Reader> cursor;  // the plan just before data line cursorLine
    std::uint64_t cursorLine = 0;

    void thinCheckpoints() {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < checkpoints.size(); i += 2) checkpoints[kept++] = checkpoints[i];
        checkpoints.erase(checkpoints.begin() + static_cast<std::ptrdiff_t>(kept), checkpoints.end());
        stride *= 2;
    }

    // The next line of the pass into scratch: true for a data line, false
    // for the rest; complete once there is none.
    bool next() {
        if (checkpoints.size() * stride == lines) {
            // Thinning halves the copies and doubles the stride: this line
            // is still one a copy is kept at.
            if (checkpoints.size() == kMostCheckpoints) thinCheckpoints();
            checkpoints.push_back(*pass);
        }
        if (!pass->line(scratch)) {
            complete = true;
            pass.reset();
            return false;
        }
        if (isDataLine(scratch)) return true;
        notes += std::to_string(lines) + ":" + scratch;
        return false;
    }

    // Moves the cursor to just before data line `line` (of those indexed).
    void seek(std::uint64_t line) {
        if (!cursor || line < cursorLine || line - cursorLine > stride) {
            const auto k = static_cast<std::size_t>(std::min<std::uint64_t>(line / stride, checkpoints.size() - 1));
            cursor = checkpoints[k];
            cursorLine = k * stride;
        }
        std::string skipped;
        while (cursorLine < line) {
            if (!cursor->line(skipped)) return;
            if (isDataLine(skipped)) ++cursorLine;
        }
    }

    // Appends data line cursorLine to out and moves on; false past the end.
    bool take(std::string& out) {
        std::string line;
        do {
            if (!cursor->line(line)) return false;
        } while (!isDataLine(line));
        out += line;
        ++cursorLine;
        return true;
    }

    // Appends data lines [first, first + count) of those indexed.
    void fetch(std::uint64_t first, std::uint64_t count, std::string& out) {
        if (first >= lines) return;
        const std::uint64_t end = std::min(lines, first + count);
        seek(first);
        while (cursorLine < end && take(out)) {
        }
    }
};

struct Index {
    int kind = 0;  // 1 loan, 2 savings
    char separator = ';';
    Stream months;  // a line a month (a savings pass)
    Stream years;   // a line a calendar year, the shares summed over its months
    bool cut = false;  // stopped at kMostLines
    std::vector<std::uint32_t> yearStarts;  // the first month line of each year
    std::string lastYear;
    std::uint64_t sampleStride = 1;
    std::vector<double> samples;  // the figures are floats, the line numbers may exceed 2^24
    std::uint64_t lastSampleLine = 0;
};

Index view;

float sampleFigure(const Plan& plan, int which) {
    if (const auto* loan = std::get_if<zins::LoanPlan>(&plan)) {
        const zins::LoanCase& r = loan->record();
        const float figures[] = {r.balance, r.interestSoFar, r.paidSoFar};
        return figures[which];
    }
    const zins::SavingsCase& r = std::get<zins::SavingsPlan>(plan).record();
    const float figures[] = {r.capital, 0, 0};
    return figures[which];
}

void addSample(const Plan& plan, std::uint64_t line) {
    view.samples.push_back(static_cast<double>(line));
    for (int i = 0; i < 3; ++i) view.samples.push_back(sampleFigure(plan, i));
    view.lastSampleLine = line;
}

// Keeps every other sample and doubles the stride, so the samples stay
// spread over the whole plan however long it runs.
void thinSamples() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < view.samples.size(); i += 2 * kSampleFigures) {
        for (std::size_t j = 0; j < kSampleFigures; ++j) view.samples[kept++] = view.samples[i + j];
    }
    view.samples.erase(view.samples.begin() + static_cast<std::ptrdiff_t>(kept), view.samples.end());
    view.sampleStride *= 2;
}

// One month line of the pass, and the year lines as far as the months have
// come; false once the months are complete.
bool indexLine() {
    Stream& months = view.months;
    if (!months.next()) return !months.complete;
    const std::string_view line = months.scratch;
    const std::string_view year = yearField(line, view.separator);
    if (months.lines == 0 || year != view.lastYear) {
        view.yearStarts.push_back(static_cast<std::uint32_t>(months.lines));
        view.lastYear = year;
        // The year before is complete: its line follows.
        while (!view.years.complete && view.years.lines + 1 < view.yearStarts.size()) {
            if (view.years.next()) ++view.years.lines;
        }
    }
    if (months.lines % view.sampleStride == 0) {
        // Thinning doubles the stride when the samples are full, at a line
        // that is a multiple of the doubled stride too.
        if (view.samples.size() == kMostSamples * kSampleFigures) thinSamples();
        addSample(months.pass->plan, months.lines);
    }
    ++months.lines;
    if (months.lines >= kMostLines) {
        view.cut = true;
        months.complete = true;
        months.pass.reset();
        view.years.complete = true;  // its year would need the months left out
        view.years.pass.reset();
        return false;
    }
    return true;
}

}  // namespace

extern "C" {

// Opens the view of the last offered plan, in the German CSV's text (form 0)
// or the point CSV's (form 1): 1 loan, 2 savings, 0 none.
EMSCRIPTEN_KEEPALIVE int zins_view_open(int form) {
    view = Index{};
    const zins::PlanFormat format = form == 1 ? zins::PlanFormat::CsvPoint : zins::PlanFormat::Csv;
    view.separator = zins::planSeparator(format);
    const auto& offered = zins::offeredPlan();
    if (const auto* loan = std::get_if<zins::LoanCase>(&offered)) {
        view.months.pass.emplace(Reader{zins::LoanPlan(*loan, format, zins::PlanRows::Months), {}, 0});
        view.years.pass.emplace(Reader{zins::LoanPlan(*loan, format, zins::PlanRows::Years), {}, 0});
        view.kind = 1;
    } else if (const auto* savings = std::get_if<zins::SavingsCase>(&offered)) {
        view.months.pass.emplace(Reader{zins::SavingsPlan(*savings, format, zins::PlanRows::Months), {}, 0});
        view.years.pass.emplace(Reader{zins::SavingsPlan(*savings, format, zins::PlanRows::Years), {}, 0});
        view.kind = 2;
    }
    return view.kind;
}

// Goes on with the index for about `ms` milliseconds: 1 once complete.
EMSCRIPTEN_KEEPALIVE int zins_view_index(double ms) {
    if (view.kind == 0) return 1;
    if (view.months.complete && view.years.complete) return 1;
    const double end = emscripten_get_now() + ms;
    do {
        for (int i = 0; i < 256; ++i) {
            if (indexLine()) continue;
            // The last year's line and what follows it.
            while (!view.years.complete) {
                if (view.years.next()) ++view.years.lines;
            }
            // The last month's figures end the chart.
            const std::uint64_t lines = view.months.lines;
            if (lines > 0 && view.lastSampleLine + 1 != lines) {
                std::string last;
                view.months.seek(lines - 1);
                view.months.take(last);
                addSample(view.months.cursor->plan, lines - 1);
            }
            return 1;
        }
    } while (emscripten_get_now() < end);
    return 0;
}

// The month lines and calendar years indexed so far (the years whose lines
// are ready); 1 if the index stopped at its limit of lines.
EMSCRIPTEN_KEEPALIVE double zins_view_lines() { return static_cast<double>(view.months.lines); }
EMSCRIPTEN_KEEPALIVE double zins_view_years() { return static_cast<double>(view.years.lines); }
EMSCRIPTEN_KEEPALIVE int zins_view_cut() { return view.cut ? 1 : 0; }

// The first month line of year `year` (counted from 0).
EMSCRIPTEN_KEEPALIVE double zins_view_year_start(double year) {
    const auto n = static_cast<std::size_t>(year);
    return n < view.yearStarts.size() ? view.yearStarts[n] : static_cast<double>(view.months.lines);
}

// Hands the month lines [first, first + count) of those indexed, one text.
EMSCRIPTEN_KEEPALIVE void zins_view_fetch(double first, double count) {
    std::string out;
    if (first >= 0 && count > 0) {
        view.months.fetch(static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(count), out);
    }
    zins_view_hand_text(out.data(), static_cast<int>(out.size()));
}

// Hands the year lines [first, first + count), one text.
EMSCRIPTEN_KEEPALIVE void zins_view_fetch_years(double first, double count) {
    std::string out;
    if (first >= 0 && count > 0) {
        view.years.fetch(static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(count), out);
    }
    zins_view_hand_text(out.data(), static_cast<int>(out.size()));
}

// Hands the lines that are not data, each as "LINE:TEXT", LINE the data
// line it comes before: of the months (rows 0) or of the years (rows 1).
EMSCRIPTEN_KEEPALIVE void zins_view_notes(int rows) {
    const std::string& notes = rows == 1 ? view.years.notes : view.months.notes;
    zins_view_hand_text(notes.data(), static_cast<int>(notes.size()));
}

// Hands the chart's samples: for each, the month line, then the balance,
// the interest so far and the amount paid so far (a loan) or the capital
// (savings), as the record stores them after that month.
EMSCRIPTEN_KEEPALIVE void zins_view_samples() {
    zins_view_hand_samples(view.samples.data(), static_cast<int>(view.samples.size()));
}

}  // extern "C"
