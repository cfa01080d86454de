// Fuzz target: the key-script parser of zins-replay and the headless runs,
// for any bytes.
//
// Input: the script's bytes as they stand.
//
// A script is either refused with a short one-line message or typed: it is
// refused for bytes that are not well-formed UTF-8 (judged by the standard's
// table of byte sequences, not by the parser's decoder), with a message that
// says so; a refusal's message starts with "Tastenfolge: ", is itself UTF-8,
// holds no control character and is at most 200 bytes long, however long the
// script. A short script taken is typed into the whole program, which must
// end without an error report.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "Utf8Reference.h"
#include "app/replay/Replay.h"
#include "screen/device/headless/KeyScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zins::fuzz::require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const auto script = zins::parseKeyScript(text, problem);
    const bool utf8 = zins::fuzz::wellFormed(text);
    if (!script) {
        require(problem.starts_with("Tastenfolge: "), "a refusal without its prefix");
        require(problem.size() <= 200, "a refusal longer than 200 bytes");
        require(zins::fuzz::wellFormed(problem), "a refusal that is not UTF-8");
        for (const char c : problem) require(static_cast<std::uint8_t>(c) >= 0x20 && c != 0x7F, "a control character in a refusal");
        require(utf8 == !problem.starts_with("Tastenfolge: kein UTF-8"), "UTF-8 refused as malformed, or malformed not");
        return 0;
    }
    require(utf8, "bytes that are not UTF-8 taken as a script");
    std::size_t keys = 0;
    for (const auto& segment : script->segments) keys += segment.size() + 1;
    require(keys <= size + 1, "more keys than bytes");
    if (keys > 64) return 0;  // the parse is what is fuzzed; a short run shows the keys work
    const zins::ReplayResult result = zins::replay(*script);
    require(result.end.reason != zins::EndReason::Error, "the program ended with an error report");
    return 0;
}
