#include "field/ball.h"

#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"

namespace field {

using engine::GameObject;

bool ball::isBallName(const GameObject& o) {
    return o.name().find("ball") != std::string::npos;
}

engine::RigidBody* ball::body() const {
    return gameObject().getComponent<engine::RigidBody>();
}

void ball::awake() {
    box_ = gameObject().getComponent<engine::BoxCollider>();
    circle_ = gameObject().getComponent<engine::CircleCollider>();
    sprite_ = gameObject().getComponent<engine::SpriteRenderer>();
    dropTarget = transform().position();
    fireballArray = {&gameObject()};
}

engine::GameObject* ball::container() {
    if (!Meshes) Meshes = gameObject().scene().find("-Ball"); // a ball the builder did not make
    return Meshes.get();
}

// The picture stays for the pop's grow step and goes with the burst (see burst()), so a
// popped ball never leaves a hole before its sparkle.
void ball::setDestroyed(bool on) {
    destroyed_ = on;
    if (!on) return;
    if (box_) box_->setEnabled(false);
}

} // namespace field
