// The command lines of zins and zins-replay: --help and --version print and
// exit 0 without starting anything, an unknown argument prints the usage on
// stderr and exits 2; every failure to read or write is one line in German
// on stderr and a status that is not 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zins {
namespace {

struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs a binary of the build without a display. Were an option to start the
// program, it would wait for keys on SDL's dummy video driver: the time limit
// turns that into status 124 instead of a hung test.
CommandRun run(const std::string& program, const std::string& arguments) {
    // The process id keeps suites of several build folders, run side by side,
    // out of each other's files.
    const std::string stem = ::testing::TempDir() + "zins-command-line-" + std::to_string(getpid());
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "
                                "timeout 60 " + std::string(ZINS_BINARY_DIR) + "/" + program + " " + arguments +
                                " >" + stem + ".out 2>" + stem + ".err";
    const int status = std::system(command.c_str());
    CommandRun result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = fileText(stem + ".out");
    result.err = fileText(stem + ".err");
    return result;
}

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

TEST(CommandLine, HelpVersionAndUnknownArguments) {
    struct Case {
        const char* program;
        const char* arguments;
        int status;
        const char* outStart;  // stdout starts with this ("" : stdout is empty)
        const char* errStart;  // stderr starts with this ("" : stderr is empty)
    };
    const std::string zinsVersion = "zins " ZINS_VERSION "\n";
    const std::string replayVersion = "zins-replay " ZINS_VERSION "\n";
    const std::string blankRow = std::string(80, ' ') + "\n";  // the first row of the screen
    const Case cases[] = {
        {"zins", "--help", 0, "Aufruf: zins [--help | --version]\n", ""},
        {"zins", "--version", 0, zinsVersion.c_str(), ""},
        // --help and --version stand alone.
        {"zins", "--version --frei", 2, "", "zins: --version steht allein, ohne weitere Argumente\nAufruf: zins"},
        {"zins", "--help extra", 2, "", "zins: --help steht allein, ohne weitere Argumente\nAufruf: zins"},
        {"zins", "--help --help", 2, "", "zins: --help steht allein"},
        {"zins", "--frei", 2, "", "zins: unbekanntes Argument --frei\nAufruf: zins"},
        {"zins", "-h", 2, "", "zins: unbekanntes Argument -h\nAufruf: zins"},
        {"zins", "datei", 2, "", "zins: unbekanntes Argument datei\nAufruf: zins"},
        {"zins", "''", 2, "", "zins: unbekanntes Argument \nAufruf: zins"},
        {"zins-replay", "--help", 0, "Aufruf: zins-replay [--text] [--png DATEI] [--tones] [--] TASTEN\n", ""},
        {"zins-replay", "--text --help", 2, "", "zins-replay: --help steht allein, ohne weitere Argumente\nAufruf:"},
        {"zins-replay", "--help extra", 2, "", "zins-replay: --help steht allein"},
        {"zins-replay", "--version ''", 2, "", "zins-replay: --version steht allein"},
        {"zins-replay", "--version", 0, replayVersion.c_str(), ""},
        {"zins-replay", "--frei ''", 2, "", "zins-replay: unbekannte Option --frei\nAufruf: zins-replay"},
        // -- ends the options: what follows is the key script, even --help.
        {"zins-replay", "--text -- ''", 0, blankRow.c_str(), ""},
        {"zins-replay", "-- --help", 0, "", ""},
        {"zins-replay", "-- --text --tones", 2, "", "zins-replay: mehr als eine Tastenfolge\nAufruf: zins-replay"},
        {"zins-replay", "-- -- ''", 2, "", "zins-replay: mehr als eine Tastenfolge\nAufruf: zins-replay"},
        {"zins-replay", "--text --", 2, "", "zins-replay: die Tastenfolge fehlt"},
        {"zins-replay", "--batch ''", 2, "", "zins-replay: --batch liest die Tastenfolgen von der Standardeingabe"},
        {"zins-replay", "--batch --png x.png </dev/null", 2, "", "zins-replay: --batch schreibt keine PNG-Datei"},
        {"zins-replay", "--batch </dev/null", 0, "", ""},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.program) + " " + c.arguments;
        const CommandRun r = run(c.program, c.arguments);
        EXPECT_EQ(r.status, c.status) << what << "\nstderr: " << r.err;
        if (*c.outStart == '\0') EXPECT_EQ(r.out, "") << what;
        else EXPECT_TRUE(startsWith(r.out, c.outStart)) << what << "\nstdout: " << r.out;
        if (*c.errStart == '\0') EXPECT_EQ(r.err, "") << what;
        else EXPECT_TRUE(startsWith(r.err, c.errStart)) << what << "\nstderr: " << r.err;
    }
}

