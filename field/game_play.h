#pragma once
// The status holder of the level being played and the two level-end sequences. The status
// is read and written through GamePlay::GameStatus, which always works on the scene's
// holder. A win turns the moves left into bonus balls, lets the field fall, records stars,
// score and progress and opens the reward window; a loss opens the out-of-moves window.
// The windows are children of the scene object "Canvas", shown by name.
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/behaviour.h"
#include "field/game_state.h"

namespace field {

class GamePlay : public engine::Behaviour {
  public:
    static inline GamePlay* Instance = nullptr;

    GameState gameStatus = GameState::Playing;
    bool winStarted = false; // the win sequence ran in this scene
    int32_t bonusBalls = 0;  // moves the win turned into bonus balls

    static inline bool endPlayAgain = false;  // a replay after a lost level
    static inline bool isNewGuanka = false;   // the last win was the level's first
    static inline int32_t destoryScore = 50;  // per burst ball
    static inline int32_t fallingScore = 100; // per falling ball when it bursts
    static inline int32_t endScore = 200;     // per bonus ball after a win

    // How long the win sequence waits for the last falling balls before it goes on anyway.
    static constexpr double kFallWaitLimit = 15;

    // Playing when there is no holder.
    static GameState GameStatus();
    // Side effects first (GameOver schedules the loss sequence 0.6 s later, Win starts the
    // win sequence once, WaitAfterClose turns into Playing after 1 s), then the status is
    // stored.
    static void setGameStatus(GameState v);

    // Shows the child of "Canvas" with this name (a window); false, with a log line, when
    // the scene has none.
    static bool openWindow(std::string_view name);

    // Sends an analytics event (set by the bridge to the host; nothing is sent without one).
    static inline std::function<void(std::string_view event)> logEvent;

    static void resetStatics();

    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    engine::Task WinAction();
    void loseAction();
    engine::Task waitAfterClose();
    void recordWin();
    engine::CoroutineId waitId_ = 0;
};

} // namespace field
