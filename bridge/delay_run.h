#pragma once
// A one-shot timer on an object: waits the given seconds of game time from the moment it is
// started, runs its action once and goes away. It dies with its object; removing it cancels
// the action.
#include <cstdint>
#include <functional>

#include "engine/core/behaviour.h"

namespace bridge {

class DelayRun : public engine::Behaviour {
  public:
    // Starts a timer on `owner`; 0 seconds runs the action in the next frame.
    static engine::Ref<DelayRun> start(engine::GameObject& owner, double seconds,
                                       std::function<void()> action);
    // Cancels a timer that has not fired; a dead handle is ignored.
    static void cancel(engine::Ref<DelayRun> timer);

    void update() override;

  private:
    double due_ = 0;
    int64_t startFrame_ = 0;
    std::function<void()> action_;
};

} // namespace bridge
