#pragma once
// The handlers of the buttons of the game scene (the three boosts: five more moves, the colour
// ball, the fire ball; the gold window, the ball swap "Change", the continue after a lost
// level, the settings) and of the start page (play, the tip).
//
// A boost is used from the stock when the player owns one, otherwise bought with gold at
// once; without enough gold the gold window opens and nothing is spent.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "progress/boost_type.h"

namespace play {

class AnimationManager : public engine::Behaviour {
  public:
    static constexpr int32_t kFiveBallsPrice = 90;
    static constexpr int32_t kColorBallPrice = 150;
    static constexpr int32_t kFireBallPrice = 280;
    [[nodiscard]] static int32_t price(progress::BoostType type);

    void FiveBallsBoost();
    void ColorBallBoost();
    void FireBallBoost();
    // Pays for one boost and uses it, or opens the gold window when the gold is short.
    void BuyBoost(progress::BoostType type, int32_t price);
    // Opens the gold window "gameGoldView".
    void BuyGems();
    // A press on the swap button; only the object named "Change" swaps.
    void Change(const engine::GameObject& pressed);

    // The start page's play button "pagePlay": level 1 at once on the first launch (with the
    // guide), the map otherwise.
    void Play();
    // The settings button: shows the window if hidden, hides it if shown; during the level-2
    // guide it only ends the guide.
    void ShowSettings(engine::GameObject* window);
    // The info button: "Tutorial" on the start page, "PreTutorial" in a level.
    void Info();

    // The continue of the out-of-moves window after its video: five more moves for no gold,
    // and play goes on.
    static void ContinueAfterLoss();

  private:
    // The press of a colour- or fire-ball button; guideStep is the level-2 guide step that
    // asks for it.
    void ballBoost(progress::BoostType type, int32_t guideStep);
};

} // namespace play
