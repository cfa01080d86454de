// zins-replay as a command: its key scripts, its outputs and exit statuses.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "app/replay/PngFile.h"
#include "screen/device/headless/KeyScript.h"

namespace zins {
namespace {

// Tests key-script parsing in process and the replay command from outside. The parser tests
// compare the segments from parseKeyScript with expected Key values, or look for a refusal with a
// problem text. The command tests go through run, which starts the built binary in a shell and
// hands back its standard output and exit status. The picture test also reads back the PNG that
// the command wrote.
struct CommandRun {
    int status = -1;
    std::string out;
};

// The shell splits the arguments, so '' passes an empty script while an empty string passes none
// at all.
CommandRun run(const std::string& arguments) {
    const std::string command = std::string(ZINS_BINARY_DIR) + "/zins-replay " + arguments + " 2>/dev/null";
    CommandRun result;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    // A command ended by a signal has no exit status; -1 matches none of the expected ones.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(KeyScript, NamesCharactersAndWaits) {
    std::string problem;
    const auto script = parseKeyScript("1ä{Enter}{wait}{F12}{Left}{wait}", problem);
    ASSERT_TRUE(script) << problem;
    // Each {wait} closes a segment, so two waits give three, the last one empty.
    ASSERT_EQ(script->segments.size(), 3u);
    // ä is one key, 132, its code page 437 value, not its two UTF-8 bytes.
    const std::vector<Key> first = {{'1', 0}, {132, 0}, {13, 0}};
    const std::vector<Key> second = {{0, 134}, {0, 75}};
    EXPECT_EQ(script->segments[0], first);
    EXPECT_EQ(script->segments[1], second);
    EXPECT_TRUE(script->segments[2].empty());
}

TEST(KeyScript, RefusesUnknownNamesOpenBracesAndForeignCharacters) {
    for (const char* bad : {"{Enterr}", "{Enter", "€", "{}"}) {
        std::string problem;
        EXPECT_FALSE(parseKeyScript(bad, problem)) << bad;
        EXPECT_FALSE(problem.empty()) << bad;
    }
}

TEST(ReplayCommand, TextIsThirtyRowsOfEightyCharacters) {
    const CommandRun r = run("--text ''");
    EXPECT_EQ(r.status, 0);
    int rows = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
        std::size_t characters = 0;
        // Counts every byte except UTF-8 continuation bytes (10xxxxxx), so a two-byte ä adds one.
        for (std::size_t i = start; i < end; ++i) characters += (static_cast<unsigned char>(r.out[i]) & 0xC0) != 0x80;
        EXPECT_EQ(characters, 80u) << "row " << rows + 1;
        ++rows;
    }
    EXPECT_EQ(rows, 30);
    EXPECT_NE(r.out.find("Schuldzins-Berechnung"), std::string::npos);
}

TEST(ReplayCommand, TonesAndTheEndOfTheProgram) {
    const CommandRun r = run("--tones '{Enter}{wait}{Enter}'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "8 698 3\n11 440 3\n14 1046 5\n24 1046 3\n27 440 3\n30 698 5\n");
}

TEST(ReplayCommand, BadScriptsAndArgumentsExitWithStatus2) {
    EXPECT_EQ(run("'{Nope}'").status, 2);
    EXPECT_EQ(run("").status, 2);
    EXPECT_EQ(run("--png").status, 2);
    EXPECT_EQ(run("--colour ''").status, 2);
}

TEST(ReplayCommand, PngIsTheFrameAsShown) {
    const std::string path = std::string(ZINS_BINARY_DIR) + "/replay-test.png";
    EXPECT_EQ(run("--png " + path + " ''").status, 0);
    std::string problem;
    const auto rgb = readPng(path, problem);
    ASSERT_TRUE(rgb) << problem;
    // Pixels lie row by row, 640 to a row: x 320, y 200 is index 128320.
    EXPECT_EQ((*rgb)[200 * 640 + 320], (Rgb{255, 255, 255}));  // colour 0 shows white
    EXPECT_EQ((*rgb)[8 * 640 + 5], (Rgb{0x55, 0x55, 0xFF}));     // the light-blue bar
}

}  // namespace
}  // namespace zins
