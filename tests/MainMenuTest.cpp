// The main menu and the exit question, run whole through the headless device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/replay/Replay.h"
#include "screen/io/Display.h"

namespace zins {
namespace {

std::string pad(std::string text) {
    // Rows are 80 characters; the menu's texts are plain ASCII apart from <─┘.
    std::size_t width = 0;
    for (const char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return text + std::string(80 - width, ' ');
}

const std::string kMenuRow3 = pad("         *   Schuldzins-Berechnung                    =   1");
const std::string kMenuRow5 = pad("         *   Habenzins-Berechnung                     =   2");
const std::string kMenuRow8 = pad("         *   ENDE                                     =   0  oder RETURN <─┘");

struct Tone {
    double start;
    int hz;
    double ticks;
    bool operator==(const Tone&) const = default;
};

std::vector<Tone> tonesOf(const ReplayResult& run) {
    std::vector<Tone> tones;
    for (const ToneRecord& t : run.tones)
        tones.push_back({static_cast<double>(t.startSubticks) / 32, t.tone.frequencyHz,
                         static_cast<double>(t.tone.durationSubticks) / 32});
    return tones;
}

// The menu screen as a fresh entry shows it, the prompt cell as given.
void expectMenuRows(const ReplayResult& run, const std::string& promptRow) {
    EXPECT_EQ(run.rows[2], kMenuRow3);
    EXPECT_EQ(run.rows[3], promptRow);
    EXPECT_EQ(run.rows[4], kMenuRow5);
    EXPECT_EQ(run.rows[7], kMenuRow8);
    for (int r : {0, 1, 5, 6}) EXPECT_EQ(run.rows[static_cast<std::size_t>(r)], std::string(80, ' ')) << r;
}

const std::string kPromptBlinking = pad(std::string(67, ' ') + "¿");
const std::string kPromptEchoZero = pad(std::string(67, ' ') + " 0");

TEST(MainMenu, StartsWithTheThreeChoicesAndTheBlinkingPrompt) {
    const ReplayResult run = replay("");
    EXPECT_EQ(run.end.reason, EndReason::ScriptDone);
    expectMenuRows(run, kPromptBlinking);
    EXPECT_TRUE(run.tones.empty());
    // One pass: two pauses of 0.2 s, four ticks each.
    EXPECT_EQ(run.endSubticks, 8 * 32);
}

TEST(MainMenu, ReturnTwiceEndsTheProgramWithBothToneSequences) {
    const ReplayResult run = replay("{Enter}{wait}{Enter}");
    EXPECT_EQ(run.end.reason, EndReason::Finished);
    // The first Enter is taken at tick 0 and acted on after its pass (tick 8);
    // the second is taken in the question's second pass (tick 16) and acted
    // on at tick 24.
    const std::vector<Tone> expected = {
        {8, 698, 3}, {11, 440, 3}, {14, 1046, 5},    // the question
        {24, 1046, 3}, {27, 440, 3}, {30, 698, 5},   // the closing tones
    };
    EXPECT_EQ(tonesOf(run), expected);
    EXPECT_EQ(run.endSubticks, 35 * 32);  // endProgram let the last tone finish
    EXPECT_EQ(toneLogText(run.tones), "8 698 3\n11 440 3\n14 1046 5\n24 1046 3\n27 440 3\n30 698 5\n");
    // The screen as endProgram found it: the menu with the echoed 0.
    expectMenuRows(run, kPromptEchoZero);
}

TEST(MainMenu, KeysThatAreNotANumberOpenTheExitQuestion) {
    for (const char* key : {"0", "{Enter}", "a", " ", "{Esc}", "{F1}", "{Left}", "-"}) {
        const ReplayResult run = replay(key);
        ASSERT_EQ(run.tones.size(), 3u) << key;
        EXPECT_EQ(run.tones[0].tone.frequencyHz, 698) << key;
        EXPECT_EQ(run.rows[3], kPromptEchoZero) << key;  // the echo stays under the question
    }
}

TEST(MainMenu, AKeyTypedDuringTheBlinkActsAfterThePassThatTakesIt) {
    // The key arrives while the first pass blinks; the second pass takes it,
    // shows "?" and "¿" and only then opens the question: at tick 16.
    const ReplayResult run = replay("{wait}0");
    ASSERT_FALSE(run.tones.empty());
    EXPECT_EQ(run.tones[0].startSubticks, 16 * 32);
}

TEST(MainMenu, ChoicesWithoutAPlaceRepaintTheMenu) {
    for (const char* key : {"3", "9"}) {
        const ReplayResult run = replay(key);
        EXPECT_EQ(run.end.reason, EndReason::ScriptDone);
        expectMenuRows(run, kPromptBlinking);  // no stale echo
        EXPECT_TRUE(run.tones.empty());
    }
}

TEST(ExitQuestion, Answers) {
    struct Case {
        const char* keys;
        EndReason end;
    };
    const Case cases[] = {
        {"0{wait}j", EndReason::Finished},
        {"0{wait}J", EndReason::Finished},
        {"0{wait}{Enter}", EndReason::Finished},
        {"0{wait}n", EndReason::ScriptDone},
        {"0{wait}N", EndReason::ScriptDone},
        {"0{wait}x{wait}y{wait}{Esc}{wait}5", EndReason::ScriptDone},  // answer nothing
        {"0{wait}x{wait}j", EndReason::Finished},
    };
    for (const Case& c : cases) {
        const ReplayResult run = replay(c.keys);
        EXPECT_EQ(run.end.reason, c.end) << c.keys;
        EXPECT_EQ(run.tones.size(), c.end == EndReason::Finished ? 6u : 3u) << c.keys;
    }
}

TEST(ExitQuestion, NoRebuildsTheMenuFromAClearedScreen) {
    const ReplayResult run = replay("0{wait}n");
    expectMenuRows(run, kPromptBlinking);
    // The question's pixels at y 440..451 are gone: nothing but the paper.
    for (int x = 40; x < 600; ++x)
        for (int y = 437; y < 455; ++y) ASSERT_EQ(pixelAt(x, y), 0) << x << "," << y;
}

TEST(ExitQuestion, OtherKeysKeepTheQuestionBlinking) {
    // x answers nothing: the question stays, its prompt painted over, blank.
    const ReplayResult run = replay("0{wait}x");
    EXPECT_EQ(run.end.reason, EndReason::ScriptDone);
    EXPECT_EQ(run.tones.size(), 3u);
    bool questionPixels = false;
    for (int x = 50; x < 420; ++x)
        for (int y = 440; y < 452; ++y) questionPixels |= pixelAt(x, y) == 12;
    EXPECT_TRUE(questionPixels);
    for (int x = 560; x < 580; ++x)
        for (int y = 440; y < 452; ++y) ASSERT_NE(pixelAt(x, y), 12) << "prompt left at " << x << "," << y;
}

TEST(ExitQuestion, AnAnswerDuringTheQuestionTonesPlaysTheClosingTonesAfterThem) {
    // The answer is typed at once: taken in the first pass (tick 8), acted on
    // at tick 16, when the question tones (ticks 8..19) still sound.
    const ReplayResult run = replay("0j");
    ASSERT_EQ(run.tones.size(), 6u);
    EXPECT_EQ(run.tones[3].startSubticks, 19 * 32);
    EXPECT_EQ(run.endSubticks, 30 * 32);
}

}  // namespace
}  // namespace zins
