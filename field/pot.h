#pragma once
// A scoring pot at the bottom of the field. A falling ball that touches it is caught: the
// ball goes at once with a splash and the pot credits its own points instead of the ball's.
// Its label shows the points, doubled while the combo doubles the score.
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"

namespace engine {
class Collider;
}
namespace engine::ui {
class Text;
}

namespace field {

class Pot : public engine::Behaviour {
  public:
    int32_t score = 100;                            // points credited for each caught ball
    std::string splashPrefab = "Prefabs/PotSplash"; // template of the splash shown on a catch
    engine::Ref<engine::ui::Text> label;            // shows score × doubleScore

    // Where the splash appears, from the pot's position; it lives this long.
    static constexpr engine::Vec2 kSplashOffset{-0.35f, 0.9f};
    static constexpr double kSplashLife = 2.0;
    // Catches within this time of each other share the pop sound; the fourth is silent.
    static constexpr double kSoundWindow = 0.2;
    static constexpr int32_t kMaxSounds = 3;

    // The text the label shows now.
    std::string labelText() const;
    // Shows the splash (the contact point is not used: the splash comes out of the pot).
    void PlaySplash(engine::Vec2 point);

    void update() override;
    void onContact(const engine::Contact& c) override;

  private:
    void catchBall(engine::GameObject& ball, engine::Collider* touching);
};

// Grows and fades its sprite once, over its life; the pot removes the object.
class PotSplash : public engine::Behaviour {
  public:
    float lifetime = 0.6f;
    void start() override;
};

} // namespace field
