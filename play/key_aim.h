#pragma once
// Aiming and shooting with the keyboard or a gamepad, through the same pointer path a finger
// takes: turning the aim (arrow keys, the pad or its left stick) presses the pointer at a point
// in the aimed direction and moves it, so the aim line shows as for a finger held down; Space,
// Enter or A releases it there and the ball flies. Tab or X taps the swap button. The pointer
// keeps working as before.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace play {

class KeyAim : public engine::Behaviour {
  public:
    static constexpr float kTurnSpeed = 60; // degrees a second, key held or stick at its end
    static constexpr float kMaxAngle = 75;  // from straight up, either side
    static constexpr float kReach = 500;    // canvas pixels from the launcher to the pressed point

    // The aim in degrees from straight up (positive: to the right).
    float angle() const { return angle_; }
    bool aiming() const { return aiming_; }

    void update() override;
    void onDisable() override;

  private:
    engine::Vec2 aimPoint() const;
    float angle_ = 0;
    bool aiming_ = false;
    bool releaseNext_ = false; // a shot without aiming first: press now, release next frame
    bool swapRelease_ = false; // the swap button's release goes in the frame after its press
    engine::Vec2 swapAt_{};
};

} // namespace play
