#include "screen/NumberParse.h"

#include "screen/device/ProgramEnd.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

namespace zins {

namespace {

constexpr int significantDigitLimit = 18;
constexpr int exponentLimit = 9999;
constexpr long long overflowExponent = 4933;
// Place and bit counters stop here: any number this long is far past the
// limits above, so the exact count no longer matters, and the counters can
// never overflow however long the text is.
constexpr long long countLimit = 1'000'000;

// 2^127, the value given for a number too large to be read.
constexpr long double tooLargeValue = 0x1p127L;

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
    if (count < countLimit) ++count;
}

// A whole number in base 2, 8 or 16 (bitsPerDigit 1, 3 or 4). The first 64
// significant bits are kept exactly; the bit after them and whether any later
// bit is set decide the one rounding to the 64-bit significand.
long double readWholeNumber(Reader& reader, int bitsPerDigit) {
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
    // droppedBits is at most countLimit, so it fits an int; ldexp gives
    // infinity for a value past the long double range.
    return std::ldexp(static_cast<long double>(top), static_cast<int>(droppedBits));
}

// The "C" locale for strtold_l, so that "." is the decimal point whatever
// locale the process runs in.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (locale == locale_t{}) failProgram("textToNumber: no C locale");
    return locale;
}

// The value of a decimal number; positioned after the sign.
long double readDecimalNumber(Reader& reader) {
    char digits[significantDigitLimit];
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
        if (digitCount < significantDigitLimit) digits[digitCount++] = static_cast<char>(c);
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
            if (digitCount < significantDigitLimit) digits[digitCount++] = static_cast<char>(c);
        }
    }
    if (!anyDigit) return 0.0L;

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
            if (exponent > exponentLimit) exponent = exponentLimit;
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (!significant) return 0.0L;

    const long long decimalExponent =
        (integerPlaces > 0 ? integerPlaces - 1 : -(zerosAfterPoint + 1)) + exponent;
    if (decimalExponent >= overflowExponent) return tooLargeValue;
    if (decimalExponent <= -overflowExponent) return 0.0L;

    // The digits as a whole number times a power of ten: "ddd...e-nnnn".
    // The exponent lies within +-(4933 + 17), so the text fits easily.
    char canonical[significantDigitLimit + 16];
    char* end = canonical;
    for (int i = 0; i < digitCount; ++i) *end++ = digits[i];
    *end++ = 'e';
    const long long scale = decimalExponent - (digitCount - 1);
    end = std::to_chars(end, canonical + sizeof canonical - 1, scale).ptr;
    *end = '\0';
    // strtold rounds correctly to nearest; on overflow it gives infinity.
    return strtold_l(canonical, nullptr, cLocale());
}

}  // namespace

long double textToNumber(std::string_view text) {
    Reader reader{text};
    while (reader.peek() == ' ' || reader.peek() == '\t' || reader.peek() == '\n') reader.skip();

    bool negative = false;
    if (reader.peek() == '+' || reader.peek() == '-') {
        negative = reader.peek() == '-';
        reader.skip();
    }

    long double value = 0.0L;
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

    if (value == 0.0L) return 0.0L;  // never -0
    return negative ? -value : value;
}

}  // namespace zins
