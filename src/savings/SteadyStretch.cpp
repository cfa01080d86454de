#include "savings/SteadyStretch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "savings/SavingsMonth.h"
#include "screen/numbers/FigureBits.h"

namespace zins {

SteadyStretch steadyStretch(const SavingsCase& savings, std::uint64_t limit) {
    const float c0 = savings.capital;
    const auto bits = bitsOfFigure(c0);
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    if (biased == 0 || biased == 0xFF) return {};  // zero, subnormal, infinite or NaN
    const int exponent = biased - 127;
    SteadyStretch stretch;
    stretch.unit = wide(std::ldexp(1.0f, exponent - 23));  // exact: 2^-149 to 2^104
    stretch.negative = (bits >> 31) != 0;
    stretch.size = static_cast<std::int64_t>((bits & 0x7FFFFF) | 0x800000);

    const Wide factor = monthlyFactor(savings);
    const Wide deposit = wide(savings.deposit);
    if (!isFinite(factor) || !isFinite(deposit)) return {};
    // The sign after the first pass tells whether it turns every pass (the
    // sum d + c keeps the capital's sign, F is below 0) or stays; each end
    // checked below shows the same.
    const Wide first = unstoredPass(savings, c0);
    if (!(first != 0)) return {};
    stretch.turning = signBit(first) != stretch.negative;
    // The move of pass k + 1, which starts from a capital of this size; NaN
    // where its sign is not the one the stretch would give it.
    const auto moveOf = [&](std::int64_t k, std::int64_t size) {
        const float capital = stretch.capitalOf(k, size);
        const Wide product = unstoredPass(savings, capital);
        if (signBit(product) != std::signbit(stretch.capitalOf(k + 1, 1))) return wideNaN();
        return (magnitude(product) - magnitude(wide(capital))) / stretch.unit;
    };
    // The two roundings of Wide, each within 2^-64 of its result, with room.
    const Wide error =
        magnitude(factor) * (magnitude(deposit) + wide(std::ldexp(1.0f, exponent)) * 2) * wide(0x1p-61f) / stretch.unit;
    const auto nearestMove = [](Wide q) -> std::optional<std::int64_t> {
        if (!(magnitude(q) < Wide(1 << 22))) return std::nullopt;
        return static_cast<std::int64_t>(std::nearbyint(static_cast<float>(q)));
    };
    const auto even = nearestMove(moveOf(0, stretch.size));
    if (!even) return {};
    stretch.evenMove = *even;
    const auto odd = stretch.turning ? nearestMove(moveOf(1, stretch.sizeAfter(1))) : even;
    if (!odd) return {};
    stretch.oddMove = *odd;
    // Sizes that move on from one pair of passes to the next.
    if (stretch.evenMove + stretch.oddMove == 0) return {};
    const auto steadyAt = [&](std::int64_t k) {
        const std::int64_t s = k % 2 == 0 ? stretch.evenMove : stretch.oddMove;
        const Wide q = moveOf(k, stretch.sizeAfter(k));
        return q > Wide(s) - wide(0.5f) + 4 * error + wide(0x1p-30f) &&
               q < Wide(s) + wide(0.5f) - 4 * error - wide(0x1p-30f);
    };
    // Every size of the stretch, and |x| of its last pass, inside the binade;
    // its first and last passes of each sign steady.
    constexpr std::int64_t kLeast = (std::int64_t{1} << 23) + 1;
    constexpr std::int64_t kMost = (std::int64_t{1} << 24) - 2;
    const auto inBinade = [&](std::int64_t k) {
        const std::int64_t size = stretch.sizeAfter(k);
        return size >= kLeast && size <= kMost;
    };
    // The sizes of each sign move one way, so the ends bound them all.
    const auto steadyFor = [&](std::int64_t passes) {
        if (!inBinade(1) || !inBinade(2) || !inBinade(passes) || !inBinade(passes - 1)) return false;
        if (!steadyAt(passes - 1)) return false;
        return passes < 2 || steadyAt(passes - 2);
    };
    if (!steadyAt(0) || (stretch.turning && !steadyAt(1))) return {};
    const std::int64_t fastest = std::max(std::abs(stretch.evenMove), std::abs(stretch.oddMove));
    std::int64_t most = (std::int64_t{1} << 24) / fastest + 2;
    if (limit < static_cast<std::uint64_t>(most)) most = static_cast<std::int64_t>(limit);
    if (most < 2 || !steadyFor(2)) return {};
    // The longest stretch found by halving; any stretch whose ends are
    // steady is exact, whether or not it is the longest.
    std::int64_t good = 2;
    std::int64_t bad = most + 1;
    while (bad - good > 1) {
        const std::int64_t mid = good + (bad - good) / 2;
        (steadyFor(mid) ? good : bad) = mid;
    }
    stretch.passes = good;
    return stretch;
}

}  // namespace zins
