#pragma once
// The lives regeneration counter on a lives display: one life per period while the player
// is below the cap, caught up over the time the app was away.
#include <string>

#include "engine/core/behaviour.h"
#include "progress/keys.h"

namespace progress {

class LIFESAddCounter : public engine::Behaviour {
  public:
    // What the display's two labels show: the lives count, and the time to the next life
    // or "FULL". A scene binds them to its text widgets.
    std::string lifeNumText;
    std::string text;
    bool textEnabled = false;

    float TotalTimeForRestLife = kSecondsPerLife; // seconds for one life
    bool startTimer = false;                      // the per-frame countdown is running

    // True when the countdown should run; refills at once after a long absence.
    bool CheckPassedTime();
    // One countdown step of tick seconds; grants at most one life.
    void TimeCount(float tick);
    void ResetTimer();
    // "mm:ss" of a remaining time.
    static std::string remainingText(float seconds);

    void update() override;
    void onEnable() override;
    void onDisable() override;
    void onApplicationPause(bool paused) override;
};

} // namespace progress
