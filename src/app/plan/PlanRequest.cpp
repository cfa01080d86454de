/*
 * Turns the command line into a plan request, a text to print, or a refusal with its exit status.
 * Options are sorted out first, then the first remaining word chooses the calculation and the rest
 * are read as its figures, by position. Status 2 stands for arguments of the wrong shape, status 1
 * for figures that the calculation does not accept. The caller gets one of the three results and
 * does all the printing itself.
 */
#include "app/plan/PlanRequest.h"

#include <array>
#include <string_view>

#include "app/plan/ShortestFigure.h"
#include "loan/LoanInput.h"
#include "screen/NumberEntry.h"
#include "screen/numbers/NumberParse.h"

namespace zins {

const char* const kPlanUsage =
    "Aufruf: zins-plan [--csv | --csv=point] kredit SCHULD ZINSSATZ RATE MONAT JAHR\n"
    "       zins-plan [--csv | --csv=point] sparen KAPITAL ZINSSATZ EINZAHLUNG ANFANGSMONAT ANFANGSJAHR ENDMONAT "
    "ENDJAHR\n"
    "       zins-plan --help | --version\n";

namespace {

constexpr const char* kHelp =
    "\n"
    "Schreibt jeden Monat einer Schuldzins-Berechnung (kredit) oder jeden\n"
    "Durchgang einer Habenzins-Berechnung (sparen) als Tabelle, mit den Zahlen,\n"
    "die das Programm speichert, und zuletzt eine Zeile mit den Zahlen der\n"
    "Zusammenfassung (mehr in: man zins-plan).\n"
    "\n"
    "Die Zahlen werden gelesen wie im Formular: \"5,25\" ist 5, ein Text ohne\n"
    "Zahl ist 0; eine 0 bricht ab wie im Programm (nicht bei der Einzahlung), eine\n"
    "zu kleine Rate wird abgelehnt (Exit-Status 1). Jede Zahl steht mit so wenigen\n"
    "Ziffern da, wie nötig sind, um genau denselben 32-Bit-Wert zurückzulesen.\n"
    "\n"
    "  (ohne)       Tabelle für das Terminal\n"
    "  --csv        CSV mit Semikolon und Dezimalkomma (deutsche Tabellenkalkulation)\n"
    "  --csv=point  CSV mit Komma und Dezimalpunkt\n"
    "  --help       diese Hilfe zeigen\n"
    "  --version    die Version zeigen\n"
    "\n"
    "Die Zeilen werden geschrieben, während sie entstehen, gepuffert in Stücken\n"
    "von 256 KiB: auch ein Plan von 2^24 Monaten (etwa 1,3 GB) braucht nicht mehr\n"
    "Speicher als ein kurzer, und die Ausgabe beginnt sofort.\n";

// Status 2 also makes the caller print the usage after this message.
PlanRefusal badArguments(const std::string& why) { return {2, "zins-plan: " + why}; }

// The figure as the form stores a typed line.
float figureOf(const std::string& text) {
    // A longer argument is cut to the length of an input line before it is read. Narrowing to
    // float can turn a tiny value such as 10^-50 into 0, which then counts as a 0 in readFigures.
    return static_cast<float>(textToNumber(std::string_view(text).substr(0, kLongestInputLine)));
}

struct FigureName {
    const char* name;   // as in the usage
    // False only for EINZAHLUNG: savings may grow without a monthly deposit.
    bool zeroCancels;
};

// The order is that of the arguments, and readPlanArguments takes the figures out by index, so a
// change here needs the same change there.
constexpr std::array<FigureName, 5> kLoanFigures = {{
    {"SCHULD", true}, {"ZINSSATZ", true}, {"RATE", true}, {"MONAT", true}, {"JAHR", true},
}};
constexpr std::array<FigureName, 7> kSavingsFigures = {{
    {"KAPITAL", true}, {"ZINSSATZ", true}, {"EINZAHLUNG", false}, {"ANFANGSMONAT", true},
    {"ANFANGSJAHR", true}, {"ENDMONAT", true}, {"ENDJAHR", true},
}};

// Reads the figures in order; a refusal for the first read as 0 that cancels.
template <std::size_t N>
std::variant<std::array<float, N>, PlanRefusal> readFigures(const std::array<FigureName, N>& names,
                                                            const std::vector<std::string>& texts,
                                                            const char* kind) {
    // The count is checked before any text is read, because the loop below indexes texts up to N.
    // With four figures, kredit answers "kredit braucht 5 Zahlen, nicht 4".
    if (texts.size() != N) {
        return badArguments(std::string(kind) + " braucht " + std::to_string(N) + " Zahlen, nicht " +
                            std::to_string(texts.size()));
    }
    std::array<float, N> figures{};
    for (std::size_t i = 0; i < N; ++i) {
        figures[i] = figureOf(texts[i]);
        // Only equality with 0 is tested, which includes -0; a negative figure passes.
        if (figures[i] == 0 && names[i].zeroCancels) {
            return PlanRefusal{1, std::string("zins-plan: ") + names[i].name + " \"" + texts[i] +
                                      "\" ist 0: damit bricht das Programm die Berechnung ab"};
        }
    }
    return figures;
}

}  // namespace

PlanArguments readPlanArguments(const std::vector<std::string>& arguments) {
    PlanFormat format = PlanFormat::Table;
    std::vector<std::string> words;
    // A pass of its own, so that --help or --version wins wherever it stands, even behind an
    // unknown option or with figures missing. If both are given, the first one decides.
    for (const std::string& argument : arguments) {
        if (argument == "--help") return PlanInformation{std::string(kPlanUsage) + kHelp};
        if (argument == "--version") return PlanInformation{"zins-plan " ZINS_VERSION "\n"};
    }
    for (const std::string& argument : arguments) {
        // Options may stand before, between or behind the figures; of several formats the last one
        // holds.
        if (argument == "--csv") {
            format = PlanFormat::Csv;
        } else if (argument == "--csv=point") {
            format = PlanFormat::CsvPoint;
        } else if (argument.rfind("--", 0) == 0) {
            // Only two leading dashes make an option: "-5" goes to the words and is read as a
            // figure.
            return badArguments("unbekannte Option " + argument);
        } else {
            words.push_back(argument);
        }
    }
    if (words.empty()) return badArguments("kredit oder sparen fehlt");
    const std::string kind = words.front();
    // The check for empty words above makes begin() + 1 valid; with the kind alone, texts is empty
    // and readFigures refuses the count.
    const std::vector<std::string> texts(words.begin() + 1, words.end());
    if (kind == "kredit") {
        auto read = readFigures(kLoanFigures, texts, "kredit");
        if (auto* refusal = std::get_if<PlanRefusal>(&read)) return *refusal;
        // The refusal has already been returned, so the variant holds the array here.
        const auto& f = std::get<0>(read);
        LoanCase loan;
        loan.debt = f[0];
        loan.ratePercent = f[1];
        loan.payment = f[2];
        loan.month = f[3];
        loan.year = f[4];
        loan.firstInterest = firstInterestOf(loan.debt, loan.ratePercent);
        // The payment must be greater than the first month's interest: at an interest of 10 EUR a
        // payment of 10 EUR is refused. Written as a negated "less than", the test also refuses
        // when either side is not a number.
        if (!(loan.firstInterest < loan.payment)) {
            return PlanRefusal{1, "zins-plan: monatliche Rate zu klein, Schuld wächst: die Rate muss mehr als " +
                                      shortestFigure(loan.firstInterest) + " EUR sein"};
        }
        return PlanRequest{format, loan};
    }
    if (kind == "sparen") {
        auto read = readFigures(kSavingsFigures, texts, "sparen");
        if (auto* refusal = std::get_if<PlanRefusal>(&read)) return *refusal;
        const auto& f = std::get<0>(read);
        // The indexes follow kSavingsFigures; apart from the zeros, no figure is tested here.
        SavingsCase savings;
        savings.initialCapital = f[0];
        savings.ratePercent = f[1];
        savings.deposit = f[2];
        savings.startMonth = f[3];
        savings.startYear = f[4];
        savings.endMonth = f[5];
        savings.endYear = f[6];
        return PlanRequest{format, savings};
    }
    // Reached only when the options were accepted, so an unknown option is reported before an
    // unknown calculation.
    return badArguments("unbekannte Berechnung " + kind + " (kredit oder sparen)");
}

}  // namespace zins
