#include "field/auto_destroy.h"

namespace field {

void AutoDestroy::onEnable() {
    stopCoroutine(pending_); // switched on again: the 3 s count afresh
    pending_ = invoke([this] { Hide(); }, kDelay);
}

void AutoDestroy::Hide() {
    gameObject().setActive(false);
}

} // namespace field
