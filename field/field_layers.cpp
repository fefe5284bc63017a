/*
 * Names the object layers and sets up which of them collide, by switching pairs off from the
 * engine's reset state.
 */
#include "field/field_layers.h"

#include "engine/core/layers.h"
#include "engine/physics/physics.h"

namespace field::layers {

void nameAll() {
    engine::Layers::setName(Border, "Border");
    engine::Layers::setName(Ball, "Ball");
    engine::Layers::setName(Mesh, "Mesh");
    engine::Layers::setName(Pots, "Pots");
    engine::Layers::setName(Falling, "FallingBall");
    engine::Layers::setName(BorderZone, "BorderZone");
    engine::Layers::setName(Launcher, "Launcher");
}

void setCollisions() {
    using engine::Physics;
    // Must come first, as it would undo the pairs set below.
    Physics::resetLayerCollisions();
    for (int other = 0; other < 32; ++other) {
        Physics::setLayerCollision(Mesh, other, false);
        Physics::setLayerCollision(BorderZone, other, false);
    }
    for (int other : {Ball, Falling, Launcher}) Physics::setLayerCollision(Falling, other, false);
    // Only 13 (Falling) gives true here; 12 gives false, so pots and critters do not meet each
    // other either.
    for (int other = 0; other < 32; ++other) Physics::setLayerCollision(Pots, other, other == Falling);
}

} // namespace field::layers
