/*
 * Does the exact integer arithmetic behind decimal conversion on a vector of 32-bit limbs, in
 * place and with 64-bit intermediates. A number is built from one word, scaled by powers of five
 * or by shifts, then read out as text or as its top 128 bits; exactDecimalDigitsOf takes the text
 * path. Zero is the empty vector, and bitLength and compare rely on the top limb being non-zero,
 * so an operation that can clear it ends with trim.
 */
#include "numbers/BigNatural.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace zins {

BigNatural::BigNatural(std::uint64_t value) {
    while (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= 32;
    }
}

int BigNatural::bitLength() const {
    if (limbs_.empty()) return 0;
    // The limbs 0, 1 (2^32) give 32 + (32 - 31) = 33.
    return static_cast<int>(limbs_.size() - 1) * 32 + (32 - std::countl_zero(limbs_.back()));
}

bool BigNatural::bit(int index) const {
    const auto limb = static_cast<std::size_t>(index / 32);
    // The range tests come first, so a negative index or one past the top reads as 0 and never
    // reaches the shift.
    return index >= 0 && limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1) != 0;
}

void BigNatural::trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

void BigNatural::multiplyByPowerOfFive(int power) {
    // Thirteen fives at a time: 5^13 is the largest power of five below 2^32.
    while (power > 0) {
        const int step = std::min(power, 13);
        std::uint32_t factor = 1;
        for (int i = 0; i < step; ++i) factor *= 5;
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            // Cannot overflow: limb and carry are below 2^32 and factor is at most 5^13, so the
            // sum stays below 2^64.
            const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
        power -= step;
    }
}

void BigNatural::shiftLeft(int bits) {
    if (limbs_.empty() || bits <= 0) return;
    const auto whole = static_cast<std::size_t>(bits / 32);
    const int part = bits % 32;
    // A shift by whole limbs skips this, as limb >> 32 would be undefined.
    if (part != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint32_t next = limb >> (32 - part);
            limb = (limb << part) | carry;
            carry = next;
        }
        if (carry != 0) limbs_.push_back(carry);
    }
    // Zero limbs go in at the low end, each worth 32 bits: a shift by 70 inserts two after moving
    // the bits by 6.
    limbs_.insert(limbs_.begin(), whole, 0);
}

void BigNatural::shiftRightByOne() {
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint32_t next = i + 1 < limbs_.size() ? limbs_[i + 1] : 0;
        // Going upwards, limb i + 1 is still unshifted when its lowest bit is taken.
        limbs_[i] = (limbs_[i] >> 1) | (next << 31);
    }
    trim();
}

void BigNatural::setLowestBit() {
    if (limbs_.empty()) {
        limbs_.push_back(1);
    } else {
        limbs_[0] |= 1;
    }
}

void BigNatural::subtract(const BigNatural& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::int64_t difference = static_cast<std::int64_t>(limbs_[i]) - borrow -
                                  (i < other.limbs_.size() ? static_cast<std::int64_t>(other.limbs_[i]) : 0);
        borrow = difference < 0 ? 1 : 0;
        // Borrows 2^32 from the next limb; the difference is at least -2^32, so one borrow is
        // enough.
        if (difference < 0) difference += std::int64_t{1} << 32;
        limbs_[i] = static_cast<std::uint32_t>(difference);
    }
    trim();
}

int compare(const BigNatural& a, const BigNatural& b) {
    // More limbs means a larger number only because neither top limb is zero.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
}

void BigNatural::topBits(std::uint64_t& high, std::uint64_t& low) const {
    high = 0;
    low = 0;
    const int top = bitLength() - 1;
    for (int i = 0; i < 128; ++i) {
        // Below bit 0 this gives zeros, so short numbers are left-aligned: 5 yields high =
        // 0xA000000000000000, low = 0.
        const bool set = bit(top - i);
        if (i < 64) {
            high = (high << 1) | (set ? 1 : 0);
        } else {
            low = (low << 1) | (set ? 1 : 0);
        }
    }
    // Any bit below the 128 taken.
    const int below = top - 127;
    bool sticky = false;
    for (int i = 0; i < below && !sticky; ++i) sticky = bit(i);
    if (sticky) low |= 1;
}

std::string BigNatural::decimalDigits() const {
    if (limbs_.empty()) return "0";
    // Nine digits at a time: the remainders of repeated division by 10^9.
    std::vector<std::uint32_t> rest = limbs_;
    std::vector<std::uint32_t> chunks;
    while (!rest.empty()) {
        std::uint64_t remainder = 0;
        for (std::size_t i = rest.size(); i-- > 0;) {
            const std::uint64_t current = (remainder << 32) | rest[i];
            // The quotient fits a limb because the remainder carried in is below 10^9.
            rest[i] = static_cast<std::uint32_t>(current / 1000000000u);
            remainder = current % 1000000000u;
        }
        while (!rest.empty() && rest.back() == 0) rest.pop_back();
        chunks.push_back(static_cast<std::uint32_t>(remainder));
    }
    // The last chunk is the leading one and non-zero, so it goes unpadded; the others need their
    // zeros: 5000000007 gives chunks 7 and 5, joined as "5" and "000000007".
    std::string text = std::to_string(chunks.back());
    for (std::size_t i = chunks.size() - 1; i-- > 0;) {
        const std::string chunk = std::to_string(chunks[i]);
        text.append(9 - chunk.size(), '0');
        text += chunk;
    }
    return text;
}

}  // namespace zins
