#include "bridge/delay_run.h"

#include "engine/core/scene.h"

namespace bridge {

engine::Ref<DelayRun> DelayRun::start(engine::GameObject& owner, double seconds,
                                      std::function<void()> action) {
    auto* t = owner.addComponent<DelayRun>();
    t->seconds_ = seconds;
    t->action_ = std::move(action);
    return t;
}

void DelayRun::cancel(engine::Ref<DelayRun> timer) {
    if (DelayRun* t = timer.get()) {
        t->stopAllCoroutines();
        t->action_ = nullptr;
        t->gameObject().scene().destroy(t);
    }
}

void DelayRun::start() {
    startCoroutine(run());
}

engine::Task DelayRun::run() {
    co_await engine::waitSeconds(seconds_);
    auto action = std::move(action_);
    action_ = nullptr;
    gameObject().scene().destroy(this);
    if (action) action();
}

} // namespace bridge
