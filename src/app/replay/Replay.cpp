#include "app/replay/Replay.h"

#include <charconv>
#include <stdexcept>

#include "screen/ScreenText.h"
#include "shell/StartUp.h"

namespace zins {
namespace {

#if defined(__cpp_lib_to_chars)
std::string ticksText(std::int64_t subticks) {
    char buffer[32];
    const double ticks = static_cast<double>(subticks) / static_cast<double>(kSubticksPerTick);
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, ticks);
    return std::string(buffer, end);
}
#else
// Without a floating-point std::to_chars: the same text from the exact
// decimal value of subticks / 32 (at most five decimals), in the shorter of
// the fixed and the scientific forms, fixed on a tie, as to_chars chooses.
std::string ticksText(std::int64_t subticks) {
    static_assert(kSubticksPerTick == 32);
    const std::string whole = std::to_string(subticks / 32);
    std::string fraction = std::to_string(subticks % 32 * 3125);  // fifths of 10^-5
    fraction.insert(0, 5 - fraction.size(), '0');
    fraction.erase(fraction.find_last_not_of('0') + 1);
    const std::string fixed = fraction.empty() ? whole : whole + "." + fraction;
    if (subticks == 0) return fixed;

    // The significant digits and the power of ten of the first one.
    std::string digits = whole == "0" ? fraction : whole + fraction;
    int power = whole == "0" ? -1 : static_cast<int>(whole.size()) - 1;
    const std::size_t first = digits.find_first_not_of('0');
    power -= whole == "0" ? static_cast<int>(first) : 0;
    digits.erase(0, first);
    digits.erase(digits.find_last_not_of('0') + 1);
    std::string scientific(1, digits[0]);
    if (digits.size() > 1) scientific += "." + digits.substr(1);
    const std::string exponent = std::to_string(power < 0 ? -power : power);
    scientific += power < 0 ? "e-" : "e+";
    if (exponent.size() < 2) scientific += '0';
    scientific += exponent;
    return scientific.size() < fixed.size() ? scientific : fixed;
}
#endif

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
