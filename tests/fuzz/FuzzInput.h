// FuzzInput: the fuzz targets' common reading of their input bytes.
//
// FuzzBytes takes little-endian fields from the front of the input, zeros
// once it runs out, so that every input decodes to something. valueFrom
// decodes a number the way the program meets them: a single-precision figure,
// a double, an extended-precision result, or one of the values at the edges
// (zeros, infinities, NaN, the largest and smallest figures, rounding halves).
// The byte layout is the one make-corpus.py writes the seeds in.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

namespace zins::fuzz {

class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    bool empty() const { return at_ >= size_; }

    template <typename T>
    T bits() {
        std::array<std::uint8_t, sizeof(T)> raw{};
        for (auto& b : raw) b = byte();
        T value{};
        std::memcpy(&value, raw.data(), sizeof value);
        return value;
    }

    // Everything not taken yet.
    std::string_view rest() {
        const std::string_view text(reinterpret_cast<const char*>(data_) + at_, size_ - at_);
        at_ = size_;
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// An x87 extended value from 80 bits in their canonical form: the explicit
// leading bit of the significand set for normal numbers, clear for
// subnormals, as arithmetic always leaves it (the other encodings are
// invalid operands the program never holds).
inline long double canonicalExtended(std::uint64_t significand, std::uint16_t signAndExponent) {
    const bool subnormalOrZero = (signAndExponent & 0x7FFF) == 0;
    const std::uint64_t top = std::uint64_t{1} << 63;
    significand = subnormalOrZero ? significand & ~top : significand | top;
    std::array<std::uint8_t, sizeof(long double)> raw{};
    std::memcpy(raw.data(), &significand, 8);
    std::memcpy(raw.data() + 8, &signAndExponent, 2);
    long double value = 0;
    std::memcpy(&value, raw.data(), sizeof value);
    return value;
}

inline constexpr std::array<long double, 24> kEdgeValues = {
    0.0L,
    -0.0L,
    std::numeric_limits<long double>::infinity(),
    -std::numeric_limits<long double>::infinity(),
    std::numeric_limits<long double>::quiet_NaN(),
    -std::numeric_limits<long double>::quiet_NaN(),
    std::numeric_limits<float>::max(),
    -std::numeric_limits<float>::max(),
    std::numeric_limits<float>::denorm_min(),  // 1E-45 typed into a figure
    std::numeric_limits<float>::min(),
    std::numeric_limits<long double>::max(),
    std::numeric_limits<long double>::denorm_min(),
    0x1p127L,                                  // a number too large to be read
    0.125L,                                    // a rounding half
    2.675f,                                    // just below a rounding half
    99.999f,                                   // rounds into a wider field
    -0.004f,
    0.5L,
    999999999999999999.0L,                     // 18 nines
    1e18L,
    1e30f,
    -1e-30f,
    0.1f,
    12345678.0L,
};

// Selector byte, then the value's bytes: 0 float, 1 double, 2 extended, 3 an
// edge value.
inline long double valueFrom(FuzzBytes& in) {
    switch (in.byte() % 4) {
    case 0:
        return in.bits<float>();
    case 1:
        return in.bits<double>();
    case 2: {
        const auto significand = in.bits<std::uint64_t>();
        const auto signAndExponent = in.bits<std::uint16_t>();
        return canonicalExtended(significand, signAndExponent);
    }
    default:
        return kEdgeValues[in.byte() % kEdgeValues.size()];
    }
}

// Stops the fuzzer with the input that broke a property; libFuzzer keeps the
// input as crash-<hash> for a rerun.
inline void require(bool property, const char* what) {
    if (property) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

}  // namespace zins::fuzz
