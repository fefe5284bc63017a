#pragma once
// The level-end windows of the game scene's "Canvas".
//
// `NewGameEnd` serves two windows, told apart by the name of its object: the gold window of a
// won level ("NewMenuComplete": N gold at once, 3 × N after a video) and the out-of-moves
// window of a lost level ("MenuGameOver": five more moves for a video, or a replay).
// `NewGameGold` is the gold window the boost buttons open when the gold is short
// ("gameGoldView": 60 gold for a video). Every window turns the controller's input mask on
// and plays the click sound when it is shown, and undoes both when it is hidden.
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "play/windows.h"
#include "rewards/window_support.h"

namespace engine::ui {
class Text;
}

namespace rewards {

using play::kGoldShopWindow;
using play::kGoldWindow;
using play::kMoneyWindow;
using play::kOutOfMovesWindow;

class NewGameEnd : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> windView; // the small message box
    engine::Ref<engine::ui::Text> windText;   // its text
    engine::Ref<engine::ui::Text> goldText;   // "+" N; may be absent
    engine::Ref<engine::ui::Text> butText;    // caption of the main button
    engine::Ref<engine::ui::Text> tapText;    // the tap-to-continue line
    int32_t rewardInt = 0;                    // gold reward N, drawn once

    // Handlers of the buttons.
    void gameEndAddGold();
    void gameOverAddStep();
    void dismissView();
    void emptyAction() {}

    // Gold credit: n × N.
    void multipleReward(int n);
    // The failure message of a video.
    void gameEndAction();

    bool isGoldWindow() const;
    bool isOutOfMovesWindow() const;

    void onEnable() override;
    void start() override;
    void onDisable() override;

  private:
    MessageBox box() const { return {windView, windText}; }
};

class NewGameGold : public engine::Behaviour {
  public:
    static constexpr int32_t kGold = 60;
    engine::Ref<engine::ui::Text> tapText, butText;

    void goldViewAdShow();
    void dismissView();
    void emptyAction() {}

    void onEnable() override;
    void onDisable() override;
};

// A behaviour with nothing to do, on the windows' plain buttons.
class NewGameBut : public engine::Behaviour {};

} // namespace rewards
