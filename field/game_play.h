#pragma once
// The status holder of the level being played. The status is read and written through
// GamePlay::GameStatus, which always works on the scene's holder. The level-end sequences
// themselves (bonus balls, rewards, the lost-level window) plug in through winSequence and
// lossWindow.
#include <cstdint>
#include <functional>

#include "engine/core/behaviour.h"
#include "field/game_state.h"

namespace field {

class GamePlay : public engine::Behaviour {
  public:
    static inline GamePlay* Instance = nullptr;

    GameState gameStatus = GameState::Playing;
    bool winStarted = false; // the win sequence ran in this scene

    static inline bool endPlayAgain = false;  // a replay after a lost level
    static inline bool isNewGuanka = false;   // the last win was the level's first
    static inline int32_t destoryScore = 50;  // per burst ball
    static inline int32_t fallingScore = 100; // per falling ball when it bursts
    static inline int32_t endScore = 200;     // per bonus ball after a win

    // Playing when there is no holder.
    static GameState GameStatus();
    // Side effects first (GameOver schedules the loss check 0.6 s later, Win starts the win
    // sequence once, WaitAfterClose turns into Playing after 1 s), then the status is stored.
    static void setGameStatus(GameState v);

    // The win sequence of the level end; runs once per scene.
    static inline std::function<void()> winSequence;
    // Opens the lost-level window.
    static inline std::function<void()> lossWindow;

    static void resetStatics();

    void awake() override;
    void onDestroy() override;

  private:
    void loseAction();
    engine::Task waitAfterClose();
    engine::CoroutineId waitId_ = 0;
};

} // namespace field
