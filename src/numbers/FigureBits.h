// FigureBits: a stored figure's 32 bits and back, for code that reads or
// builds a float's sign, exponent and significand fields directly, and the
// floats next to a magnitude from them.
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

// The floats next to a magnitude (not NaN), from its bits: the next one up
// (the infinity after the largest) and down (0 stays 0). What
// std::nextafter gives, without its call: the held rows' lengths ask for
// them by the million.
inline float nextMagnitudeUp(float magnitude) noexcept { return figureOfBits(bitsOfFigure(magnitude) + 1); }
inline float nextMagnitudeDown(float magnitude) noexcept {
    return magnitude == 0 ? magnitude : figureOfBits(bitsOfFigure(magnitude) - 1);
}

}  // namespace zins
