// zins-plan: every month of a loan, or every pass of a savings period, as a
// table for the terminal, as CSV or as a workbook, from the calculators' own
// month code.
//
//   zins-plan [--csv | --csv=point | --xlsx FILE] [--jahre] kredit SCHULD ZINSSATZ RATE MONAT JAHR
//   zins-plan [--csv | --csv=point | --xlsx FILE] [--jahre] sparen KAPITAL ZINSSATZ EINZAHLUNG
//             ANFANGSMONAT ANFANGSJAHR ENDMONAT ENDJAHR
//   zins-plan --help | --version
//
// Exit status 0 for a plan written (warnings on stderr for odd months and
// an end before its start) and for --help and --version, 1 when the form
// would not take the figures (a 0, a payment too small) or the output
// cannot be written, 2 for bad arguments.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/SystemReason.h"
#include "app/WindowsConsole.h"
#include "app/plan/LoanPlan.h"
#include "app/plan/PlanRequest.h"
#include "app/plan/SavingsPlan.h"
#if defined(ZINS_WITH_XLSX)
#include "app/plan/PlanWorkbook.h"
#endif

namespace {

// Writes the plan's lines through a buffer of about this size: the plan is
// never held whole.
constexpr std::size_t kBufferBytes = 1 << 18;

bool flush(std::string& buffer) {
    const bool written = std::fwrite(buffer.data(), 1, buffer.size(), stdout) == buffer.size();
    buffer.clear();
    return written;
}

template <class Plan>
int writePlan(Plan plan) {
    std::string buffer;
    buffer.reserve(kBufferBytes + 512);
    bool written = true;
    while (written && plan.appendLine(buffer)) {
        if (buffer.size() >= kBufferBytes) written = flush(buffer);
    }
    written = written && flush(buffer) && std::fflush(stdout) == 0;
    if (!written) {
        std::fprintf(stderr, "zins-plan: die Ausgabe lässt sich nicht schreiben: %s\n", zins::systemReason(errno).c_str());
        return 1;
    }
    return 0;
}

template <class Plan>
int writeWorkbook([[maybe_unused]] Plan plan, [[maybe_unused]] const std::string& file,
                  [[maybe_unused]] const char* sheet) {
#if defined(ZINS_WITH_XLSX)
    zins::PlanWorkbook workbook(file, sheet);
    std::string lines;
    bool written = workbook.error().empty();
    while (written && plan.appendLine(lines)) {
        if (lines.size() >= kBufferBytes) {
            written = workbook.addLines(lines);
            lines.clear();
        }
    }
    written = written && workbook.addLines(lines) && workbook.close();
    if (!written) {
        std::fprintf(stderr, "zins-plan: %s: %s\n", file.c_str(), workbook.error().c_str());
        return 1;
    }
    return 0;
#else
    std::fputs("zins-plan: ohne Unterstützung für Arbeitsmappen gebaut (libxlsxwriter fehlte)\n", stderr);
    return 1;
#endif
}

template <class Plan>
int write(Plan plan, const zins::PlanRequest& request, const char* sheet) {
    return request.workbook.empty() ? writePlan(std::move(plan)) : writeWorkbook(std::move(plan), request.workbook, sheet);
}

}  // namespace

int main(int argc, char** argv) {
    zins::setUpWindowsConsole(argc, argv);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const zins::PlanArguments read = zins::readPlanArguments(arguments);
    if (const auto* information = std::get_if<zins::PlanInformation>(&read)) {
        std::fputs(information->text.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (const auto* refusal = std::get_if<zins::PlanRefusal>(&read)) {
        std::fprintf(stderr, "%s\n", refusal->message.c_str());
        if (refusal->exitStatus == 2) std::fputs(zins::kPlanUsage, stderr);
        return refusal->exitStatus;
    }
    const auto& request = std::get<zins::PlanRequest>(read);
    for (const std::string& warning : request.warnings) std::fprintf(stderr, "%s\n", warning.c_str());
    if (const auto* loan = std::get_if<zins::LoanCase>(&request.figures))
        return write(zins::LoanPlan(*loan, request.format, request.rows), request, "Tilgungsplan");
    return write(zins::SavingsPlan(std::get<zins::SavingsCase>(request.figures), request.format, request.rows), request,
                 "Sparplan");
}
