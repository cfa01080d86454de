/*
 * Turns the command line into a request for a loan or savings plan, an information text or a
 * refusal with its exit status. Options are sorted from the other words first; the first word then
 * picks the calculation, and the rest are read as its figures through a table of names. The first
 * problem found ends the reading with a refusal, whereas odd months and a reversed period only add
 * warnings to a request that is still returned.
 */
#include "app/plan/PlanRequest.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <tuple>

#include "app/plan/ShortestFigure.h"
#include "loan/LoanInput.h"
#include "numbers/NumberParse.h"
#include "savings/SavingsMonth.h"
#include "screen/NumberEntry.h"

namespace zins {

// Also opens the --help text, where kHelp follows it directly; that is why kHelp begins with an
// empty line.
const char* const kPlanUsage =
    "Aufruf: zins-plan [--csv | --csv=point | --xlsx DATEI] [--jahre] kredit SCHULD ZINSSATZ RATE MONAT JAHR\n"
    "       zins-plan [--csv | --csv=point | --xlsx DATEI] [--jahre] sparen KAPITAL ZINSSATZ EINZAHLUNG\n"
    "                 ANFANGSMONAT ANFANGSJAHR ENDMONAT ENDJAHR\n"
    "       zins-plan --help | --version\n";

namespace {

constexpr const char* kHelp =
    "\n"
    "Schreibt jeden Monat einer Schuldzins-Berechnung (kredit) oder jeden\n"
    "Durchgang einer Habenzins-Berechnung (sparen) als Tabelle: zuerst die\n"
    "eingegebenen Zahlen, dann je Monat Rate, Zinsanteil, Tilgungsanteil und\n"
    "Restschuld in Cent (beim Sparen Einzahlung, Zinsgutschrift, Guthaben) und\n"
    "die Zahlen, die das Programm speichert, zuletzt die Zusammenfassung mit den\n"
    "Summen (mehr in: man zins-plan).\n"
    "\n"
    "Die Zahlen werden gelesen wie im Formular, mit dem Punkt als Dezimalzeichen\n"
    "(ein Komma wird abgelehnt, Exit-Status 2); ein Text ohne Zahl ist 0; eine 0\n"
    "bricht ab wie im Programm (nicht bei der Einzahlung), eine zu kleine Rate\n"
    "wird abgelehnt (Exit-Status 1). Jede gespeicherte Zahl steht mit so wenigen\n"
    "Ziffern da, wie nötig sind, um genau denselben 32-Bit-Wert zurückzulesen.\n"
    "\n"
    "  (ohne)       Tabelle für das Terminal\n"
    "  --csv        CSV mit Semikolon und Dezimalkomma (deutsche Tabellenkalkulation)\n"
    "  --csv=point  CSV mit Komma und Dezimalpunkt\n"
    "  --xlsx DATEI Arbeitsmappe (Excel-Format) in DATEI schreiben\n"
    "  --jahre      eine Zeile je Kalenderjahr statt je Monat\n"
    "  --help       diese Hilfe zeigen\n"
    "  --version    die Version zeigen\n"
    "\n"
    "Die Zeilen werden geschrieben, während sie entstehen, gepuffert in Stücken\n"
    "von 256 KiB: auch ein Plan von 2^24 Monaten (etwa 1,3 GB) braucht nicht mehr\n"
    "Speicher als ein kurzer, und die Ausgabe beginnt sofort.\n";

PlanRefusal badArguments(const std::string& why) { return {2, "zins-plan: " + why}; }

// The figure as the form stores a typed line.
float figureOf(const std::string& text) {
    // The text is cut before it is read, so characters past the limit have no influence. The
    // result is narrowed to float here, and the test for 0 in readFigures sees this narrowed
    // value.
    return static_cast<float>(textToNumber(std::string_view(text).substr(0, kLongestInputLine)));
}

struct FigureName {
    const char* name;   // as in the usage
    // Whether a figure read as 0 is refused with exit status 1; a savings plan may have a deposit
    // of 0.
    bool zeroCancels;
};

// The order is that of the command line and also of the indexes f[0], f[1] and so on in
// readPlanArguments. Moving an entry here means changing the assignments there too.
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
    // Checked before the loop, which indexes texts up to N.
    if (texts.size() != N) {
        return badArguments(std::string(kind) + " braucht " + std::to_string(N) + " Zahlen, nicht " +
                            std::to_string(texts.size()));
    }
    std::array<float, N> figures{};
    for (std::size_t i = 0; i < N; ++i) {
        // Looked for before the conversion, so "5,25" is refused with the proposal 5.25 and never
        // reaches figureOf. Figures are checked one at a time: with SCHULD 0 and ZINSSATZ "5,25"
        // the refusal is the one for the 0, with status 1.
        if (texts[i].find(',') != std::string::npos) {
            std::string point = texts[i];
            for (char& c : point) if (c == ',') c = '.';
            return badArguments(std::string(names[i].name) + " \"" + texts[i] +
                                "\": das Dezimalzeichen ist der Punkt, z. B. " + point +
                                " (das Formular läse beim Komma nur die Zahl davor)");
        }
        figures[i] = figureOf(texts[i]);
        if (figures[i] == 0 && names[i].zeroCancels) {
            return PlanRefusal{1, std::string("zins-plan: ") + names[i].name + " \"" + texts[i] +
                                      "\" ist 0: damit bricht das Programm die Berechnung ab"};
        }
    }
    return figures;
}

// A month the calendar does not know (not a whole 1 to 12): what the
// program does with it, as a warning; nothing for a good month.
std::optional<std::string> oddMonth(const char* name, const std::string& text, float month, const char* what) {
    // 3 passes; 0, 13 and 2.5 draw the warning. NaN does as well, since its comparisons are false.
    if (month >= 1 && month <= 12 && month == std::trunc(month)) return std::nullopt;
    return std::string("zins-plan: Warnung: ") + name + " \"" + text + "\" ist kein ganzer Monat von 1 bis 12; " + what;
}

}  // namespace

