#pragma once
// Where things stand in the game scene, in world units, for the 720 × 1280 portrait screen:
// the camera shows 7.05 units above and below the centre and 3.96 to either side.
#include "engine/core/math.h"

namespace scenes::layout {

// The field builder's place inside the grid: the first cell of the top row. With the grid
// at its lowest (-2) the top row sits just under the heads-up bar.
inline constexpr engine::Vec3 kCreator{-3.515f, 7.36f, 0};
inline constexpr engine::Vec3 kTopBorder{0, 7.71f, 0};
inline constexpr float kWallX = 4.1f; // wall centres; their inner faces stand at ±3.85
inline constexpr float kWallWidth = 0.5f;
inline constexpr engine::Vec3 kCatapult{0, -5.0f, 0};
inline constexpr engine::Vec3 kSecond{-1.5f, -5.5f, 0};
inline constexpr engine::Vec3 kFirst{-2.7f, -5.6f, 0};
inline constexpr engine::Vec3 kBorderZone{0, -3.9f, 0};
// The target icon of the heads-up bar.
inline constexpr engine::Vec3 kTargetStarGoal{-2.33f, 6.62f, 0};

// The shot's limits, copied into every ball.
inline constexpr float kBottomBorder = -7.3f;
inline constexpr float kTopBorderRule = 5.3f;
inline constexpr float kLeftBorder = -3.55f;
inline constexpr float kRightBorder = 3.55f;
inline constexpr float kGameOverBorder = -3.1f;

} // namespace scenes::layout
