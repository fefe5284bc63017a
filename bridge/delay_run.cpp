/*
 * Holds an action until game time reaches its due moment, which update checks every frame. Firing
 * and cancelling both empty the action before asking the scene to destroy the timer. A further
 * update before the removal therefore finds nothing to run.
 */
#include "bridge/delay_run.h"

#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace bridge {

engine::Ref<DelayRun> DelayRun::start(engine::GameObject& owner, double seconds,
                                      std::function<void()> action) {
    auto* t = owner.addComponent<DelayRun>();
    t->due_ = engine::Time::time + seconds;
    t->startFrame_ = engine::Time::frameCount;
    t->action_ = std::move(action);
    return t;
}

void DelayRun::cancel(engine::Ref<DelayRun> timer) {
    if (DelayRun* t = timer.get()) {
        t->action_ = nullptr;
        t->gameObject().scene().destroy(t);
    }
}

// A zero-second timer started in frame 10 is held back by the frame test and fires in frame 11.
void DelayRun::update() {
    // The frame clock adds up float steps: a hair's breadth early is on time.
    if (!action_ || engine::Time::frameCount == startFrame_ || engine::Time::time + 1e-6 < due_) return;
    // The action is moved to a local so that it does not depend on the timer while it runs.
    auto action = std::move(action_);
    action_ = nullptr;
    gameObject().scene().destroy(this);
    action();
}

} // namespace bridge
