#pragma once
// A horizontal marker line 16 units wide across the field. At its start it moves to the
// height that suits the camera (5.8 for a camera half-height of 5, 6.7 for 6) and draws its
// two points there.
#include "engine/core/behaviour.h"

namespace field {

class RemainLine : public engine::Behaviour {
  public:
    static constexpr float kHalfWidth = 8;
    float thickness = 0.04f;
    engine::Color color{1, 1, 1, 0.5f};
    // The line's two points in world units, set at start.
    engine::Vec3 points[2]{};

    void start() override;
};

} // namespace field
