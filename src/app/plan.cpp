// zins-plan: every month of a loan, or every pass of a savings period, as a
// table for the terminal or as CSV, from the calculators' own month code.
//
//   zins-plan [--csv | --csv=point] kredit SCHULD ZINSSATZ RATE MONAT JAHR
//   zins-plan [--csv | --csv=point] sparen KAPITAL ZINSSATZ EINZAHLUNG
//             ANFANGSMONAT ANFANGSJAHR ENDMONAT ENDJAHR
//   zins-plan --help | --version
//
// Exit status 0 for a plan written and for --help and --version, 1 when the
// form would not take the figures (a 0, a payment too small) or the output
// cannot be written, 2 for bad arguments.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/plan/LoanPlan.h"
#include "app/plan/PlanRequest.h"
#include "app/plan/SavingsPlan.h"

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
        std::fprintf(stderr, "zins-plan: die Ausgabe lässt sich nicht schreiben: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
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
    if (const auto* loan = std::get_if<zins::LoanCase>(&request.figures))
        return writePlan(zins::LoanPlan(*loan, request.format));
    return writePlan(zins::SavingsPlan(std::get<zins::SavingsCase>(request.figures), request.format));
}
