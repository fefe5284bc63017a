#pragma once
// The level controller: runs the level from the player's side. It turns every shot that
// came to rest into matching, detachment and scrolling, keeps the score, the combo and the
// table of colours still on the field, and decides the win and the loss. It sits on the main
// camera. What it shares with the field is declared by the field (field::LevelControl).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "field/ball.h"
#include "field/level_control.h"
#include "field/types.h"
#include "progress/boost_type.h"

namespace field {
class creatorBall;
class Grid;
} // namespace field

namespace play {

using field::BallColor;
using field::BallList;

class mainscript : public engine::Behaviour, public field::LevelControl {
  public:
    static inline mainscript* Instance = nullptr;

    // Scene settings.
    engine::Ref<engine::GameObject> ballContainer, Balls; // "-Ball"
    engine::Ref<engine::GameObject> TopBorder;
    std::string popupScore = "PopupScore"; // template of the floating score label
    // The inner faces of the side walls stand at ±wallInnerX (world units): score labels stay
    // between them. 0: no walls to keep to.
    float wallInnerX = 0;
    bool arcadeMode = false;
    int32_t TotalTargets = 0;

    // The shot.
    bool destringAloneBall = false;
    double ArcadedropDownTime = 0;
    int32_t stars = 0;
    bool noSound = false;
    float progress = 0; // the score bar: 0.8 at three stars

    int32_t TargetCounter1() const override { return TargetCounter_; }
    void setTargetCounter1(int32_t v) override { TargetCounter_ = v; }
    int32_t ComboCount() const override { return ComboCount_; }
    void setComboCount(int32_t v) override;

    void PopupScore(int32_t value, engine::Vec3 position, bool small = false) override;
    void GetColorsInGame() override;
    void SetColorsForNewBall();
    engine::GameObject* createFirstBall(engine::Vec3 position) override;
    engine::GameObject* createFirstBall(engine::Vec3 position, BallColor color) override;
    void destroy(engine::GameObject* b);
    void destroy(const BallList& balls);
    void destroyAllballs();
    void connectNearBallsGlobal() override;
    void CheckFreeChicken() override;
    void CheckBallsBorderCross();
    void dropDown();
    void spendLife();
    // Swaps the loaded and the next ball (the "Change" button).
    void ChangeBoost();
    // Places and animates the guide's hand for the level and the guide step; ends the
    // level-2 guide.
    void guideAnimation() override;
    void stopGuideAnimation();

    // Sends the critters away when the combo breaks (set by the critters' scene part).
    static inline std::function<void()> DestroyBugs;

    [[nodiscard]] field::creatorBall* creator() const;
    [[nodiscard]] field::Grid* catapult() const;
    engine::GameObject* topBorderObject() const override;
    engine::Behaviour& behaviour() override { return *this; }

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

    // What the colour table was last built from: it is built again only when a ball came,
    // went or changed colour (or someone else changed the table).
    struct ColorsSource {
        engine::Ref<engine::GameObject> container;
        uint64_t hierarchy = 0, tags = 0;
        std::vector<field::BallColor> built;
    } colorsSource_;

    // The score labels on screen. A new label that would cover one of them takes it in: the
    // two values are shown as one sum, at the place the two stand for.
    struct Popup {
        engine::Ref<engine::GameObject> label;
        int32_t value = 0;
        int weight = 1; // how many credits the label sums
    };
    std::vector<Popup> popups_;
    engine::Rect popupRect(engine::GameObject& label) const;

    int32_t TargetCounter_ = 0;
    int32_t ComboCount_ = 0;
    bool chickenCheckRunning_ = false;
    int afterShotsRunning_ = 0; // after-shot sequences running (a new shot may start before one ends)
};

} // namespace play
