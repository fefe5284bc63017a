#pragma once
// The heads-up display of the game scene, on "Canvas": a top bar with the level, the
// target, the score with its star bar and the gold, and a bottom bar around the launcher
// with the moves, the three boost buttons and the swap button "Change"; and the guide's
// hand. Canvas positions are those of the 720 × 1280 screen, origin at the centre, y up.
#include "engine/core/math.h"

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace play {
class mainscript;
}

namespace scenes {

namespace hud {
// Where the guide's hand points (level 2): the swap, colour-ball and fire-ball buttons.
inline constexpr engine::Vec2 kSwap{280, -400};
inline constexpr engine::Vec2 kColorBall{150, -500};
inline constexpr engine::Vec2 kFireBall{300, -500};
inline constexpr engine::Vec2 kFiveBalls{-285, -548};
inline constexpr engine::Vec2 kMoves{-285, -418};
inline constexpr float kTopBarHeight = 78;
} // namespace hud

// Builds the display under the canvas and gives the controller its hand.
void buildHud(engine::Scene& scene, engine::GameObject* canvas, play::mainscript& controller);

} // namespace scenes