// A key script from a file or from standard input: for scripts longer than
// an argument may be; one line end at the end of the file does not count.
TEST(CommandLine, ReplayReadsTheKeyScriptFromAFileOrStandardInput) {
    const std::string stem = ::testing::TempDir() + "zins-keys-file-" + std::to_string(getpid());
    const std::string script = stem + ".keys";
    std::ofstream(script, std::ios::binary) << "{Enter}{wait}{Enter}\n";
    // Longer than the 128 KiB an argument may have, a bad byte at its end.
    const std::string longScript = stem + "-long.keys";
    std::ofstream(longScript, std::ios::binary) << std::string(200000, 'x') << "\xC0\xB1";
    const std::string tones = "8 698 3\n11 440 3\n14 1046 5\n24 1046 3\n27 440 3\n30 698 5\n";
    struct Case {
        std::string arguments;
        int status;
        std::string out;       // stdout, whole
        std::string errStart;  // stderr starts with this ("" : stderr is empty)
        bool errWhole = false;  // ... and is that line alone
    };
    const Case cases[] = {
        {"--tones --keys-file " + script, 0, tones, ""},
        {"--tones --keys-file - <" + script, 0, tones, ""},
        {"--keys-file " + longScript, 2, "",
         "zins-replay: Tastenfolge: kein UTF-8 bei Byte 200001: überlange Folge 0xC0 0xB1 für U+0031\n"},
        // A key script that cannot be read is one line in German, never an
        // empty script: a missing file, a directory (as a file and as
        // standard input), a file whose reads fail.
        {"--keys-file " + stem + "-missing.keys", 2, "",
         "zins-replay: die Tastendatei " + stem + "-missing.keys lässt sich nicht öffnen: nicht gefunden\n", true},
        {"--keys-file .", 2, "", "zins-replay: die Tastendatei . lässt sich nicht lesen: ist ein Verzeichnis\n", true},
        {"--keys-file - </", 2, "", "zins-replay: die Standardeingabe lässt sich nicht lesen: ist ein Verzeichnis\n", true},
        {"--batch </", 1, "", "zins-replay: die Standardeingabe lässt sich nicht lesen: ist ein Verzeichnis\n", true},
        {"--keys-file /proc/self/mem", 2, "",
         "zins-replay: die Tastendatei /proc/self/mem lässt sich nicht lesen: Meldung des Systems: "},
        {"--keys-file " + script + " ''", 2, "", "zins-replay: mehr als eine Tastenfolge\n"},
        {"'' --keys-file " + script, 2, "", "zins-replay: mehr als eine Tastenfolge\n"},
        {"--keys-file", 2, "", "zins-replay: --keys-file braucht einen Dateinamen"},
    };
    for (const Case& c : cases) {
        const CommandRun r = run("zins-replay", c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\nstderr: " << r.err;
        EXPECT_EQ(r.out, c.out) << c.arguments;
        if (c.errStart.empty()) EXPECT_EQ(r.err, "") << c.arguments;
        else EXPECT_TRUE(startsWith(r.err, c.errStart)) << c.arguments << "\nstderr: " << r.err;
        if (c.errWhole) {
            EXPECT_EQ(r.err, c.errStart) << c.arguments << ": one line";
        }
    }
    std::remove(script.c_str());
    std::remove(longScript.c_str());
}

// --batch: each script of standard input, NUL-ended, gives in its frame
// exactly the status and outputs of a process of its own, a bad script in the
// middle included; a line end inside a script is a key like any other, and
// the last script needs no NUL.
TEST(CommandLine, ReplayBatchGivesWhatSeparateRunsGive) {
    const std::string scripts[] = {"{Enter}{wait}{Enter}", "1{Bogus}", "2\n{Enter}12{Backspace}"};
    const std::string batchPath = ::testing::TempDir() + "zins-batch-" + std::to_string(getpid()) + ".keys";
    {
        std::ofstream batch(batchPath, std::ios::binary);
        batch << scripts[0] << '\0' << scripts[1] << '\0' << scripts[2];
    }
    std::string expected;
    for (const std::string& script : scripts) {
        const CommandRun alone = run("zins-replay", "--text --tones '" + script + "'");
        expected += "zins-replay-batch " + std::to_string(alone.status) + " " + std::to_string(alone.out.size()) +
                    " " + std::to_string(alone.err.size()) + "\n" + alone.out + alone.err;
    }
    ASSERT_NE(expected.find("zins-replay-batch 2 0 "), std::string::npos) << "the bad script fails alone";
    const CommandRun batch = run("zins-replay", "--text --tones --batch <" + batchPath);
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.err, "");
    EXPECT_EQ(batch.out, expected);
    std::remove(batchPath.c_str());
}

