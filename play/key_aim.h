#pragma once
// Aiming and shooting with the keyboard or a gamepad, through the same pointer path a finger
// takes: turning the aim (arrow keys, the pad or its left stick) presses the pointer at a point
// in the aimed direction and moves it, so the aim line shows as for a finger held down; Space,
// Enter or A releases it there and the ball flies. Tab or X taps the swap button. The pointer
// keeps working as before.
//
// A short press turns the aim by one degree; held, it turns slowly at first and faster the
// longer it is held, so a whole sweep takes about 1.5 s. The aim stays within the angles a
// release fires at.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace play {

class KeyAim : public engine::Behaviour {
  public:
    static constexpr float kTapStep = 1;       // degrees a press turns at once
    static constexpr float kHoldDelay = 0.12f; // seconds held before the turning starts
    static constexpr float kStartSpeed = 20;   // degrees a second when it starts
    static constexpr float kTopSpeed = 140;    // degrees a second at most (key, or stick at its end)
    static constexpr float kSpeedUp = 160;     // degrees a second, per second held
    static constexpr float kMaxAngle = 75;     // from straight up, either side, at most
    static constexpr float kMargin = 0.3f;     // world units inside the heights a release fires at

    // The aim in degrees from straight up (positive: to the right).
    float angle() const { return angle_; }
    bool aiming() const { return aiming_; }
    // The widest angle the launcher can fire at from where it stands.
    float maxAngle() const;

    void update() override;
    void onDisable() override;

  private:
    engine::Vec2 aimPoint() const;
    float reach() const;
    void turnBy(float degrees);
    float angle_ = 0;
    float held_ = 0; // seconds the turning key has been held
    bool aiming_ = false;
    bool releaseNext_ = false; // a shot without aiming first: press now, release next frame
    bool swapRelease_ = false; // the swap button's release goes in the frame after its press
    engine::Vec2 swapAt_{};
};

} // namespace play
