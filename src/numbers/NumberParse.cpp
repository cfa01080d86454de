#include "numbers/NumberParse.h"

#include "numbers/BigNatural.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace zins {

namespace {

constexpr int kSignificantDigitLimit = 18;
constexpr int kExponentLimit = 9999;
constexpr long long kOverflowExponent = 4933;
// Place and bit counters stop here: any number this long is far past the
// limits above, so the exact count no longer matters, and the counters can
// never overflow however long the text is.
constexpr long long kCountLimit = 1'000'000;

// 2^127, the value given for a number too large to be read.
Wide tooLargeValue() {
    return wideOfFields({false, static_cast<std::uint16_t>(WideFields::kExponentBias + 127), std::uint64_t{1} << 63});
}

// Reads the text from its front, one byte at a time; -1 past the end.
struct Reader {
    std::string_view text;
    std::size_t pos = 0;

    int peek() const {
        return pos < text.size() ? static_cast<unsigned char>(text[pos]) : -1;
    }
    void skip() { ++pos; }
};

bool isDecimalDigit(int c) { return c >= '0' && c <= '9'; }

// The value of c as a digit of the given base, -1 if it is none.
int digitOf(int c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    }
    return value < base ? value : -1;
}

void saturatingIncrement(long long& count) {
    if (count < kCountLimit) ++count;
}

// A whole number in base 2, 8 or 16 (bitsPerDigit 1, 3 or 4). The first 64
// significant bits are kept exactly; the bit after them and whether any later
// bit is set decide the one rounding to the 64-bit significand.
Wide readWholeNumber(Reader& reader, int bitsPerDigit) {
    const int base = 1 << bitsPerDigit;
    std::uint64_t top = 0;
    int topBits = 0;
    bool roundBit = false;
    bool stickyBit = false;
    long long droppedBits = 0;

    for (int digit = digitOf(reader.peek(), base); digit >= 0;
         digit = digitOf(reader.peek(), base)) {
        reader.skip();
        for (int shift = bitsPerDigit - 1; shift >= 0; --shift) {
            const bool bit = ((digit >> shift) & 1) != 0;
            if (topBits == 0 && !bit) continue;  // leading zero
            if (topBits < 64) {
                top = (top << 1) | (bit ? 1u : 0u);
                ++topBits;
            } else {
                if (droppedBits == 0) {
                    roundBit = bit;
                } else {
                    stickyBit = stickyBit || bit;
                }
                saturatingIncrement(droppedBits);
            }
        }
    }

    if (roundBit && (stickyBit || (top & 1u) != 0)) {
        ++top;
        if (top == 0) {  // carried out of 64 bits: 2^64 = 2^63 * 2
            top = std::uint64_t{1} << 63;
            saturatingIncrement(droppedBits);
        }
    }
    // droppedBits is at most kCountLimit, so it fits an int; a value past the
    // range becomes infinity.
    if (top == 0) return 0;
    const int shift = std::countl_zero(top);
    return roundToWide(false, 63 - shift + static_cast<int>(droppedBits), top << shift, 0);
}

// digits x 10^scale rounded once to the nearest Wide: exact big-integer
// arithmetic, then one rounding of the leading bits with everything below
// them as the sticky bit. For scale < 0 the quotient digits x 2^k / 10^-scale
// is taken with 128 or 129 bits by long division, and the remainder joins
// the sticky bit.
Wide scaledDecimal(std::uint64_t digits, long long scale) {
    BigNatural value(digits);
    std::uint64_t high = 0, low = 0;
    if (scale >= 0) {
        value.multiplyByPowerOfFive(static_cast<int>(scale));
        value.topBits(high, low);
        return roundToWide(false, value.bitLength() - 1 + static_cast<int>(scale), high, low);
    }
    const int tenths = static_cast<int>(-scale);
    BigNatural divisor(1);
    divisor.multiplyByPowerOfFive(tenths);
    const int k = divisor.bitLength() - value.bitLength() + 128;
    value.shiftLeft(k);
    // Restoring division, one quotient bit at a time from bit 128 down.
    divisor.shiftLeft(128);
    BigNatural quotient;
    for (int bit = 128; bit >= 0; --bit) {
        const bool set = compare(value, divisor) >= 0;
        if (set) value.subtract(divisor);
        quotient.shiftLeft(1);
        if (set) quotient.setLowestBit();
        divisor.shiftRightByOne();
    }
    quotient.topBits(high, low);
    if (!value.isZero()) low |= 1;
    return roundToWide(false, quotient.bitLength() - 1 - k - tenths, high, low);
}