// Output written to a full disk: the write error is reported in one line on
// stderr and the exit status is 1, not 0.
TEST(CommandLine, OutputToAFullDiskFails) {
    const std::string errPath = ::testing::TempDir() + "zins-full-disk-" + std::to_string(getpid()) + ".err";
    struct Case {
        const char* program;
        const char* arguments;
    };
    const Case cases[] = {
        {"zins", "--help"},        {"zins", "--version"},       {"zins-replay", "--help"},
        {"zins-replay", "--version"}, {"zins-replay", "--text ''"}, {"zins-replay", "--tones '{Esc}j'"},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.program) + " " + c.arguments;
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy timeout 60 " +
                                    std::string(ZINS_BINARY_DIR) + "/" + c.program + " " + c.arguments +
                                    " >/dev/full 2>" + errPath;
        const int status = std::system(command.c_str());
        const std::string err = fileText(errPath);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << name << ": status " << status;
        EXPECT_EQ(err, std::string(c.program) + ": Ausgabe nicht geschrieben: kein Platz mehr auf dem Datenträger\n")
            << name;
    }
    std::remove(errPath.c_str());
}

// A picture that cannot be written is one line of the program's own in
// German and status 1: on a full disk whether the picture fits into the
// file's buffer (the empty start screen, about 4 KB, fails only at the
// close) or not (a loan summary, about 9 KB, fails while libpng writes, and
// libpng says nothing of its own); where the file cannot be made; where
// writing fails for a reason not translated.
TEST(CommandLine, ReplayPictureThatCannotBeWritten) {
    const std::string summary = "'1{wait}10000{Enter}6{Enter}500{Enter}1{Enter}2006{Enter}'";
    const std::string missingFolder = ::testing::TempDir() + "zins-no-folder-" + std::to_string(getpid());
    struct Case {
        std::string arguments;
        std::string err;  // stderr, whole ("…" at its end: starts with this)
    };
    const Case cases[] = {
        {"--png /dev/full ''", "zins-replay: kann /dev/full nicht schreiben: kein Platz mehr auf dem Datenträger\n"},
        {"--png /dev/full " + summary,
         "zins-replay: kann /dev/full nicht schreiben: kein Platz mehr auf dem Datenträger\n"},
        {"--text --png /dev/full ''",
         "zins-replay: kann /dev/full nicht schreiben: kein Platz mehr auf dem Datenträger\n"},
        {"--png " + missingFolder + "/a.png ''",
         "zins-replay: kann " + missingFolder + "/a.png nicht schreiben: nicht gefunden\n"},
        {"--png / ''", "zins-replay: kann / nicht schreiben: ist ein Verzeichnis\n"},
        {"--png /proc/version ''", "zins-replay: kann /proc/version nicht schreiben: Meldung des Systems: …"},
    };
    for (const Case& c : cases) {
        const CommandRun r = run("zins-replay", c.arguments);
        EXPECT_EQ(r.status, 1) << c.arguments << "\nstderr: " << r.err;
        if (c.err.ends_with("…")) {
            EXPECT_TRUE(startsWith(r.err, c.err.substr(0, c.err.size() - std::string("…").size())))
                << c.arguments << "\nstderr: " << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.arguments << ": one line\nstderr: " << r.err;
        } else {
            EXPECT_EQ(r.err, c.err) << c.arguments;
        }
    }
    if (geteuid() != 0) {  // root may write anywhere
        const std::string locked = ::testing::TempDir() + "zins-locked-" + std::to_string(getpid()) + ".png";
        std::ofstream{locked};
        chmod(locked.c_str(), 0);
        const CommandRun r = run("zins-replay", "--png " + locked + " ''");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "zins-replay: kann " + locked + " nicht schreiben: keine Berechtigung\n");
        std::remove(locked.c_str());
    }
}

}  // namespace
}  // namespace zins
