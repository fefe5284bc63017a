#pragma once
// Small scene effects: the burst of a popped ball and the floating score label.
#include "engine/core/behaviour.h"

namespace scenes {

// Grows and fades its sprite, then removes its object.
class BurstEffect : public engine::Behaviour {
  public:
    float lifetime = 0.35f;
    void start() override;

  private:
    engine::Task play();
};

// Rises a little and fades, then removes its object.
class FloatingLabel : public engine::Behaviour {
  public:
    float lifetime = 1.f;
    void start() override;

  private:
    engine::Task play();
};

// Shows why a level could not be played, in place of the field.
class LevelMessage : public engine::Behaviour {
  public:
    void start() override;
};

} // namespace scenes
