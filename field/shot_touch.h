#pragma once
// The one rule for where a flying shot touches the field, used by the flight, the aim line
// and the bot alike: the shot's centre comes within kTouch of a field ball's centre (its
// picture meets the ball's, less a small margin that lets a shot slip into a gap between two
// balls), or within kRadius of the field's top edge. A shot is caught at the first such
// point along its path, however far it moves in one physics step.
#include <optional>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace field::shot {

inline constexpr float kRadius = 0.3f;      // the shot's solid circle: its rebounds off the walls
inline constexpr float kTouch = 0.55f;      // centre distance at which a shot touches a field ball
inline constexpr float kTopHalf = 0.2f;     // half the height of the top edge "TopBorder"
inline constexpr float kPlainSize = 0.7f;   // a field ball's picture; a bigger one is touched sooner
inline constexpr float kCenterSize = 0.98f; // the centre ball's picture

// Touching distance for a ball whose picture is this wide.
[[nodiscard]] constexpr float touchFor(float pictureSize) {
    return kTouch * pictureSize / kPlainSize;
}

// The fraction of the segment a → b at which a point moving along it first comes within r
// of c: 0 when a already is, none when it never does.
[[nodiscard]] std::optional<float> touchFraction(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, float r);

struct Touch {
    float fraction = 0;                 // along the segment
    engine::GameObject* ball = nullptr; // the field ball touched; null for the top edge
};

// The first touch of a shot whose centre moves from a to b in the game scene: field balls
// (layer "Ball", not being removed, their own behaviour off) and, when topStops, the top edge.
[[nodiscard]] std::optional<Touch> firstTouch(engine::Vec2 a, engine::Vec2 b, bool topStops);

} // namespace field::shot
