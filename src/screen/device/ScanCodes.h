// ScanCodes: the PC keyboard scan codes that keys without a character report
// (a Key with code 0). The cursor and editing keys of the separate block
// report like their numeric-keypad twins.
#pragma once

#include <cstdint>

namespace zins::scan {

inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;

// What Alt with a key of the main block reports: the letter keys A..Z by
// their position on the keyboard, the digits 1..9 and 0, minus and equals.
inline constexpr std::uint8_t kAltLetters[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A .. M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N .. Z
};
inline constexpr std::uint8_t kAltDigit1 = 120;  // Alt+1..Alt+9, Alt+0 are 120..129
inline constexpr std::uint8_t kAltMinus = 130;
inline constexpr std::uint8_t kAltEquals = 131;

}  // namespace zins::scan

namespace zins::keycode {

inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;

}  // namespace zins::keycode
