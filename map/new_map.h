#pragma once
// The level map "newMap": 25 pages of 12 level nodes on a horizontal scroll view.
//
// `NewMapMain` holds the chosen level and starts it; `NewMapScroll` turns the pages;
// `NewMapNode` is one level node, open when it is level 1 or the level before it has a star.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "play/game_play.h"

namespace engine::ui {
class ScrollView;
class Text;
} // namespace engine::ui

namespace map {

class NewMapGuankaInfo;
class NewScore;

class NewMapMain : public engine::Behaviour {
  public:
    static inline NewMapMain* instance = nullptr;
    // The chosen level and its stars; they live for the whole run.
    static inline int32_t willGoId = 0;
    static inline int32_t willGoStar = 0;
    // Request to open the next level's info window by itself (set by the reward windows,
    // which keep it with the level's status holder).
    static inline bool& mapContinueGame = play::GamePlay::mapContinueGame;

    engine::Ref<engine::GameObject> physicalLess; // the energy window
    engine::Ref<engine::GameObject> readyToPlay;  // the level info window
    engine::Ref<engine::GameObject> scoreView;    // the rating window

    // The info window of a level, filled.
    void readyAnimation(int stars, int guankaid);
    // The energy window, for a level picked with no lives left.
    void showPhysicalLess(int stars, int guankaid);
    // After a successful energy video: the chosen level's info window (on the map only).
    void finishPhysicalReady();
    // Starts the chosen level: spends a life, sets the level-2 guide, stores "OpenLevel" and
    // loads "game".
    static void goPlay();

    static void resetStatics();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
};

class NewMapScroll : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::ScrollView> scrollRect;
    engine::Ref<engine::ui::Text> pageText; // "p / 25"
    int32_t scrollPage = 1;
    int32_t scrollAllPage = 25;
    float pageWidth = 720;
    bool isDrag = false;
    float targetOffset = 0;
    float frameOffset = 10;

    static constexpr float kTurnDistance = 100; // a drag farther than this turns the page
    static constexpr float kTurnStep = 30;      // the content's step per frame after a turn

    // The page that holds the highest level won (1 for a fresh player).
    static int32_t pageOfLevel(int32_t maxLevel);
    void goPagePosition(int page);
    void onDragBegin();
    void onDragEnd();
    // Turns by `by` pages (a key's turn), sliding as after a drag.
    void turnPage(int by);
    // The content's x after one frame's step toward the target.
    static float stepToward(float x, float target, float step);

    void start() override;
    void update() override;

  private:
    float contentX() const;
    void placeContent(float x);
};

class NewMapNode : public engine::Behaviour {
  public:
    int32_t guankaID = 1;
    engine::Ref<engine::GameObject> guankaLight; // shown when the node is open
    engine::Ref<engine::GameObject> star1Light, star2Light, star3Light;
    int32_t starNumber = 0;

    // The stored stars of a level ("Level.{0:000}.StarsCount"), 0 when missing.
    static int32_t storedStars(int level);
    bool open() const;

    void mapNodeClick();
    void continueClick();

    void start() override;
};

} // namespace map
