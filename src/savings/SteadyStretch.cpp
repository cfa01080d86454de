#include "savings/SteadyStretch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "savings/SavingsMonth.h"
#include "screen/numbers/FigureBits.h"

namespace zins {

namespace {

// The stretch's first capital taken apart: the unit in the last place of its
// binade, its sign and its size in units. Nothing for zero, a subnormal,
// infinity or NaN.
std::optional<SteadyStretch> stretchFrom(float capital, int& exponent) {
    const auto bits = bitsOfFigure(capital);
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    if (biased == 0 || biased == 0xFF) return std::nullopt;
    exponent = biased - 127;
    SteadyStretch stretch;
    stretch.unit = wide(std::ldexp(1.0f, exponent - 23));  // exact: 2^-149 to 2^104
    stretch.negative = (bits >> 31) != 0;
    stretch.size = static_cast<std::int64_t>((bits & 0x7FFFFF) | 0x800000);
    return stretch;
}

// The checks of a stretch's passes, each run as the schedule would run it.
class StretchCheck {
public:
    StretchCheck(const SavingsCase& savings, const SteadyStretch& stretch, int exponent)
        : savings_(savings), stretch_(stretch) {
        // The two roundings of Wide, each within 2^-64 of its result, with room.
        const Wide factor = monthlyFactor(savings);
        error_ = magnitude(factor) * (magnitude(wide(savings.deposit)) + wide(std::ldexp(1.0f, exponent)) * 2) *
                 wide(0x1p-61f) / stretch.unit;
    }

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
    bool inBinade(std::int64_t k) const {
        constexpr std::int64_t kLeast = (std::int64_t{1} << 23) + 1;
        constexpr std::int64_t kMost = (std::int64_t{1} << 24) - 2;
        const std::int64_t size = stretch_.sizeAfter(k);
        return size >= kLeast && size <= kMost;
    }

    const SavingsCase& savings_;
    const SteadyStretch& stretch_;
    Wide error_ = 0;
};

}  // namespace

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
