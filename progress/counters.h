#pragma once
// Stored counters (gold, lives, boosts) never wrap: a sum beyond the range of a stored whole
// number stays at its limit, so a rich player's win never turns into a debt.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace progress {

constexpr int32_t saturated(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

constexpr int32_t addCounter(int32_t counter, int64_t amount) {
    return saturated(int64_t{counter} + amount);
}

} // namespace progress
