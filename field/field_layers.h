#pragma once
// The object layers of the game scene.
#include <cstdint>

#include "engine/core/layers.h"

namespace field::layers {

inline constexpr int Removed = 0;     // balls being popped
inline constexpr int Border = 8;      // the side walls and the top edge
inline constexpr int Ball = 9;        // field balls
inline constexpr int Mesh = 10;       // grid cells
inline constexpr int Falling = 13;    // balls that lost their hold
inline constexpr int BorderZone = 14; // the zone a turning field must not reach
inline constexpr int Launcher = 17;   // launcher and flying balls

constexpr uint32_t bit(int layer) {
    return 1u << layer;
}

inline void nameAll() {
    engine::Layers::setName(Border, "Border");
    engine::Layers::setName(Ball, "Ball");
    engine::Layers::setName(Mesh, "Mesh");
    engine::Layers::setName(Falling, "FallingBall");
    engine::Layers::setName(BorderZone, "BorderZone");
    engine::Layers::setName(Launcher, "Launcher");
}

} // namespace field::layers
