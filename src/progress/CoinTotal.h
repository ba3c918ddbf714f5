#pragma once
// Arithmetic on the player's coin total. The total lives in the preferences file, which a player
// can edit by hand, so a credit must hold up against any stored int.
#include <algorithm>
#include <climits>
#include <cstdint>

namespace gr {

/// `total` plus `amount` (either may be negative), kept within 0..INT_MAX: a credit on a total near
/// the top stops there instead of wrapping negative, and a negative stored total comes back to 0.
inline int addCoins(int total, int amount) {
    const std::int64_t sum = static_cast<std::int64_t>(total) + amount;
    return static_cast<int>(std::clamp<std::int64_t>(sum, 0, INT_MAX));
}

}  // namespace gr
