#include "engine/core/behaviour.h"

namespace engine {

Behaviour::Behaviour() = default;
Behaviour::~Behaviour() {
    Scheduler::stopAll(this);
}

} // namespace engine
