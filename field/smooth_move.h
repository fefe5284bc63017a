#pragma once
// The target-star marker of a Vertical level. A marker made before play starts (the empty
// cells of the top row) counts one reached target and stays with the field; one left by a
// target ball during play flies to targetPos and goes.
#include "engine/core/behaviour.h"

namespace field {

class SmoothMove : public engine::Behaviour {
  public:
    engine::Vec3 targetPos{0, 6.4f, 0};

    void start() override;

  private:
    engine::Task StartMove();
    engine::Ref<engine::GameObject> markerRoot_;
};

} // namespace field
