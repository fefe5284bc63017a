#pragma once
// What the field shares with the level play above it, and the little it asks of it.
//
// The field (the builder, the launcher, the ball's flight, matching, falling, pots and
// critters) never sees the level controller or the status holder themselves. The
// controller derives from LevelControl and the status holder from LevelStatus; each
// registers itself as `Current` while its scene runs. Without them (a field built on its
// own) the field plays with no score, no combo and the status Playing.
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "field/game_state.h"
#include "field/types.h"

namespace field {

using BallList = std::vector<engine::Ref<engine::GameObject>>;

// What the field keeps for itself while a level runs: its limits, the shot from its launch to
// the end of its after-shot pass, and the counters that keep crowds of sounds quiet. It lives on
// the level controller's object (`LevelControl::book`) for as long as the scene runs; the
// controller reads the shot's handles and the held balls, and clears them when its after-shot
// sequence ends.
struct FieldBook {
    // The field's limits, copied into every ball when it is made.
    float bottomBorder = -7, topBorder = 5, leftBorder = -3.6f, rightBorder = 3.6f, gameOverBorder = -3;

    engine::Ref<engine::GameObject> checkBall; // came to rest, waits for the main loop
    engine::Ref<engine::GameObject> newBall;   // the current shot, until its after-shot sequence ends
    engine::Ref<engine::GameObject> newBall2;  // the shot just launched; a new shot needs it empty
    BallList controlArray;                     // balls found held in this after-shot pass
    BallList animTable;                        // balls wobbling after this shot
    int32_t arraycounter = 0;
    int32_t potSounds = 0, bugSounds = 0; // sounds started lately, to keep crowds quiet
};

class LevelControl {
  public:
    static inline LevelControl* Current = nullptr;

    // Process-wide values of the level: the score, the combo's score factor and the table of
    // colours still on the field (keys 0, 1, 2 …).
    static inline int32_t score = 0;
    static inline int32_t doubleScore = 1;
    static inline std::vector<BallColor> colorsDict;
    static inline bool StopControl = false;
    static inline engine::Vec3 lastBall{};
    static inline int32_t shots = 0; // shots fired in this scene

    // Scene settings.
    int32_t currentLevel = 1;
    bool hasMask = false; // a window covers the field: no aiming, no shot
    bool gameOver = false;
    bool isPaused = false, dropedDown = false;
    engine::Ref<engine::GameObject> boxCatapult, boxSecond, boxFirst;
    engine::Ref<engine::GameObject> guideGester; // the guide's hand, a UI object of "Canvas"
    // The field's own bookkeeping of the scene: its limits, the shot, the after-shot pass.
    FieldBook book;

    // The after-shot sequence the controller runs.
    int32_t bounceCounter = 0;
    double dropDownTime = 0;
    bool dropingDown = false;
    int32_t countOfPreparedToDestroy = 0;

    // The floating score label; adds the points to the score.
    virtual void PopupScore(int32_t value, engine::Vec3 position, bool small = false) = 0;
    virtual int32_t ComboCount() const = 0;
    virtual void setComboCount(int32_t v) = 0;
    virtual int32_t TargetCounter1() const = 0;
    virtual void setTargetCounter1(int32_t v) = 0;
    // Starts the check whether a Rounded level's centre ball is free.
    virtual void CheckFreeChicken() = 0;
    // Rebuilds the colour table from the field.
    virtual void GetColorsInGame() = 0;
    // Links every field ball to its neighbours.
    virtual void connectNearBallsGlobal() = 0;
    virtual engine::GameObject* createFirstBall(engine::Vec3 position) = 0;
    virtual engine::GameObject* createFirstBall(engine::Vec3 position, BallColor color) = 0;
    virtual engine::GameObject* topBorderObject() const = 0;
    // Places the guide's hand for the level and the guide step.
    virtual void guideAnimation() = 0;
    // The behaviour that owns the controller's timers.
    virtual engine::Behaviour& behaviour() = 0;

    // The process-wide values back to their start.
    static void resetShared();

  protected:
    LevelControl() = default;
    ~LevelControl() = default;
};

// The status of the level being played and the points the field's pops and falls are worth.
class LevelStatus {
  public:
    static inline LevelStatus* Current = nullptr;

    GameState gameStatus = GameState::Playing;

    static inline int32_t destoryScore = 50;  // per burst ball
    static inline int32_t fallingScore = 100; // per falling ball when it bursts
    static inline int32_t endScore = 200;     // per bonus ball after a win

    // Playing when there is no holder.
    static GameState GameStatus() { return Current ? Current->gameStatus : GameState::Playing; }
    // The holder's side effects first, then the status is stored; with no holder the call is
    // logged and does nothing.
    static void setGameStatus(GameState v);

    static void resetShared();

  protected:
    LevelStatus() = default;
    ~LevelStatus() = default;
    virtual void changeStatus(GameState v) = 0;
};

} // namespace field
