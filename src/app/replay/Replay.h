// Replay: one whole headless run of the program from start-up, typing a key
// script, and what was on the screen and the speaker afterwards. The
// zins-replay tool and the tests are built on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "program/ProgramEnd.h"
#include "screen/device/headless/HeadlessDevice.h"

namespace zins {

struct ReplayResult {
    ProgramEnd end;
    std::vector<std::string> rows;  // the 30 console rows as UTF-8, 80 characters each
    std::vector<ToneRecord> tones;
    std::int64_t endSubticks = 0;
    std::size_t keysTaken = 0;
};

// Runs the program on a HeadlessDevice with the script; the screen stays as
// the run left it (currentFrame and the console's rows) for further looks.
ReplayResult replay(const KeyScript& script);
// The same from script text; throws std::invalid_argument, with the parser's
// report, when the text is malformed.
ReplayResult replay(std::string_view keys);

// The tone log as zins-replay --tones prints it: a line a tone, its start
// tick, the frequency given to playTone and its duration in ticks.
std::string toneLogText(const std::vector<ToneRecord>& tones);

}  // namespace zins
