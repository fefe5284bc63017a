#pragma once
// The object layers of the game scene, their names and which of them meet in the physics
// world: the one table of both.
#include <cstdint>

namespace field::layers {

inline constexpr int Removed = 0;     // balls being popped
inline constexpr int Border = 8;      // the side walls and the top edge
inline constexpr int Ball = 9;        // field balls
inline constexpr int Mesh = 10;       // grid cells
inline constexpr int Pots = 12;       // pots and critters: they meet the falling balls only
inline constexpr int Falling = 13;    // balls that lost their hold
inline constexpr int BorderZone = 14; // the zone a turning field must not reach
inline constexpr int Launcher = 17;   // launcher and flying balls

constexpr uint32_t bit(int layer) {
    return 1u << layer;
}

// Names the layers (for the dump and the debug overlay).
void nameAll();
// Sets which layers collide: cells and the border zone are only ever queried; a falling ball
// meets the walls, the default layer and the pots and critters, not the field, the launcher
// or other falling balls; pots and critters meet nothing else.
void setCollisions();

} // namespace field::layers
