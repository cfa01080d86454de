// MainMenu: the hub of the program. Every entry repaints the whole screen,
// offers the three choices, blinks a question mark while it waits for a key,
// echoes the key's numeric value and dispatches: 1 the loan calculator, 2 the
// savings calculator, 0 (RETURN and every key that is not a number) the exit
// question.
#pragma once

namespace zins {

[[noreturn]] void runMainMenu();

}  // namespace zins
