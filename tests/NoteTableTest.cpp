// The fourteen notes: every stored frequency against equal temperament, and
// the whole hertz each one plays at.
#include <gtest/gtest.h>

#include <cmath>

#include "shell/NoteTable.h"

namespace zins {
namespace {

TEST(NoteTable, EveryNoteIsEqualTemperamentRoundedAndPlaysAtItsWholeHertz) {
    struct Case {
        Note note;
        int semitonesFromA4;
        float storedHz;
        int wholeHz;
    };
    const Case cases[] = {
        {Note::A4, 0, 440.0f, 440},
        {Note::B4, 2, 493.88f, 494},
        {Note::C5, 3, 523.25f, 523},
        {Note::D5, 5, 587.33f, 587},
        {Note::E5, 7, 659.26f, 659},
        {Note::F5, 8, 698.46f, 698},
        {Note::G5, 10, 783.99f, 784},
        {Note::A5, 12, 880.0f, 880},
        {Note::B5, 14, 987.77f, 988},
        {Note::C6, 15, 1046.5f, 1046},  // a tie: to even
        {Note::D6, 17, 1174.7f, 1175},
        {Note::E6, 19, 1318.5f, 1318},  // a tie: to even
        {Note::F6, 20, 1396.9f, 1397},
        {Note::G6, 22, 1568.0f, 1568},
    };
    fillNoteTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.semitonesFromA4);
        EXPECT_EQ(notes[c.note], c.storedHz);
        EXPECT_EQ(wholeHertz(c.note), c.wholeHz);
        // Two decimals below 1000 Hz, one above.
        const double exact = 440.0 * std::pow(2.0, c.semitonesFromA4 / 12.0);
        const double scale = exact < 1000 ? 100 : 10;
        EXPECT_EQ(c.storedHz, static_cast<float>(std::round(exact * scale) / scale));
    }
}

}  // namespace
}  // namespace zins
