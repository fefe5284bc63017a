#pragma once
// The target-star marker of a Vertical level. A marker made before play starts (the empty
// cells of the top row) counts one reached target and stays with the field; one left by a
// target ball during play flies to targetPos, the target icon, counts one reached target
// when it gets there (unless it is the second star of a falling target ball) and goes.
#include "engine/core/behaviour.h"

namespace field {

class SmoothMove : public engine::Behaviour {
  public:
    engine::Vec3 targetPos{0, 6.4f, 0};
    bool counts = true; // a flight to the icon counts one reached target

    void start() override;

  private:
    engine::Task StartMove();
    engine::Ref<engine::GameObject> markerRoot_;
};

} // namespace field
