// Utf8Reference: well-formed UTF-8 as the Unicode standard's table of byte
// sequences lists it (Table 3-7), written as byte ranges, for fuzz targets
// to judge the program's own decoders by a second, independent reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zins::fuzz {

// The length of the well-formed sequence at the front of text, or 0.
inline std::size_t wellFormedLength(std::string_view text) {
    struct Row {
        std::uint8_t first[2];            // the lead byte's range
        std::uint8_t second[2];           // the second byte's range
        std::size_t length;
    };
    static constexpr Row kRows[] = {
        {{0x00, 0x7F}, {0, 0}, 1},       {{0xC2, 0xDF}, {0x80, 0xBF}, 2}, {{0xE0, 0xE0}, {0xA0, 0xBF}, 3},
        {{0xE1, 0xEC}, {0x80, 0xBF}, 3}, {{0xED, 0xED}, {0x80, 0x9F}, 3}, {{0xEE, 0xEF}, {0x80, 0xBF}, 3},
        {{0xF0, 0xF0}, {0x90, 0xBF}, 4}, {{0xF1, 0xF3}, {0x80, 0xBF}, 4}, {{0xF4, 0xF4}, {0x80, 0x8F}, 4},
    };
    if (text.empty()) return 0;
    const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    for (const Row& row : kRows) {
        if (at(0) < row.first[0] || at(0) > row.first[1]) continue;
        if (row.length == 1) return 1;
        if (text.size() < row.length || at(1) < row.second[0] || at(1) > row.second[1]) return 0;
        for (std::size_t i = 2; i < row.length; ++i) {
            if (at(i) < 0x80 || at(i) > 0xBF) return 0;
        }
        return row.length;
    }
    return 0;
}

inline bool wellFormed(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = wellFormedLength(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

}  // namespace zins::fuzz
