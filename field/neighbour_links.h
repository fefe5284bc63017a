#pragma once
// The neighbour links of the field balls (ball::nearBalls): every ball on the field layer
// whose collider touches a ball's link circle, the ball itself included.
namespace engine {
class Scene;
}

namespace field {

// Links every live field ball of the scene. A ball sitting in its cell is tested only against
// the balls of its own and the eight surrounding cells and against the few colliders that sit
// in no cell (the centre ball, a ball on its way); any other ball, or a grid that is not laid
// out as built, asks the physics world as connectNearBalls does. The lists are the same.
void linkFieldBalls(engine::Scene& scene);

} // namespace field
