#include "savings/SavingsGrowth.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "screen/Console.h"
#include "screen/NumberFormat.h"
#include "screen/NumberPrint.h"

namespace zins {
namespace {

// Every finite float's whole part fits in 128 bits (FLT_MAX < 2^128), so the
// passes of any period are counted exactly.
#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 PassCount;

PassCount passCountOf(float whole) { return static_cast<PassCount>(whole); }
#else
// Two 64-bit words where the compiler has no 128-bit integer: just what the
// passes need (count down, test, keep the parity).
struct PassCount {
    std::uint64_t high = 0, low = 0;

    PassCount() = default;
    PassCount(int value) : low(static_cast<std::uint64_t>(value)) {}
    bool operator>(int) const { return (high | low) != 0; }
    PassCount& operator--() {
        if (low-- == 0) --high;
        return *this;
    }
    PassCount& operator%=(int) {
        high = 0;
        low &= 1;
        return *this;
    }
};

// A whole float from 1 up: its 24-bit significand shifted into place.
PassCount passCountOf(float whole) {
    int exponent = 0;
    const float fraction = std::frexp(whole, &exponent);  // whole = fraction x 2^exponent
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
    const int shift = exponent - 24;
    PassCount count;
    if (shift <= 0) {
        count.low = significand >> -shift;
    } else if (shift < 64) {
        count.low = significand << shift;
        count.high = significand >> (64 - shift);
    } else {
        count.high = significand << (shift - 64);
    }
    return count;
}
#endif

constexpr int kHeadingRow = 15;
constexpr int kRunningRow = 16;
constexpr int kRunningColumn = 10;

// The growth factor of one month, never rounded to a float.
Wide monthlyFactor(const SavingsCase& savings) { return wide(savings.ratePercent) / 100 / 12 + 1; }

// The month steps from the start month to the end month, through the two
// stored intermediates.
float periodMonths(const SavingsCase& savings) {
    const auto monthsLeftInStartYear = static_cast<float>(12 - wide(savings.startMonth));
    const auto monthsOfYearsBetween = static_cast<float>(12 * (wide(savings.endYear) - wide(savings.startYear) - 1));
    return static_cast<float>(wide(monthsOfYearsBetween) + wide(monthsLeftInStartYear) + wide(savings.endMonth));
}

struct Passes {
    bool endless = false;  // an infinite period
    PassCount count = 0;
};

Passes passesOf(float totalMonths) {
    if (!(totalMonths >= 1)) return {};  // also NaN
    if (std::isinf(totalMonths)) return {true, 0};
    return {false, passCountOf(std::trunc(totalMonths))};
}

// One month: the deposit is added in full precision, then the whole balance
// earns the month's interest; only the product is stored.
void growOneMonth(SavingsCase& savings) {
    savings.capital = static_cast<float>(monthlyFactor(savings) * (wide(savings.deposit) + wide(savings.capital)));
}

void printRunningLine(Wide wholeCapital, float totalMonths) {
    moveCursor(kRunningRow, kRunningColumn);
    printPreciseNumber(wholeCapital);
    nextPrintZone();
    printNumber(totalMonths);
    endLine();
}

std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);  // std::bit_cast is missing from some C++ libraries
    return bits;
}

// A pass depends on nothing but the capital it starts from. Once a pass
// gives the capital of the pass before, every later pass gives it again and
// writes the same line: the rest are left out. Once it gives the capital of
// two passes back (a negative factor can make it alternate), the line has
// shown both values of the cycle in turn, and every further pair of passes
// shows them again in the same order and ends on the same capital: whole
// pairs are left out and an odd pass left over is run. An endless period
// ends at the same points.
//
// The line is written again only when its whole-number capital differs from
// the one it shows: the same text in the same place would change no cell.
void runPasses(SavingsCase& savings, Passes passes) {
    std::uint32_t oneBack = bitsOf(savings.capital);
    std::uint32_t twoBack = 0;
    bool twoBackKnown = false;
    bool lineWritten = false;
    Wide shownCapital = 0;
    while (passes.endless || passes.count > 0) {
        growOneMonth(savings);
        const Wide wholeCapital = truncateNumber(static_cast<Wide>(savings.capital));
        if (!lineWritten || wholeCapital != shownCapital) {
            printRunningLine(wholeCapital, savings.totalMonths);
            lineWritten = true;
            shownCapital = wholeCapital;
        }
        keepDisplayAlive();
        if (!passes.endless) --passes.count;
        const std::uint32_t now = bitsOf(savings.capital);
        if (now == oneBack) return;
        if (twoBackKnown && now == twoBack) {
            if (passes.endless) return;
            passes.count %= 2;
        }
        twoBack = oneBack;
        twoBackKnown = true;
        oneBack = now;
    }
}

}  // namespace

void growSavings(SavingsCase& savings) {
    savings.totalMonths = periodMonths(savings);
    savings.capital = static_cast<float>(monthlyFactor(savings) * wide(savings.initialCapital));
    moveCursor(kHeadingRow, 6);
    printText("Kapital in EUR   nach  Monaten Gesamtlaufzeit");
    endLine();
    runPasses(savings, passesOf(savings.totalMonths));
}

}  // namespace zins
