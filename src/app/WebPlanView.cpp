// The plan view on the page (web/plan-view.js): the plan of the last offered
// calculation to read line by line, in any order, without the page ever
// holding the whole of it.
//
// One pass runs the plan units (LoanPlan, SavingsPlan) over every line, in
// turns the page asks for, and keeps only an index: a copy of the plan at
// every stride-th data line (the stride doubles whenever the copies reach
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

bool appendLine(Plan& plan, std::string& out) {
    return std::visit([&](auto& p) { return p.appendLine(out); }, plan);
}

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

struct Index {
    int kind = 0;  // 1 loan, 2 savings
    char separator = ';';
    std::optional<Plan> pass;  // the indexing pass, until complete
    bool complete = false;
    bool cut = false;          // stopped at kMostLines
    std::uint64_t lines = 0;   // data lines so far
    std::uint64_t stride = 1;
    std::vector<Plan> checkpoints;  // checkpoints[k]: just before data line k * stride
    std::vector<std::uint32_t> yearStarts;
    std::string lastYear;
    std::string notes;  // every line that is not data, each prefixed by the data line it precedes
    std::uint64_t sampleStride = 1;
    std::vector<double> samples;  // the figures are floats, the line numbers may exceed 2^24
    std::uint64_t lastSampleLine = 0;
    std::string scratch;
};

Index view;

// A cursor for the lines asked for: the plan just before data line `line`.
std::optional<Plan> cursor;
std::uint64_t cursorLine = 0;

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

void thinCheckpoints() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < view.checkpoints.size(); i += 2) view.checkpoints[kept++] = view.checkpoints[i];
    view.checkpoints.erase(view.checkpoints.begin() + static_cast<std::ptrdiff_t>(kept), view.checkpoints.end());
    view.stride *= 2;
}

// One line of the pass; false once the plan is complete.
bool indexLine() {
    Plan& plan = *view.pass;
    if (view.lines % view.stride == 0 && view.checkpoints.size() * view.stride == view.lines) {
        if (view.checkpoints.size() == kMostCheckpoints) thinCheckpoints();
        if (view.lines % view.stride == 0) view.checkpoints.push_back(plan);
    }
    view.scratch.clear();
    if (!appendLine(plan, view.scratch)) return false;
    const std::string_view line = view.scratch;
    if (!isDataLine(line)) {
        view.notes += std::to_string(view.lines) + ":" + view.scratch;
        return true;
    }
    const std::string_view year = yearField(line, view.separator);
    if (view.lines == 0 || year != view.lastYear) {
        view.yearStarts.push_back(static_cast<std::uint32_t>(view.lines));
        view.lastYear = year;
    }
    if (view.lines % view.sampleStride == 0) {
        if (view.samples.size() == kMostSamples * kSampleFigures) thinSamples();
        if (view.lines % view.sampleStride == 0) addSample(plan, view.lines);
    }
    ++view.lines;
    if (view.lines >= kMostLines) {
        view.cut = true;
        return false;
    }
    return true;
}

// Moves the cursor to just before data line `line` (at most the lines indexed).
void seek(std::uint64_t line) {
    if (!cursor || line < cursorLine || line - cursorLine > view.stride) {
        const auto k = static_cast<std::size_t>(std::min<std::uint64_t>(line / view.stride, view.checkpoints.size() - 1));
        cursor = view.checkpoints[k];
        cursorLine = k * view.stride;
    }
    std::string skipped;
    while (cursorLine < line) {
        skipped.clear();
        if (!appendLine(*cursor, skipped)) return;
        if (isDataLine(skipped)) ++cursorLine;
    }
}

// Appends data line cursorLine to out and moves on; false past the end.
bool takeLine(std::string& out) {
    std::string line;
    do {
        line.clear();
        if (!appendLine(*cursor, line)) return false;
    } while (!isDataLine(line));
    out += line;
    ++cursorLine;
    return true;
}

}  // namespace

