// zins-plan as a process: --help and --version, bad arguments (a clear line,
// the usage, exit status 2), figures the form would not take (exit status
// 1), and plans that are what the plan units write, on stdout, streamed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include "app/plan/LoanPlan.h"
#include "app/plan/SavingsPlan.h"

namespace zins {
namespace {

struct PlanRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs build/zins-plan with the arguments (shell words); stdout to redirect
// unless given.
PlanRun runPlan(const std::string& arguments, const std::string& outTo = "") {
    const std::string stem = ::testing::TempDir() + "zins-plan-" + std::to_string(getpid());
    const std::string command = "timeout 60 " + std::string(ZINS_BINARY_DIR) + "/zins-plan " + arguments + " >" +
                                (outTo.empty() ? stem + ".out" : outTo) + " 2>" + stem + ".err";
    const int status = std::system(command.c_str());
    PlanRun result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (outTo.empty()) result.out = fileText(stem + ".out");
    result.err = fileText(stem + ".err");
    std::remove((stem + ".out").c_str());
    std::remove((stem + ".err").c_str());
    return result;
}

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

TEST(PlanCommandLine, HelpVersionAndRefusals) {
    struct Case {
        const char* arguments;
        int status;
        const char* outStart;  // "": stdout is empty
        const char* errStart;  // "": stderr is empty
    };
    const std::string version = "zins-plan " ZINS_VERSION "\n";
    const char* const usage = "Aufruf: zins-plan [--csv | --csv=point | --xlsx DATEI] [--jahre] kredit SCHULD";
    const Case cases[] = {
        {"--help", 0, usage, ""},
        {"kredit 1 --help", 0, usage, ""},
        {"--version", 0, version.c_str(), ""},
        {"", 2, "", "zins-plan: kredit oder sparen fehlt\nAufruf: zins-plan"},
        {"--csv", 2, "", "zins-plan: kredit oder sparen fehlt\nAufruf: zins-plan"},
        {"--csv=semikolon kredit 1 2 3 4 5", 2, "", "zins-plan: unbekannte Option --csv=semikolon\nAufruf:"},
        {"-h", 2, "", "zins-plan: unbekannte Berechnung -h (kredit oder sparen)\nAufruf:"},
        {"leasing 1 2 3", 2, "", "zins-plan: unbekannte Berechnung leasing (kredit oder sparen)\nAufruf:"},
        {"kredit 10000 6 500 1", 2, "", "zins-plan: kredit braucht 5 Zahlen, nicht 4\nAufruf:"},
        {"sparen 1000 3.75 50 3 2006 11 2010 1", 2, "", "zins-plan: sparen braucht 7 Zahlen, nicht 8\nAufruf:"},
        // As in the form: the payment must exceed the first month's interest.
        {"kredit 10000 6 50 1 2006", 1, "",
         "zins-plan: monatliche Rate zu klein, Schuld wächst: die Rate muss mehr als 50 EUR sein\n"},
        {"kredit 9900 5 41 1 2006", 1, "", "zins-plan: monatliche Rate zu klein, Schuld wächst: die Rate muss mehr als 41 EUR"},
        // A figure read as 0 ends the calculation, as in the form.
        {"kredit 10000 0 500 1 2006", 1, "", "zins-plan: ZINSSATZ \"0\" ist 0: damit bricht das Programm die Berechnung ab\n"},
        {"kredit 10000 6 500 Januar 2006", 1, "", "zins-plan: MONAT \"Januar\" ist 0"},
        {"sparen Null 3 50 1 2006 1 2007", 1, "", "zins-plan: KAPITAL \"Null\" ist 0"},
        // A decimal comma, which the form would read as the number before it.
        {"kredit 10000 5,25 500 1 2006", 2, "",
         "zins-plan: ZINSSATZ \"5,25\": das Dezimalzeichen ist der Punkt, z. B. 5.25 (das Formular läse beim Komma nur "
         "die Zahl davor)\nAufruf:"},
        {"sparen 0,5 3 50 1 2006 1 2007", 2, "", "zins-plan: KAPITAL \"0,5\": das Dezimalzeichen ist der Punkt, z. B. 0.5"},
        {"--xlsx", 2, "", "zins-plan: --xlsx braucht einen Dateinamen\nAufruf:"},
        {"--csv --xlsx p.xlsx kredit 10000 6 500 1 2006", 2, "", "zins-plan: nur eine Ausgabeform"},
        {"--xlsx /nonexistent/p.xlsx kredit 10000 6 500 1 2006", 1, "", "zins-plan: /nonexistent/p.xlsx: die Arbeitsmappe lässt sich nicht anlegen: nicht gefunden\n"},
        // Odd months and an end before its start: a warning, and the plan as the program makes it.
        {"--csv kredit 10000 6 500 13 2006", 0, "Tilgungsplan\n",
         "zins-plan: Warnung: MONAT \"13\" ist kein ganzer Monat von 1 bis 12; das Programm zählt von dort aus weiter "
         "und beginnt nie ein neues Jahr (auch im Zahlungsende nicht).\n"},
        {"--csv kredit 10000 6 500 -2 2006", 0, "Tilgungsplan\n", "zins-plan: Warnung: MONAT \"-2\" ist kein ganzer Monat"},
        {"--csv kredit 10000 6 500 1.5 2006", 0, "Tilgungsplan\n", "zins-plan: Warnung: MONAT \"1.5\""},
        {"--csv sparen 1000 3 50 1.5 2006 13 2007", 0, "Sparplan\n",
         "zins-plan: Warnung: ANFANGSMONAT \"1.5\" ist kein ganzer Monat von 1 bis 12; das Programm rechnet mit ihm "
         "weiter: die Laufzeit wird 23.5 Monate.\nzins-plan: Warnung: ENDMONAT \"13\""},
        {"--csv sparen 1000 3 50 11 2010 3 2006", 0, "Sparplan\n",
         "zins-plan: Warnung: das Ende 3/2006 liegt vor dem Anfang 11/2010; das Programm rechnet eine Laufzeit von -56 "
         "Monaten: ohne einen Durchgang, und so steht sie in der Zusammenfassung.\n"},
        {"--csv sparen 1000 3 50 1 2006 12 2006", 0, "Sparplan\n", ""},
        {"sparen 1000 3 '' 1 2006 1 2007", 0, "Sparplan: Anfangskapital 1000 EUR, Zinssatz 3 %, monatliche Einzahlung 0 EUR", ""},
    };
    for (const Case& c : cases) {
        const PlanRun r = runPlan(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\nstderr: " << r.err;
        if (*c.outStart == '\0') EXPECT_EQ(r.out, "") << c.arguments;
        else EXPECT_TRUE(startsWith(r.out, c.outStart)) << c.arguments << "\nstdout: " << r.out.substr(0, 300);
        if (*c.errStart == '\0') EXPECT_EQ(r.err, "") << c.arguments;
        else EXPECT_TRUE(startsWith(r.err, c.errStart)) << c.arguments << "\nstderr: " << r.err;
    }
}

template <class Plan>
std::string textOf(Plan plan) {
    std::string text;
    while (plan.appendLine(text)) {
    }
    return text;
}

// The process writes what the plan units write, with the figures read as the
// form reads them ("5x" is 5); a long plan passes the buffer many times.
TEST(PlanCommandLine, WritesThePlan) {
    LoanCase loan;
    loan.debt = 10000;
    loan.ratePercent = 5;
    loan.payment = 200;
    loan.month = 2;
    loan.year = 2006;
    EXPECT_EQ(runPlan("--csv kredit 10000 5x 200 2 2006").out, textOf(LoanPlan(loan, PlanFormat::Csv)));
    EXPECT_EQ(runPlan("--jahre --csv kredit 10000 5 200 2 2006").out,
              textOf(LoanPlan(loan, PlanFormat::Csv, PlanRows::Years)));
    EXPECT_EQ(runPlan("kredit 10000 5 200 2 2006 --csv=point").out, textOf(LoanPlan(loan, PlanFormat::CsvPoint)));
    EXPECT_EQ(runPlan("kredit 1E4 5 200 2 2006").out, textOf(LoanPlan(loan, PlanFormat::Table)));

    // 1,000,000 months, about 50 MB.
    LoanCase longLoan;
    longLoan.debt = 1000000;
    longLoan.ratePercent = 1e-30f;
    longLoan.payment = 1;
    longLoan.month = 1;
    longLoan.year = 2006;
    const PlanRun run = runPlan("--csv kredit 1000000 1E-30 1 1 2006");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, textOf(LoanPlan(longLoan, PlanFormat::Csv)));

    SavingsCase savings{1000, 3.75f, 50, 3, 2006, 11, 2010};
    EXPECT_EQ(runPlan("--csv sparen 1000 3.75 50 3 2006 11 2010").out, textOf(SavingsPlan(savings, PlanFormat::Csv)));
}

// The workbook read back (python3-openpyxl) holds the point CSV's numbers as
// numbers and its texts as texts, cell for cell; the heading row frozen, the
// shares in the euro format, the stored figures in the general one.
TEST(PlanCommandLine, WorkbookHoldsTheCsvsFigures) {
    if (std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") != 0) GTEST_SKIP() << "no python3-openpyxl";
    const std::string stem = ::testing::TempDir() + "zins-plan-book-" + std::to_string(getpid());
    const std::string script = stem + ".py";
    {
        std::ofstream file(script);
        file << R"(import csv, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.active
rows = list(sheet.iter_rows())
lines = list(csv.reader(open(sys.argv[2], newline='')))
assert len(rows) == len(lines), (len(rows), len(lines))
heading = next(i for i, line in enumerate(lines) if line and line[0] in ('Monat', 'Jahr'))
end = next(i for i in range(heading + 1, len(lines)) if not lines[i])
assert sheet.freeze_panes == 'A%d' % (heading + 2), sheet.freeze_panes
for r, (cells, line) in enumerate(zip(rows, lines)):
    values = [c.value for c in cells][:len(line)]
    for c, (cell, field) in enumerate(zip(cells, line)):
        try:
            number = float(field)
            finite = number - number == 0
        except ValueError:
            finite = False
        if finite:
            assert isinstance(cell.value, (int, float)) and cell.value == number, (r, c, cell.value, field)
            if heading < r < end:
                money = 'EUR' in lines[heading][c] and lines[heading][c] not in (
                    'Schuld EUR', 'Tilgungsbetrag EUR', 'Zinsen EUR', 'Kapital EUR')
                assert ('0.00' in cell.number_format) == money, (r, c, cell.number_format)
        else:
            assert (cell.value or '') == field, (r, c, cell.value, field)
print('ok', len(rows))
)";
    }
    for (const std::string& plan : {std::string("kredit 10000 6 500 1 2006"), std::string("kredit 200000 4.5 1234.56 7 2020"),
                                     std::string("kredit 3E+8 3 2E+7 1 2006"), std::string("--jahre kredit 9900 5 41.5 1 2006"),
                                     std::string("sparen 1000 3.75 50 3 2006 11 2010"),
                                     std::string("sparen 1000 -2400 50 1 2000 6 2083")}) {
        SCOPED_TRACE(plan);
        ASSERT_EQ(runPlan("--csv=point " + plan, stem + ".csv").status, 0);
        const PlanRun book = runPlan("--xlsx " + stem + ".xlsx " + plan);
        ASSERT_EQ(book.status, 0) << book.err;
        EXPECT_EQ(book.out, "");
        const PlanRun check = [&] {
            PlanRun r;
            const std::string command = "/usr/bin/python3 " + script + " " + stem + ".xlsx " + stem + ".csv >" + stem +
                                        ".check 2>&1";
            const int status = std::system(command.c_str());
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            r.out = fileText(stem + ".check");
            return r;
        }();
        EXPECT_EQ(check.status, 0) << check.out;
        EXPECT_TRUE(startsWith(check.out, "ok ")) << check.out;
    }
    for (const char* ending : {".py", ".csv", ".xlsx", ".check"}) std::remove((stem + ending).c_str());
}

// A plan that cannot be written is no success.
TEST(PlanCommandLine, FullDisk) {
    const PlanRun run = runPlan("kredit 10000 6 500 1 2006", "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zins-plan: die Ausgabe lässt sich nicht schreiben: kein Platz mehr auf dem Datenträger\n");
}

// A workbook that cannot be written is one German line, and the path the
// user gave is left as it was: here a link to the full device, which a
// failed write must not replace or remove (nor the device behind it).
TEST(PlanCommandLine, WorkbookThatCannotBeWritten) {
    const std::string link = ::testing::TempDir() + "zins-plan-full-" + std::to_string(getpid()) + ".xlsx";
    std::remove(link.c_str());
    ASSERT_EQ(symlink("/dev/full", link.c_str()), 0);
    const PlanRun full = runPlan("--xlsx " + link + " kredit 10000 6 500 1 2006");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "zins-plan: " + link + ": die Arbeitsmappe lässt sich nicht schreiben: kein Platz mehr auf dem Datenträger\n");
    struct stat seen {};
    EXPECT_EQ(lstat(link.c_str(), &seen), 0);
    EXPECT_TRUE(S_ISLNK(seen.st_mode));
    EXPECT_EQ(stat("/dev/full", &seen), 0);
    EXPECT_TRUE(S_ISCHR(seen.st_mode));
    std::remove(link.c_str());
}

}  // namespace
}  // namespace zins
