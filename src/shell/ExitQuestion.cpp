#include "shell/ExitQuestion.h"

#include <string>

#include "program/ProgramEnd.h"
#include "screen/GraphicsKit.h"
#include "screen/console/Console.h"
#include "screen/device/CodePage437.h"
#include "screen/io/Keyboard.h"
#include "screen/io/Timing.h"
#include "screen/io/Tones.h"
#include "shell/ColourSet.h"
#include "shell/NoteTable.h"

namespace zins {
namespace {

constexpr int kQuestionX = 50;
constexpr int kQuestionY = 440;
constexpr int kPromptX = 560;

// Three notes each, in ticks: two short, the last longer.
constexpr double kShortNoteTicks = 3;
constexpr double kLastNoteTicks = 5;

// The question's notes F5 A4 C6, and the same backwards when the program closes.
void playQuestionTones() {
    playTone(wholeHertz(Note::F5), kShortNoteTicks);
    playTone(wholeHertz(Note::A4), kShortNoteTicks);
    playTone(wholeHertz(Note::C6), kLastNoteTicks);
}

void playClosingTones() {
    playTone(wholeHertz(Note::C6), kShortNoteTicks);
    playTone(wholeHertz(Note::A4), kShortNoteTicks);
    playTone(wholeHertz(Note::F5), kLastNoteTicks);
}

void drawQuestion() {
    const int colour = colours.alertColour;
    drawPixelText(kQuestionY, kQuestionX, colour, kDialogSlot, 1,
                  "=>    Wollen Sie das Programm wirklich verlassen  j oder      / n  ? ");
    // The RETURN sign in the gap after "j oder": arrowhead, stroke, corner.
    drawPixelText(kQuestionY + 3, 425, colour, kDialogSlot, 1, charOf(7));
    drawPixelText(kQuestionY, 429, colour, kDialogSlot, 1, cp437("─"));
    drawPixelText(kQuestionY - 1, 435, colour, kDialogSlot, 1, cp437("┘"));
}

// Shows a prompt glyph for 0.2 s, then paints it over in the paper colour.
void blink(const std::string& glyph) {
    drawPixelText(kQuestionY, kPromptX, colours.alertColour, kDialogSlot, 0, glyph);
    pause(0.2);
    drawPixelText(kQuestionY, kPromptX, colours.paperColour, kDialogSlot, 0, glyph);
}

}  // namespace

void confirmExit() {
    playQuestionTones();
    drawQuestion();
    const std::string invertedQuestionMark = cp437("¿");
    for (;;) {
        const std::string exitKey = pollKey();
        blink("?");
        blink(invertedQuestionMark);
        if (exitKey.empty()) continue;
        // RETURN counts as "j".
        if (exitKey == "j" || exitKey == "J" || exitKey == charOf(13)) {
            playClosingTones();
            endProgram();
        }
        if (exitKey == "n" || exitKey == "N") return;
        // Any other key answers nothing: the question goes on blinking.
    }
}

}  // namespace zins
