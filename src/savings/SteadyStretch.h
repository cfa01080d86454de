// SteadyStretch: passes of the savings growth that are counted instead of
// run, where each moves the capital's size by the same units in the last
// place. The schedule (SavingsGrowth.cpp) runs the passes around them.
#pragma once

#include <cstdint>

#include "savings/SavingsCase.h"

namespace zins {

// Passes that move the capital's size by the same numbers of units in the
// last place, within one binade of floats, counted instead of run.
//
// Within a binade the sizes are the multiples m x u of one unit u. A pass
// from a capital of sign g and size m u gives the product x = F (d + g m u),
// rounded twice in Wide, and stores the multiple of u nearest to |x|. Its
// move in units, q = (|x| - m u) / u (exact: the two lie within a factor 2),
// is for each sign g the linear L(m) = (|F| |d + g m u| - m u) / u up to the
// two roundings, at most e (below), as long as d + g m u keeps its sign,
// which it does where it does at both ends. The sign either stays (F above 0,
// or a deposit that outweighs the capital) or turns every pass; then the
// passes of each sign form their own arithmetic progression of sizes. Where
// q lies farther than 2e inside (s - 1/2, s + 1/2) at the first and the last
// pass of a progression, L does at both, so it does at every pass between (L
// is linear), and there each q lies strictly inside: each of those passes
// moves the size by exactly s units. The ends are checked by running their
// passes, their signs too.
struct SteadyStretch {
    std::int64_t passes = 0;  // none: no steady stretch here
    bool turning = false;    // the sign turns every pass
    bool negative = false;   // the sign before the stretch
    std::int64_t size = 0;   // the size before the stretch, in units
    std::int64_t evenMove = 0;  // the moves of passes 1, 3, 5, ...
    std::int64_t oddMove = 0;   // and of passes 2, 4, 6, ...
    Wide unit = 0;

    // The size after pass k of the stretch (0: before it), in units.
    std::int64_t sizeAfter(std::int64_t k) const { return size + (k + 1) / 2 * evenMove + k / 2 * oddMove; }
    // The capital of this size with the sign it has after pass k.
    float capitalOf(std::int64_t k, std::int64_t units) const {
        const bool sign = turning && k % 2 == 1 ? !negative : negative;
        const auto value = static_cast<float>(Wide(units) * unit);  // exact: below 2^24 units
        return sign ? -value : value;
    }
    // The capital after pass k.
    float capitalAfter(std::int64_t k) const { return capitalOf(k, sizeAfter(k)); }
};

// Passes that move the capitals after odd passes by the same units in the
// last place from one pair of passes to the next, within one binade and
// sign, and those after even passes likewise within another binade (or the
// same) and sign: a capital swinging about its fixed point, whose two sides
// may lie in different binades, or keep the sign while the size goes up and
// down.
//
// Each pass from a capital c of one side gives F (d + c), rounded twice in
// Wide, and stores the multiple of the other side's unit nearest to it. With
// the capitals of a side an arithmetic progression, that product in the
// other side's units less the size claimed for it is linear in the pass's
// index; where it lies farther than 2e (the roundings, below) inside
// (-1/2, 1/2) at the first and the last pass from each side, it does at
// every pass between, so each of those passes stores exactly the size
// claimed, in its binade and with its sign. The ends are checked by running
// their passes.
struct PairedStretch {
    // The capitals of one side: the size after j pairs of passes, in units.
    struct Side {
        bool negative = false;
        std::int64_t size = 0;
        std::int64_t move = 0;  // units a pair of passes
        Wide unit = 0;

        float capitalAt(std::int64_t j) const {
            const auto value = static_cast<float>(Wide(size + j * move) * unit);  // exact: below 2^24 units
            return negative ? -value : value;
        }
    };
    std::int64_t passes = 0;  // none: no such stretch here
    Side even;  // the capital before the stretch and after its passes 2, 4, 6, ...
    Side odd;   // the capital after its passes 1, 3, 5, ...

    // The capital after pass k (0: before the stretch).
    float capitalAfter(std::int64_t k) const { return k % 2 == 0 ? even.capitalAt(k / 2) : odd.capitalAt(k / 2); }
};

// The last pass from good below bad for which holds(k) is true, by halving:
// holds is true at good and, from some pass on, false up to bad.
template <class Holds>
std::int64_t lastPassWhere(std::int64_t good, std::int64_t bad, Holds holds) {
    while (bad - good > 1) {
        const std::int64_t mid = good + (bad - good) / 2;
        (holds(mid) ? good : bad) = mid;
    }
    return good;
}

// The longest steady stretch from the capital of the record, of at most
// limit passes; none (passes 0) where there is no steady stretch here.
SteadyStretch steadyStretch(const SavingsCase& savings, std::uint64_t limit);

// The longest paired stretch from the capital of the record, of at most
// limit passes; none where there is none of at least a few passes.
PairedStretch pairedStretch(const SavingsCase& savings, std::uint64_t limit);

}  // namespace zins
