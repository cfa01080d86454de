// FigureBits: a stored figure's 32 bits and back, for code that reads or
// builds a float's sign, exponent and significand fields directly.
// (std::bit_cast is missing from some C++ libraries the program builds with.)
#pragma once

#include <cstdint>
#include <cstring>

namespace zins {

inline std::uint32_t bitsOfFigure(float value) noexcept {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float figureOfBits(std::uint32_t bits) noexcept {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace zins