extern "C" {

// Opens the view of the last offered plan, in the German CSV's text (form 0)
// or the point CSV's (form 1): 1 loan, 2 savings, 0 none.
EMSCRIPTEN_KEEPALIVE int zins_view_open(int form) {
    view = Index{};
    cursor.reset();
    const zins::PlanFormat format = form == 1 ? zins::PlanFormat::CsvPoint : zins::PlanFormat::Csv;
    view.separator = form == 1 ? ',' : ';';
    const auto& offered = zins::offeredPlan();
    if (const auto* loan = std::get_if<zins::LoanCase>(&offered)) {
        view.pass.emplace(std::in_place_type<zins::LoanPlan>, *loan, format);
        view.kind = 1;
    } else if (const auto* savings = std::get_if<zins::SavingsCase>(&offered)) {
        view.pass.emplace(std::in_place_type<zins::SavingsPlan>, *savings, format);
        view.kind = 2;
    }
    return view.kind;
}

// Goes on with the index for about `ms` milliseconds: 1 once complete.
EMSCRIPTEN_KEEPALIVE int zins_view_index(double ms) {
    if (view.complete || !view.pass) return 1;
    const double end = emscripten_get_now() + ms;
    do {
        for (int i = 0; i < 256; ++i) {
            if (!indexLine()) {
                view.complete = true;
                // The last line's figures end the chart.
                if (view.lines > 0 && view.lastSampleLine + 1 != view.lines) {
                    seek(view.lines - 1);
                    std::string last;
                    takeLine(last);
                    addSample(*cursor, view.lines - 1);
                }
                view.pass.reset();
                return 1;
            }
        }
    } while (emscripten_get_now() < end);
    return 0;
}

// The data lines and calendar years indexed so far; 1 if the index stopped
// at its limit of lines.
EMSCRIPTEN_KEEPALIVE double zins_view_lines() { return static_cast<double>(view.lines); }
EMSCRIPTEN_KEEPALIVE double zins_view_years() { return static_cast<double>(view.yearStarts.size()); }
EMSCRIPTEN_KEEPALIVE int zins_view_cut() { return view.cut ? 1 : 0; }

// The first data line of year `year` (counted from 0).
EMSCRIPTEN_KEEPALIVE double zins_view_year_start(double year) {
    const auto n = static_cast<std::size_t>(year);
    return n < view.yearStarts.size() ? view.yearStarts[n] : static_cast<double>(view.lines);
}

// Hands the data lines [first, first + count) of those indexed, one text.
EMSCRIPTEN_KEEPALIVE void zins_view_fetch(double first, double count) {
    std::string out;
    if (view.lines > 0 && first >= 0 && first < static_cast<double>(view.lines)) {
        const auto start = static_cast<std::uint64_t>(first);
        const std::uint64_t end = std::min<std::uint64_t>(view.lines, start + static_cast<std::uint64_t>(count));
        seek(start);
        while (cursorLine < end && takeLine(out)) {
        }
    }
    zins_view_hand_text(out.data(), static_cast<int>(out.size()));
}

// Hands the last data line of each year in [first, first + count): the
// year's figures as they stand at its end.
EMSCRIPTEN_KEEPALIVE void zins_view_fetch_years(double first, double count) {
    std::string out;
    const auto years = view.yearStarts.size();
    for (auto n = static_cast<std::size_t>(first); n < years && n < first + count; ++n) {
        const std::uint64_t next = n + 1 < years ? view.yearStarts[n + 1] : view.lines;
        seek(next - 1);
        takeLine(out);
    }
    zins_view_hand_text(out.data(), static_cast<int>(out.size()));
}

// Hands the lines that are not data: each as "LINE:TEXT", LINE the data
// line it comes before.
EMSCRIPTEN_KEEPALIVE void zins_view_notes() { zins_view_hand_text(view.notes.data(), static_cast<int>(view.notes.size())); }

// Hands the chart's samples: for each, the data line, then the balance, the
// interest so far and the amount paid so far (a loan) or the capital (savings).
EMSCRIPTEN_KEEPALIVE void zins_view_samples() {
    zins_view_hand_samples(view.samples.data(), static_cast<int>(view.samples.size()));
}

}  // extern "C"
