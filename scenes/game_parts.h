#pragma once
// Parts of the game scene: the pots at the bottom of the field, the critters on their places
// around it, and the aim line.
//
// Pots and critters stand in a row just under the field, where a ball that lost its hold
// passes in the short time it falls before it bursts. They are on a layer of their own that
// meets falling balls only, so shots fly in front of them untouched.
#include <array>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace scenes {

namespace potsLayout {
inline constexpr float kRowY = -1.75f;
inline constexpr float kPotSize = 1.0f;
struct PotSpec {
    float x;
    int32_t score;
    const char* art;
};
inline constexpr std::array<PotSpec, 4> kPots{{
    {-2.85f, 250, "pot"},
    {-0.95f, 500, "pot_gold"},
    {0.95f, 500, "pot_gold"},
    {2.85f, 250, "pot"},
}};
// The places under "Spiders", between the pots.
inline constexpr std::array<float, 3> kPlaces{-1.9f, 0.f, 1.9f};
inline constexpr float kPlaceY = -1.6f;
inline constexpr float kCritterSize = 0.8f;
inline constexpr float kCritterRadius = 0.3f;
// Where the critters stand when the level starts, out of sight: they hop in.
inline constexpr std::array<engine::Vec2, 3> kCritterStarts{{{-4.7f, -0.9f}, {4.7f, -0.9f}, {-4.7f, -2.4f}}};
} // namespace potsLayout

// Builds the pots (with their score labels on the world canvas "CanvasPots"), the object
// "Spiders" with its places, the critters and the pots' splash template in the game scene,
// and hooks the critters' send-away into the level controller's DestroyBugs. Objects the
// scene already has ("CanvasPots", "Spiders") are used as they are. They stand on the layer
// field::layers::Pots.
void buildPotsAndCritters(engine::Scene& scene);

// The aim line on its object "AimLine" at the launcher box "boxCatapult".
void buildAimLine(engine::Scene& scene);

} // namespace scenes
