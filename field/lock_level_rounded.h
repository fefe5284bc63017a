#pragma once
// The turning of a Rounded field: each hit turns it a little, easing towards the wanted angle.
#include <optional>

#include "engine/core/behaviour.h"

namespace field {

class LockLevelRounded : public engine::Behaviour {
  public:
    static inline LockLevelRounded* Instance = nullptr;

    engine::Vec3 startPosition{};
    std::optional<float> wantedRotation; // degrees about z; none until the first hit

    // Turns the field after a hit at ballPosition; the direction is not used.
    void Rotate(engine::Vec3 direction, engine::Vec3 ballPosition);
    // The turn in degrees a hit at ballPosition asks for.
    static float turnFor(engine::Vec2 launcher, engine::Vec2 ball, engine::Vec2 field);

    void awake() override;
    void update() override;
    void onDestroy() override;
};

} // namespace field
