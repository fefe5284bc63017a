#pragma once
// The heads-up counters: a text label whose figure is chosen by the name of the object it
// sits on ("Moves", "Score", "Level", "Target", "Gems", the boost counts …), refreshed
// every frame.
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine::ui {
class Text;
}

namespace play {

class Counter : public engine::Behaviour {
  public:
    // The "Moves" label at five moves or fewer: red, pulsing, with the alert sound.
    static constexpr int kFewMoves = 5;
    engine::Color alertColor = engine::Color::rgba8(0xE8, 0x24, 0x38);
    float pulseScale = 1.25f;
    float pulseSeconds = 0.5f; // each way

    // A boost count, or "+" when there is none left to use (it is bought on use).
    static std::string GetPlus(int32_t count);
    // The level's target in words: "Clear the top", "Rescue the Big Cherry Monster" or "".
    static std::string GetTarget();
    static std::string targetText(int32_t target);
    // The target of the level: its mode in the game scene, the one picked on the map there.
    [[nodiscard]] static int32_t currentTarget();
    // What the counter on an object of this name shows now.
    [[nodiscard]] static std::string textFor(const std::string& name);

    bool alerting() const { return red_; }
    bool pulsing() const { return pulse_ && engine::Tween::active(pulse_); }

    void start() override;
    void update() override;

  private:
    void alert();
    engine::ui::Text* label_ = nullptr;
    bool red_ = false;
    engine::TweenId pulse_ = 0;
    engine::Vec2 restScale_{1, 1};
};

} // namespace play
