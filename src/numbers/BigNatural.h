// BigNatural: an unbounded natural number, just enough for exact conversions
// between decimal and binary: products with powers of five, shifts, long
// division and the top bits for a rounding. Limbs of 32 bits, least
// significant first; no limb is zero at the top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zins {

class BigNatural {
public:
    BigNatural() = default;
    explicit BigNatural(std::uint64_t value);

    bool isZero() const { return limbs_.empty(); }
    int bitLength() const;

    void multiplyByPowerOfFive(int power);
    void shiftLeft(int bits);
    void shiftRightByOne();
    void setLowestBit();
    // this -= other, for other <= this.
    void subtract(const BigNatural& other);
    friend int compare(const BigNatural& a, const BigNatural& b);

    // The 128 bits from the leading one down, as high and low words; any
    // non-zero bit below them is folded into the lowest bit of low.
    void topBits(std::uint64_t& high, std::uint64_t& low) const;

    // The decimal digits, most significant first; "0" for zero.
    std::string decimalDigits() const;

private:
    bool bit(int index) const;
    void trim();

    std::vector<std::uint32_t> limbs_;
};

}  // namespace zins
