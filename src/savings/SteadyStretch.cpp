#include "savings/SteadyStretch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "numbers/FigureBits.h"
#include "savings/SavingsMonth.h"

namespace zins {

namespace {

// A capital taken apart: the unit in the last place of its binade, its sign
// and its size in units; the start of a paired stretch's side. Nothing for
// zero, a subnormal, infinity or NaN.
std::optional<PairedStretch::Side> sideOf(float capital, int& exponent) {
    const auto bits = bitsOfFigure(capital);
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    if (biased == 0 || biased == 0xFF) return std::nullopt;
    exponent = biased - 127;
    PairedStretch::Side side;
    side.unit = wide(std::ldexp(1.0f, exponent - 23));  // exact: 2^-149 to 2^104
    side.negative = (bits >> 31) != 0;
    side.size = static_cast<std::int64_t>((bits & 0x7FFFFF) | 0x800000);
    return side;
}

// The stretch's first capital taken apart the same way.
std::optional<SteadyStretch> stretchFrom(float capital, int& exponent) {
    const std::optional<PairedStretch::Side> side = sideOf(capital, exponent);
    if (!side) return std::nullopt;
    SteadyStretch stretch;
    stretch.unit = side->unit;
    stretch.negative = side->negative;
    stretch.size = side->size;
    return stretch;
}

// A size inside its binade, one unit clear of each edge.
bool sizeInBinade(std::int64_t size) {
    constexpr std::int64_t kLeast = (std::int64_t{1} << 23) + 1;
    constexpr std::int64_t kMost = (std::int64_t{1} << 24) - 2;
    return size >= kLeast && size <= kMost;
}

// The two roundings of Wide in a pass from a capital below 2^(exponent + 1),
// each within 2^-64 of its result, with room; in units of unit.
Wide roundingError(const SavingsCase& savings, int exponent, Wide unit) {
    return magnitude(monthlyFactor(savings)) *
           (magnitude(wide(savings.deposit)) + wide(std::ldexp(1.0f, exponent)) * 2) * wide(0x1p-61f) / unit;
}

// The checks of a stretch's passes, each run as the schedule would run it.
class StretchCheck {
public:
    StretchCheck(const SavingsCase& savings, const SteadyStretch& stretch, int exponent)
        : savings_(savings), stretch_(stretch), error_(roundingError(savings, exponent, stretch.unit)) {}

    // The move of pass k + 1, which starts from a capital of this size; NaN
    // where its sign is not the one the stretch would give it.
    Wide moveOf(std::int64_t k, std::int64_t size) const {
        const float capital = stretch_.capitalOf(k, size);
        const Wide product = unstoredPass(savings_, capital);
        if (signBit(product) != std::signbit(stretch_.capitalOf(k + 1, 1))) return wideNaN();
        return (magnitude(product) - magnitude(wide(capital))) / stretch_.unit;
    }

    static std::optional<std::int64_t> nearestMove(Wide q) {
        if (!(magnitude(q) < Wide(1 << 22))) return std::nullopt;
        return static_cast<std::int64_t>(std::nearbyint(static_cast<float>(q)));
    }

    // Pass k + 1 moves by its whole number of units with room to spare.
    bool steadyAt(std::int64_t k) const {
        const std::int64_t s = k % 2 == 0 ? stretch_.evenMove : stretch_.oddMove;
        const Wide q = moveOf(k, stretch_.sizeAfter(k));
        return q > Wide(s) - wide(0.5f) + 4 * error_ + wide(0x1p-30f) &&
               q < Wide(s) + wide(0.5f) - 4 * error_ - wide(0x1p-30f);
    }

    // Every size of the stretch, and |x| of its last pass, inside the binade;
    // its first and last passes of each sign steady. The sizes of each sign
    // move one way, so the ends bound them all.
    bool steadyFor(std::int64_t passes) const {
        if (!inBinade(1) || !inBinade(2) || !inBinade(passes) || !inBinade(passes - 1)) return false;
        if (!steadyAt(passes - 1)) return false;
        return passes < 2 || steadyAt(passes - 2);
    }

private:
    bool inBinade(std::int64_t k) const { return sizeInBinade(stretch_.sizeAfter(k)); }

    const SavingsCase& savings_;
    const SteadyStretch& stretch_;
    Wide error_;
};

// The checks of a paired stretch's passes, each run as the schedule would.
class PairedCheck {
public:
    PairedCheck(const SavingsCase& savings, const PairedStretch& stretch, int evenExponent, int oddExponent)
        : savings_(savings),
          stretch_(stretch),
          fromEven_(roundingError(savings, evenExponent, stretch.odd.unit)),
          fromOdd_(roundingError(savings, oddExponent, stretch.even.unit)) {}

    // The pass from the even side's capital j, and the one from the odd
    // side's capital j, store the size claimed with room to spare.
    bool steadyFromEven(std::int64_t j) const {
        return within(stretch_.even.capitalAt(j), stretch_.odd, stretch_.odd.size + j * stretch_.odd.move, fromEven_);
    }
    bool steadyFromOdd(std::int64_t j) const {
        return within(stretch_.odd.capitalAt(j), stretch_.even, stretch_.even.size + (j + 1) * stretch_.even.move,
                      fromOdd_);
    }

