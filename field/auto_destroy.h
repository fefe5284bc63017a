#pragma once
// An object that hides itself 3 s after each time it is switched on (a passing notice).
#include "engine/core/behaviour.h"

namespace field {

class AutoDestroy : public engine::Behaviour {
  public:
    static constexpr double kDelay = 3.0;

    // Switches the object off.
    void Hide();

    void onEnable() override;

  private:
    engine::CoroutineId pending_ = 0;
};

} // namespace field
