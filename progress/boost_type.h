#pragma once
#include <cstdint>
#include <string_view>

namespace progress {

// The boosts a player can own; each one's count is stored under the member's own name.
enum class BoostType : int32_t { FiveBallsBoost = 0, ColorBallBoost = 1, FireBallBoost = 2 };

constexpr std::string_view boostKey(BoostType t) {
    switch (t) {
    case BoostType::FiveBallsBoost:
        return "FiveBallsBoost";
    case BoostType::ColorBallBoost:
        return "ColorBallBoost";
    case BoostType::FireBallBoost:
        return "FireBallBoost";
    }
    return {};
}

} // namespace progress
