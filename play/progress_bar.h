#pragma once
// The score bar of the heads-up display: a slider that fills with the level's score, and
// three star marks placed along it at the level's star thresholds (the third at 0.8 of the
// bar, which is full at 1.2 times the third threshold). A mark lights up once its star is
// won.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"

namespace engine::ui {
class Slider;
}

namespace play {

class ProgressBarScript : public engine::Behaviour {
  public:
    static inline ProgressBarScript* Instance = nullptr;

    engine::Ref<engine::ui::Slider> slider; // found on the bar's own object when not set
    float maxWidth = 1;
    // Siblings of the bar, each with an image.
    engine::Ref<engine::GameObject> star1Position, star2Position, star3Position;
    std::string starWon = "star", starToWin = "star_empty";
    int32_t starNumber = 0; // stars flown to the bar so far (the balance display's star flights)

    // The bar's fill for a fraction of the third threshold scaled as the controller gives
    // it (0.8 at three stars); never beyond the bar's end.
    void UpdateDisplay(float x);
    // Puts the marks at the thresholds of the loaded level.
    void placeStars();

    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    std::array<int32_t, 3> placedFor_{-1, -1, -1};
};

} // namespace play