// The value of a decimal number; positioned after the sign.
Wide readDecimalNumber(Reader& reader) {
    char digits[kSignificantDigitLimit];
    int digitCount = 0;
    bool anyDigit = false;
    bool significant = false;
    long long integerPlaces = 0;  // places before the point, from the first significant digit
    long long zerosAfterPoint = 0;  // zeros after the point before the first significant digit

    for (int c = reader.peek(); isDecimalDigit(c); c = reader.peek()) {
        reader.skip();
        anyDigit = true;
        if (c == '0' && !significant) continue;
        significant = true;
        if (digitCount < kSignificantDigitLimit) digits[digitCount++] = static_cast<char>(c);
        saturatingIncrement(integerPlaces);
    }
    if (reader.peek() == '.') {
        reader.skip();
        for (int c = reader.peek(); isDecimalDigit(c); c = reader.peek()) {
            reader.skip();
            anyDigit = true;
            if (c == '0' && !significant) {
                saturatingIncrement(zerosAfterPoint);
                continue;
            }
            significant = true;
            if (digitCount < kSignificantDigitLimit) digits[digitCount++] = static_cast<char>(c);
        }
    }
    if (!anyDigit) return 0;

    int exponent = 0;
    const int marker = reader.peek();
    if (marker == 'E' || marker == 'e' || marker == 'D' || marker == 'd') {
        reader.skip();
        bool negativeExponent = false;
        if (reader.peek() == '+' || reader.peek() == '-') {
            negativeExponent = reader.peek() == '-';
            reader.skip();
        }
        for (int c = reader.peek(); isDecimalDigit(c); c = reader.peek()) {
            reader.skip();
            exponent = exponent * 10 + (c - '0');
            if (exponent > kExponentLimit) exponent = kExponentLimit;
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (!significant) return 0;

    const long long decimalExponent =
        (integerPlaces > 0 ? integerPlaces - 1 : -(zerosAfterPoint + 1)) + exponent;
    if (decimalExponent >= kOverflowExponent) return tooLargeValue();
    if (decimalExponent <= -kOverflowExponent) return 0;

    std::uint64_t whole = 0;
    for (int i = 0; i < digitCount; ++i) whole = whole * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    // The exponent lies within +-(4933 + 17).
    return scaledDecimal(whole, decimalExponent - (digitCount - 1));
}

}  // namespace

Wide textToNumber(std::string_view text) {
    Reader reader{text};
    while (reader.peek() == ' ' || reader.peek() == '\t' || reader.peek() == '\n') reader.skip();

    bool negative = false;
    if (reader.peek() == '+' || reader.peek() == '-') {
        negative = reader.peek() == '-';
        reader.skip();
    }

    Wide value = 0;
    if (reader.peek() == '&') {
        reader.skip();
        switch (reader.peek()) {
        case 'H': case 'h':
            reader.skip();
            value = readWholeNumber(reader, 4);
            break;
        case 'O': case 'o': case 'Q': case 'q':
            reader.skip();
            value = readWholeNumber(reader, 3);
            break;
        case 'B': case 'b':
            reader.skip();
            value = readWholeNumber(reader, 1);
            break;
        default:
            value = readWholeNumber(reader, 3);  // "&17": octal without a letter
            break;
        }
    } else {
        value = readDecimalNumber(reader);
    }

    if (value == 0) return 0;  // never -0
    return negative ? -value : value;
}

}  // namespace zins
