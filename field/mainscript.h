#pragma once
// The level controller: runs the level from the player's side. It turns every shot that
// came to rest into matching, detachment and scrolling, keeps the score, the combo and the
// table of colours still on the field, and decides the win and the loss. It sits on the main
// camera.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "field/ball.h"
#include "field/types.h"
#include "progress/boost_type.h"

namespace field {

class creatorBall;
class Grid;

class mainscript : public engine::Behaviour {
  public:
    static inline mainscript* Instance = nullptr;

    // Process-wide values.
    static inline int32_t score = 0;
    static inline int32_t doubleScore = 1;
    static inline std::vector<BallColor> colorsDict; // colours on the field, keys 0, 1, 2 …
    static inline bool StopControl = false;
    static inline engine::Vec3 lastBall{};
    static inline int32_t shots = 0; // shots fired in this scene

    // Scene settings.
    int32_t currentLevel = 1;
    bool hasMask = false;                                 // a window covers the field: no aiming, no shot
    engine::Ref<engine::GameObject> ballContainer, Balls; // "-Ball"
    engine::Ref<engine::GameObject> boxCatapult, boxSecond, boxFirst;
    engine::Ref<engine::GameObject> TopBorder;
    engine::Ref<engine::GameObject> guideGester; // the guide's hand, a UI object of "Canvas"
    std::string popupScore = "PopupScore";       // template of the floating score label
    bool arcadeMode = false;
    bool gameOver = false;
    int32_t TotalTargets = 0;
    // The field's limits, copied into every ball when it is made.
    float bottomBorder = -7, topBorder = 5, leftBorder = -3.6f, rightBorder = 3.6f, gameOverBorder = -3;
    bool isPaused = false, dropedDown = false;

    // The shot.
    engine::Ref<engine::GameObject> checkBall; // came to rest, waits for the main loop
    engine::Ref<engine::GameObject> newBall;   // the current shot, until its after-shot sequence ends
    engine::Ref<engine::GameObject> newBall2;  // the shot just launched; a new shot needs it empty
    int32_t bounceCounter = 0;
    double dropDownTime = 0;
    bool destringAloneBall = false;
    bool dropingDown = false;
    int32_t countOfPreparedToDestroy = 0;
    BallList controlArray;
    BallList animTable;
    int32_t arraycounter = 0;
    double ArcadedropDownTime = 0;
    int32_t stars = 0;
    bool noSound = false;
    int32_t potSounds = 0, bugSounds = 0;
    float progress = 0; // the score bar: 0.8 at three stars

    int32_t TargetCounter1() const { return TargetCounter_; }
    void setTargetCounter1(int32_t v) { TargetCounter_ = v; }
    int32_t ComboCount() const { return ComboCount_; }
    void setComboCount(int32_t v);

    void PopupScore(int32_t value, engine::Vec3 position, bool small = false);
    void GetColorsInGame();
    void SetColorsForNewBall();
    engine::GameObject* createFirstBall(engine::Vec3 position);
    engine::GameObject* createFirstBall(engine::Vec3 position, BallColor color);
    void destroy(engine::GameObject* b);
    void destroy(const BallList& balls);
    void destroyAllballs();
    void connectNearBallsGlobal();
    void CheckFreeChicken();
    void CheckBallsBorderCross();
    void dropDown();
    void spendLife();
    // Swaps the loaded and the next ball (the "Change" button).
    void ChangeBoost();
    // Places and animates the guide's hand for the level and the guide step; ends the
    // level-2 guide.
    void guideAnimation();
    void stopGuideAnimation();

    // Sends the critters away when the combo breaks (set by the critters' scene part).
    static inline std::function<void()> DestroyBugs;

    creatorBall* creator() const;
    Grid* catapult() const;
    engine::GameObject* topBorderObject() const;

    static void resetStatics();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    engine::Task colorWatcher();
    engine::Task destroyAloneBall();
    engine::Task getBallsForMesh();
    engine::Task freeChickenCheck();
    engine::Task flyCenterBall(engine::GameObject* center);
    void endOfLevelTest();
    void applyBoost(progress::BoostType type);
    void hideHand();
    static bool burstsPlaying(const engine::GameObject& container);

    int32_t TargetCounter_ = 0;
    int32_t ComboCount_ = 0;
    bool chickenCheckRunning_ = false;
};

} // namespace field