PlanArguments readPlanArguments(const std::vector<std::string>& arguments) {
    PlanFormat format = PlanFormat::Table;
    PlanRows rows = PlanRows::Months;
    std::string workbook;
    std::vector<std::string> words;
    // A pass of its own before the options are judged, so that --help and --version win over any
    // mistake elsewhere, and even over a file name: "--xlsx --help" prints the help. If both are
    // given, the first one counts.
    for (const std::string& argument : arguments) {
        if (argument == "--help") return PlanInformation{std::string(kPlanUsage) + kHelp};
        if (argument == "--version") return PlanInformation{"zins-plan " ZINS_VERSION "\n"};
    }
    bool formatGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool isFormat = argument == "--csv" || argument == "--csv=point" || argument == "--xlsx";
        // Repeating the same format is refused too, such as --csv twice.
        if (isFormat && formatGiven) return badArguments("nur eine Ausgabeform: --csv, --csv=point oder --xlsx");
        formatGiven = formatGiven || isFormat;
        if (argument == "--csv") {
            format = PlanFormat::Csv;
        } else if (argument == "--csv=point") {
            format = PlanFormat::CsvPoint;
        } else if (argument == "--xlsx") {
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) return badArguments("--xlsx braucht einen Dateinamen");
            // The increment skips the file name, so it is taken as it stands: in "--xlsx --csv"
            // the file is called "--csv" and no second format is seen.
            workbook = arguments[++i];
            // PlanWorkbook splits its lines at ',' and would tear figures with a decimal comma in
            // two.
            format = PlanFormat::CsvPoint;  // the rows the workbook is made from
        } else if (argument == "--jahre") {
            // Options may stand before, between or after the words, since words are collected
            // separately.
            rows = PlanRows::Years;
        } else if (argument.rfind("--", 0) == 0) {
            // Only two leading dashes make an option; a negative figure such as -5 falls through
            // to the words.
            return badArguments("unbekannte Option " + argument);
        } else {
            words.push_back(argument);
        }
    }
    if (words.empty()) return badArguments("kredit oder sparen fehlt");
    const std::string kind = words.front();
    const std::vector<std::string> texts(words.begin() + 1, words.end());
    if (kind == "kredit") {
        auto read = readFigures(kLoanFigures, texts, "kredit");
        if (auto* refusal = std::get_if<PlanRefusal>(&read)) return *refusal;
        const auto& f = std::get<0>(read);
        LoanCase loan;
        loan.debt = f[0];
        loan.ratePercent = f[1];
        loan.payment = f[2];
        loan.month = f[3];
        loan.year = f[4];
        // Needed for the test below, and also carried along in the request's loan.
        loan.firstInterest = firstInterestOf(loan.debt, loan.ratePercent);
        // Written as a negated "less than" so that an equal payment is refused, and NaN as well.
        // With a first interest of 50, a payment of 50 is refused.
        if (!(loan.firstInterest < loan.payment)) {
            return PlanRefusal{1, "zins-plan: monatliche Rate zu klein, Schuld wächst: die Rate muss mehr als " +
                                      shortestFigure(loan.firstInterest) + " EUR sein"};
        }
        // Copies the loan, so its fields must be complete by now.
        PlanRequest request{format, rows, workbook, {}, loan};
        if (auto warning = oddMonth("MONAT", texts[3], loan.month,
                                    loan.month < 1 && loan.month == std::trunc(loan.month)
                                        ? "das Programm zählt von dort aus hoch und beginnt ein neues Jahr erst "
                                          "nach dem Monat 12."
                                        : "das Programm zählt von dort aus weiter und beginnt nie ein neues Jahr "
                                          "(auch im Zahlungsende nicht).")) {
            request.warnings.push_back(*warning);
        }
        return request;
    }
    if (kind == "sparen") {
        auto read = readFigures(kSavingsFigures, texts, "sparen");
        if (auto* refusal = std::get_if<PlanRefusal>(&read)) return *refusal;
        const auto& f = std::get<0>(read);
        SavingsCase savings;
        savings.initialCapital = f[0];
        savings.ratePercent = f[1];
        savings.deposit = f[2];
        savings.startMonth = f[3];
        savings.startYear = f[4];
        savings.endMonth = f[5];
        savings.endYear = f[6];
        PlanRequest request{format, rows, workbook, {}, savings};
        // Worked out once, after all savings fields are set, because the warnings for odd months
        // and for a reversed period both quote it.
        const std::string period = shortestFigure(periodMonths(savings));
        const std::string counted = "das Programm rechnet mit ihm weiter: die Laufzeit wird " + period + " Monate.";
        // Start and end are tested separately, so two odd months give two warnings, start first.
        for (const auto& [name, text, month] : {std::tuple{"ANFANGSMONAT", texts[3], savings.startMonth},
                                                std::tuple{"ENDMONAT", texts[5], savings.endMonth}}) {
            if (auto warning = oddMonth(name, text, month, counted.c_str())) request.warnings.push_back(*warning);
        }
        // The months decide only within the same year: 6/2020 to 3/2020 is reversed, 12/2019 to
        // 1/2020 is not. Equal start and end draw no warning.
        if (savings.endYear < savings.startYear ||
            (savings.endYear == savings.startYear && savings.endMonth < savings.startMonth)) {
            request.warnings.push_back("zins-plan: Warnung: das Ende " + texts[5] + "/" + texts[6] +
                                       " liegt vor dem Anfang " + texts[3] + "/" + texts[4] +
                                       "; das Programm rechnet eine Laufzeit von " + period +
                                       " Monaten: ohne einen Durchgang, und so steht sie in der Zusammenfassung.");
        }
        return request;
    }
    // Reached only after the options were accepted, so an unknown option is reported before an
    // unknown calculation.
    return badArguments("unbekannte Berechnung " + kind + " (kredit oder sparen)");
}

}  // namespace zins
