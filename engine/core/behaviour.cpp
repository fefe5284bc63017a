/*
 * Ends a behaviour's sequences on destruction and notes which per-frame callbacks it can be
 * spared.
 */
#include "engine/core/behaviour.h"

#include "engine/core/scene.h"

namespace engine {

Behaviour::Behaviour() = default;
Behaviour::~Behaviour() {
    Scheduler::stopAll(this);
}

void Behaviour::update() {
    noOverride(kUpdate);
}
void Behaviour::fixedUpdate() {
    noOverride(kFixedUpdate);
}
void Behaviour::lateUpdate() {
    noOverride(kLateUpdate);
}

void Behaviour::noOverride(Callback which) {
    skips_[which] = true;
    // Unattached, it has no scene to tell; the flag remains.
    if (attached()) gameObject().scene().relist(this);
}

} // namespace engine
