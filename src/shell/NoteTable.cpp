/*
 * Holds the shared frequencies; wholeHertz yields 0 until fillNoteTable has run.
 */
#include "shell/NoteTable.h"

#include <cmath>

namespace zins {

NoteTable notes;

void fillNoteTable() {
    notes.hertz = {440.0f, 493.88f, 523.25f, 587.33f, 659.26f, 698.46f, 783.99f,
                   880.0f, 987.77f, 1046.5f, 1174.7f, 1318.5f, 1396.9f, 1568.0f};
}

// Ties go to even under the default rounding mode, which nearbyint follows.
int wholeHertz(Note note) { return static_cast<int>(std::nearbyint(notes[note])); }

}  // namespace zins
