// NoteTable: the fourteen tone frequencies of the program, the white keys from
// A4 to G6 of equal temperament (A4 = 440 Hz), stored with two decimals below
// 1000 Hz and one above. Filled at start-up, only read afterwards.
#pragma once

#include <array>

namespace zins {

enum class Note { A4, B4, C5, D5, E5, F5, G5, A5, B5, C6, D6, E6, F6, G6 };

struct NoteTable {
    std::array<float, 14> hertz{};

    float operator[](Note note) const { return hertz[static_cast<std::size_t>(note)]; }
};

extern NoteTable notes;

void fillNoteTable();

// A note's frequency as playTone takes it: rounded to the nearest whole
// number, ties to even (F5 698.46 plays at 698, C6 1046.5 at 1046).
int wholeHertz(Note note);

}  // namespace zins
