// The command lines of zins and zins-replay: --help and --version print and
// exit 0 without starting anything, an unknown argument prints the usage on
// stderr and exits 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <sys/wait.h>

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
        {"zins", "--version --frei", 0, zinsVersion.c_str(), ""},
        {"zins", "--frei", 2, "", "zins: unbekanntes Argument --frei\nAufruf: zins"},
        {"zins", "-h", 2, "", "zins: unbekanntes Argument -h\nAufruf: zins"},
        {"zins", "datei", 2, "", "zins: unbekanntes Argument datei\nAufruf: zins"},
        {"zins", "''", 2, "", "zins: unbekanntes Argument \nAufruf: zins"},
        {"zins-replay", "--help", 0, "Aufruf: zins-replay [--text] [--png DATEI] [--tones] [--] TASTEN\n", ""},
        {"zins-replay", "--text --help", 0, "Aufruf: zins-replay", ""},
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
    };
    const Case cases[] = {
        {"--tones --keys-file " + script, 0, tones, ""},
        {"--tones --keys-file - <" + script, 0, tones, ""},
        {"--keys-file " + longScript, 2, "",
         "zins-replay: Tastenfolge: kein UTF-8 bei Byte 200001: überlange Folge 0xC0 0xB1 für U+0031\n"},
        {"--keys-file " + stem + "-missing.keys", 2, "",
         "zins-replay: die Tastendatei " + stem + "-missing.keys lässt sich nicht öffnen: "},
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
        EXPECT_TRUE(startsWith(err, std::string(c.program) + ": Ausgabe nicht geschrieben: ")) << name << "\nstderr: " << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << name << ": one line\nstderr: " << err;
    }
    std::remove(errPath.c_str());
}

}  // namespace
}  // namespace zins