    // Sizes inside their binades and the passes steady at the ends of each
    // side: the odd side's capitals 0 to (passes - 1) / 2, the even side's
    // 1 to passes / 2, each side's sizes moving one way.
    bool steadyFor(std::int64_t passes) const {
        const std::int64_t lastOdd = (passes - 1) / 2;
        const std::int64_t lastEven = passes / 2;
        if (!inBinade(stretch_.odd, lastOdd) || !inBinade(stretch_.even, 1) || !inBinade(stretch_.even, lastEven))
            return false;
        return steadyFromEven(lastOdd) && steadyFromOdd(lastEven - 1);
    }

private:
    bool within(float capital, const PairedStretch::Side& to, std::int64_t size, Wide error) const {
        const Wide product = unstoredPass(savings_, capital);
        const Wide units = product / (to.negative ? -to.unit : to.unit);  // exact: a power of two
        const Wide off = units - Wide(size);
        const Wide room = wide(0.5f) - 4 * error - wide(0x1p-30f);
        return off > -room && off < room;
    }

    static bool inBinade(const PairedStretch::Side& side, std::int64_t j) {
        return sizeInBinade(side.size + j * side.move);
    }

    const SavingsCase& savings_;
    const PairedStretch& stretch_;
    Wide fromEven_;  // the roundings of a pass from the even side, in the odd side's units
    Wide fromOdd_;   // and from the odd side, in the even side's units
};

}  // namespace

PairedStretch pairedStretch(const SavingsCase& savings, std::uint64_t limit) {
    // Fewer passes are not worth the checks; the schedule runs them.
    constexpr std::int64_t kFewest = 8;
    if (limit < static_cast<std::uint64_t>(kFewest) || !isFinite(monthlyFactor(savings)) ||
        !isFinite(wide(savings.deposit)))
        return {};
    // The first three passes, run: the sides' units, signs and moves.
    const float c1 = static_cast<float>(unstoredPass(savings, savings.capital));
    const float c2 = static_cast<float>(unstoredPass(savings, c1));
    const float c3 = static_cast<float>(unstoredPass(savings, c2));
    int evenExponent = 0;
    int oddExponent = 0;
    int exponent = 0;
    const auto even = sideOf(savings.capital, evenExponent);
    const auto odd = sideOf(c1, oddExponent);
    const auto evenNext = sideOf(c2, exponent);
    const auto oddNext = sideOf(c3, exponent);
    if (!even || !odd || !evenNext || !oddNext) return {};
    if (evenNext->negative != even->negative || evenNext->unit != even->unit || oddNext->negative != odd->negative ||
        oddNext->unit != odd->unit)
        return {};
    PairedStretch stretch;
    stretch.even = *even;
    stretch.odd = *odd;
    stretch.even.move = evenNext->size - even->size;
    stretch.odd.move = oddNext->size - odd->size;
    // Both sides move on: a side that stays is a cycle the schedule ends.
    if (stretch.even.move == 0 || stretch.odd.move == 0) return {};
    const PairedCheck check(savings, stretch, evenExponent, oddExponent);
    if (!check.steadyFromEven(0) || !check.steadyFromOdd(0) || !check.steadyFor(kFewest)) return {};
    const std::int64_t fastest = std::max(std::abs(stretch.even.move), std::abs(stretch.odd.move));
    std::int64_t most = 2 * ((std::int64_t{1} << 23) / fastest) + 2;
    if (limit < static_cast<std::uint64_t>(most)) most = static_cast<std::int64_t>(limit);
    if (most < kFewest) return {};
    stretch.passes = lastPassWhere(kFewest, most + 1, [&](std::int64_t passes) { return check.steadyFor(passes); });
    return stretch;
}

SteadyStretch steadyStretch(const SavingsCase& savings, std::uint64_t limit) {
    int exponent = 0;
    auto start = stretchFrom(savings.capital, exponent);
    if (!start || !isFinite(monthlyFactor(savings)) || !isFinite(wide(savings.deposit))) return {};
    SteadyStretch& stretch = *start;
    // The sign after the first pass tells whether it turns every pass (the
    // sum d + c keeps the capital's sign, F is below 0) or stays; each end
    // checked shows the same.
    const Wide first = unstoredPass(savings, savings.capital);
    if (!(first != 0)) return {};
    stretch.turning = signBit(first) != stretch.negative;
    const StretchCheck check(savings, stretch, exponent);
    const auto even = StretchCheck::nearestMove(check.moveOf(0, stretch.size));
    if (!even) return {};
    stretch.evenMove = *even;
    const auto odd = stretch.turning ? StretchCheck::nearestMove(check.moveOf(1, stretch.sizeAfter(1))) : even;
    if (!odd) return {};
    stretch.oddMove = *odd;
    // Sizes that move on from one pair of passes to the next.
    if (stretch.evenMove + stretch.oddMove == 0) return {};
    if (!check.steadyAt(0) || (stretch.turning && !check.steadyAt(1))) return {};
    const std::int64_t fastest = std::max(std::abs(stretch.evenMove), std::abs(stretch.oddMove));
    std::int64_t most = (std::int64_t{1} << 24) / fastest + 2;
    if (limit < static_cast<std::uint64_t>(most)) most = static_cast<std::int64_t>(limit);
    if (most < 2 || !check.steadyFor(2)) return {};
    // The longest stretch by halving; any stretch whose ends are steady is
    // exact, whether or not it is the longest.
    stretch.passes = lastPassWhere(2, most + 1, [&](std::int64_t passes) { return check.steadyFor(passes); });
    return stretch;
}

}  // namespace zins
