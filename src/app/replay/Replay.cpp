#include "app/replay/Replay.h"

#include <charconv>
#include <stdexcept>

#include "screen/Console.h"
#include "screen/device/CodePage437.h"
#include "shell/StartUp.h"

namespace zins {
namespace {

std::string ticksText(std::int64_t subticks) {
    char buffer[32];
    const double ticks = static_cast<double>(subticks) / static_cast<double>(kSubticksPerTick);
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, ticks);
    return std::string(buffer, end);
}

}  // namespace

ReplayResult replay(const KeyScript& script) {
    HeadlessDevice device(script);
    ReplayResult result;
    result.end = runProgram(device);
    for (int row = 1; row <= kConsoleRows; ++row) result.rows.push_back(utf8OfCp437(consoleRowText(row)));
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
