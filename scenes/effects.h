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

// Keeps a small effect alive: it turns (degrees per second) and breathes in scale.
class Twinkle : public engine::Behaviour {
  public:
    float spin = 0;
    float breath = 0.12f; // share of the size
    float period = 0.45f; // seconds per breath
    void update() override;

  private:
    engine::Vec2 rest_{0, 0};
    double born_ = -1;
};

// Shows why a level could not be played, in place of the field.
class LevelMessage : public engine::Behaviour {
  public:
    void start() override;
};

} // namespace scenes
