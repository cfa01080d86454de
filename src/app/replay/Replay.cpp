/*
 * Runs the whole program once on a headless device fed from a key script, then gathers what the
 * run left behind: console rows, tones, time and keys taken. Script text is parsed first and then
 * takes the same path as a ready script.
 */
#include "app/replay/Replay.h"

#include <stdexcept>

#include "app/ShortestText.h"
#include "screen/ScreenText.h"
#include "shell/StartUp.h"

namespace zins {
namespace {

std::string ticksText(std::int64_t subticks) {
    // Dividing as double keeps part ticks: half of kSubticksPerTick comes to 0.5, where an integer
    // division would give 0.
    return shortestText(static_cast<double>(subticks) / static_cast<double>(kSubticksPerTick));
}

}  // namespace

ReplayResult replay(const KeyScript& script) {
    HeadlessDevice device(script);
    ReplayResult result;
    result.end = runProgram(device);
    result.rows = consoleRowsUtf8();
    result.tones = device.toneLog();
    result.endSubticks = device.nowSubticks();
    result.keysTaken = device.keysTaken();
    return result;
}

ReplayResult replay(std::string_view keys) {
    std::string problem;
    const auto script = parseKeyScript(keys, problem);
    if (!script) throw std::invalid_argument(problem);
    return replay(*script);
}

std::string toneLogText(const std::vector<ToneRecord>& tones) {
    std::string text;
    for (const auto& [startSubticks, tone] : tones) {
        text += ticksText(startSubticks) + " " + std::to_string(tone.frequencyHz) + " " +
                ticksText(tone.durationSubticks) + "\n";
    }
    return text;
}

}  // namespace zins
