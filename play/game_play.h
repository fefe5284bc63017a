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
#include "field/level_control.h"

namespace play {

using field::GameState;

class GamePlay : public engine::Behaviour, public field::LevelStatus {
  public:
    static inline GamePlay* Instance = nullptr;

    bool winStarted = false; // the win sequence ran in this scene
    int32_t bonusBalls = 0;  // moves the win turned into bonus balls

    static inline bool endPlayAgain = false; // a replay after a lost level
    static inline bool isNewGuanka = false;  // the last win was the level's first
    // Set by the reward windows on their way out: the map opens the next level's info window
    // by itself.
    static inline bool mapContinueGame = false;

    // How long the win sequence waits for the last falling balls before it goes on anyway.
    static constexpr double kFallWaitLimit = 15;

    // Shows the child of "Canvas" with this name (a window); false, with a log line, when
    // the scene has none.
    static bool openWindow(std::string_view name);

    // Sends an analytics event (set by the bridge to the host; nothing is sent without one).
    static inline std::function<void(std::string_view event)> logEvent;

    static void resetStatics();

    void awake() override;
    void start() override;
    void onDestroy() override;

  protected:
    // Side effects first (GameOver schedules the loss sequence 0.6 s later, Win starts the
    // win sequence once, WaitAfterClose turns into Playing after 1 s), then the status is
    // stored.
    void changeStatus(GameState v) override;

  private:
    engine::Task WinAction();
    void loseAction();
    engine::Task waitAfterClose();
    void recordWin();
    engine::CoroutineId waitId_ = 0;
};

} // namespace play
