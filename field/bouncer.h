#pragma once
// The small moves of a ball: into the launcher, between positions, one row down.
#include "engine/core/behaviour.h"

namespace field {

class bouncer : public engine::Behaviour {
  public:
    engine::Vec3 tempPosition{};  // start of the last move
    engine::Vec3 targetPrepare{}; // end of the last move
    bool startBounce = false;
    double startTime = 0;
    float offset = 0; // horizontal shift of the ball's cell row
    bool isPaused = false;

    // Carries the ball to the loaded position in 0.3 s; on arrival it can be fired.
    void bounceToCatapult(engine::Vec3 p);
    // Marks the ball as the loaded, fireable ball.
    void newBall();
    // Carries the ball to a position (0.3 s while playing, at once after a win).
    void bounceTo(engine::Vec3 p);
    // One row down, into the cell below.
    void dropDown();

  private:
    void record(engine::Vec3 p);
};

} // namespace field
