// The end of a level: the win sequence with its bonus balls and records, the loss with its
// second look, the continue, and the status's own timers.
#include <string>

#include "field/color_ball_script.h"
#include "play/button_handlers.h"
#include "progress/keys.h"
#include "tests/scenes/game_fixture.h"

namespace {

using namespace test;
using field::GameState;
using field::LevelData;
using play::GamePlay;
using play::mainscript;

const std::string kRed = "3 3 3 3 3 3 3 3 3 3 3";
const std::string kStripes = "3 1 3 1 3 1 3 1 3 1 3";

engine::SettingsStore& store() {
    return engine::SettingsStore::instance();
}

class LevelEnd : public GameFixture {
  protected:
    // The level-end windows are the reward part's; stand-ins show which one is opened.
    engine::GameObject* window(const char* name) {
        engine::GameObject* canvas = scene().find("Canvas");
        engine::GameObject* w = canvas->findChild(name);
        if (!w) {
            w = scene().create(name, canvas);
            w->setActive(false);
        }
        return w;
    }
    void standInWindows() {
        for (const char* n : {"NewMenuComplete", "gameMoneyView", "MenuGameOver", "gameGoldView"}) window(n);
    }
    // Wins level 1 with one shot that bursts the whole (red) field.
    void winWithOneShot(int moves, const std::string& stars = "100/500/1000") {
        scenes::chooseLevel(1);
        play(level({kRed}, 0, moves, stars));
        standInWindows();
        shootAt({0, 2});
        ASSERT_TRUE(runUntil([&] { return status() == GameState::Win; }, 4)) << scenes::gameReport();
    }
    bool sequenceDone() {
        return window("NewMenuComplete")->activeSelf() || window("gameMoneyView")->activeSelf();
    }
};

TEST_F(LevelEnd, SevenMovesLeftBecomeSevenBonusBallsOnePerFrame) {
    winWithOneShot(8);
    EXPECT_EQ(LevelData::LimitAmount(), 7.f);
    int last = 0;
    int scoreAtWin = mainscript::score;
    while (LevelData::LimitAmount() > 0 && engine::Time::time < 20) {
        step();
        int now = GamePlay::Instance->bonusBalls;
        EXPECT_LE(now - last, 1) << "more than one bonus ball in a frame";
        last = now;
    }
    EXPECT_EQ(GamePlay::Instance->bonusBalls, 7);
    EXPECT_EQ(LevelData::LimitAmount(), 0.f);
    ASSERT_TRUE(runUntil([&] { return sequenceDone(); }, 20));
    // Every bonus ball bursts for 200 (more when a pot catches it first).
    EXPECT_GE(mainscript::score, scoreAtWin + 7 * 200);
    EXPECT_EQ(scene().findWithTag("Ball"), nullptr);
    EXPECT_EQ(status(), GameState::Win);
}

TEST_F(LevelEnd, AFirstWinRecordsStarsScoreAndTheHighestLevel) {
    store().setInt("maxLevel", 0);
    winWithOneShot(1);
    ASSERT_TRUE(runUntil([&] { return sequenceDone(); }, 20));
    EXPECT_TRUE(window("NewMenuComplete")->activeSelf()); // no money shown: the gold window
    EXPECT_FALSE(window("gameMoneyView")->activeSelf());
    EXPECT_TRUE(GamePlay::isNewGuanka);
    EXPECT_EQ(store().getInt("maxLevel"), 1);
    EXPECT_EQ(progress::MenuStar::Instance->maxLevel, 1);
    EXPECT_EQ(ms().stars, 2); // eleven balls: 550 points
    EXPECT_EQ(store().getInt("Level.001.StarsCount"), 2);
    EXPECT_EQ(store().getInt("Score1"), mainscript::score);
}

TEST_F(LevelEnd, AWeakerReplayKeepsTheStoredBestAndIsNoFirstWin) {
    store().setInt("maxLevel", 4);
    store().setInt("Level.001.StarsCount", 3);
    store().setInt("Score1", 999999);
    progress::MenuStar::shouMoney = true;
    GamePlay::isNewGuanka = true;
    winWithOneShot(1);
    ASSERT_TRUE(runUntil([&] { return sequenceDone(); }, 20));
    EXPECT_TRUE(window("gameMoneyView")->activeSelf()); // money shown: the money window
    EXPECT_FALSE(GamePlay::isNewGuanka);
    EXPECT_EQ(store().getInt("maxLevel"), 4);
    EXPECT_EQ(store().getInt("Level.001.StarsCount"), 3);
    EXPECT_EQ(store().getInt("Score1"), 999999);

    // Fewer stars than stored, a higher score: only the score moves.
    store().setInt("Level.001.StarsCount", 3);
    store().setInt("Score1", 10);
    winWithOneShot(1, "100000/200000/300000");
    ASSERT_TRUE(runUntil([&] { return sequenceDone(); }, 20));
    EXPECT_EQ(ms().stars, 0);
    EXPECT_EQ(store().getInt("Level.001.StarsCount"), 3);
    EXPECT_EQ(store().getInt("Score1"), mainscript::score);
}

TEST_F(LevelEnd, TheWinRunsOnce) {
    winWithOneShot(1);
    GamePlay::setGameStatus(GameState::GameOver);
    GamePlay::setGameStatus(GameState::Win);
    ASSERT_TRUE(runUntil([&] { return sequenceDone(); }, 20));
    window("NewMenuComplete")->setActive(false);
    runFor(3);
    EXPECT_FALSE(window("NewMenuComplete")->activeSelf());
}

TEST_F(LevelEnd, AWinStopsTheMusicAndLetsTheFieldFall) {
    play(level({kStripes, "1 3 1 3 1 3 1 3 1 3"}, 0, 3));
    standInWindows();
    std::size_t before = fieldBalls().size();
    ASSERT_GT(before, 0u);
    GamePlay::setGameStatus(GameState::Win); // as the development key does
    EXPECT_FALSE(scene().find("Music"));
    runFor(0.6);
    EXPECT_TRUE(fieldBalls().empty()); // falling balls leave the field layer
    ASSERT_TRUE(runUntil([&] { return sequenceDone(); }, 20));
    EXPECT_EQ(GamePlay::Instance->bonusBalls, 3);
}

TEST_F(LevelEnd, TheLastMoveIsLostAfterItsShotAndTheWindowOpensLater) {
    play(level({kStripes}, 0, 1));
    standInWindows();
    shootAt({0, 2});
    ASSERT_TRUE(runUntil([&] { return status() == GameState::GameOver; }, 6));
    EXPECT_FALSE(ms().book.newBall);
    runFor(0.5);
    EXPECT_FALSE(window("MenuGameOver")->activeSelf());
    runFor(0.2);
    EXPECT_TRUE(window("MenuGameOver")->activeSelf());
}

TEST_F(LevelEnd, ALossWithAnEmptiedFieldIsWonInstead) {
    play(level({kStripes}, 0, 1));
    standInWindows();
    LevelData::setLimitAmount(0);
    ASSERT_TRUE(runUntil([&] { return status() == GameState::GameOver; }, 1));
    // The field goes within the 0.6 s before the loss sequence looks again.
    for (engine::GameObject* b : fieldBalls()) engine::destroy(b);
    runFor(0.7);
    EXPECT_EQ(status(), GameState::Win);
    EXPECT_FALSE(window("MenuGameOver")->activeSelf());
}

// The last move pops the row of reds that every blue hangs from, each blue on its own: the
// blues fall one per frame, after the popped shot is gone. The level is won, and at no moment
// lost.
TEST_F(LevelEnd, ALastShotWhoseFallsEmptyTheFieldWinsWithoutALoss) {
    play(level({kRed, "1 0 1 0 1 0 1 0 1 0"}, 0, 1));
    standInWindows();
    engine::GameObject* loaded = loadedBall();
    ASSERT_NE(loaded, nullptr);
    loaded->getComponent<field::ColorBallScript>()->SetColor(field::BallColor::red);
    engine::GameObject* gapLeft = ballAt(1, 4);
    engine::GameObject* gapRight = ballAt(1, 6);
    ASSERT_TRUE(gapLeft && gapRight);
    // Up the gap between two blues, into the reds.
    engine::Vec2 aim = (gapLeft->transform().position().xy() + gapRight->transform().position().xy()) * 0.5f;
    shootAt(aim + engine::Vec2{0, 0.3f});
    bool lost = false;
    ASSERT_TRUE(runUntil(
        [&] {
            lost |= status() == GameState::GameOver;
            return status() == GameState::Win;
        },
        8))
        << scenes::gameReport();
    EXPECT_FALSE(lost);
    EXPECT_FALSE(window("MenuGameOver")->activeSelf());
}

// A win whose launcher gives no more balls does not wait for ever: after 3 s without one
// the moves left are dropped and the level ends.
TEST_F(LevelEnd, AWinWithoutLauncherBallsDropsTheMovesAfterThreeSeconds) {
    scenes::chooseLevel(1);
    play(level({kRed}, 0, 8));
    standInWindows();
    shootAt({0, 2});
    scene().find("boxCatapult")->removeComponent(ms().catapult()); // the launcher is gone
    ASSERT_TRUE(runUntil([&] { return status() == GameState::Win; }, 4));
    double won = engine::Time::time;
    ASSERT_TRUE(runUntil([&] { return LevelData::LimitAmount() == 0; }, 5));
    EXPECT_NEAR(engine::Time::time - won, 3, 0.6);
    EXPECT_TRUE(runUntil([&] { return sequenceDone(); }, 20));
}

TEST_F(LevelEnd, AContinueAddsFiveMovesForNoGoldAndCancelsTheWindow) {
    engine::SettingsStore::instance().setInt("Gems", 40);
    play(level({kStripes}, 0, 1));
    standInWindows();
    LevelData::setLimitAmount(0);
    ASSERT_TRUE(runUntil([&] { return status() == GameState::GameOver; }, 1));
    runFor(0.3);
    play::AnimationManager::ContinueAfterLoss();
    EXPECT_EQ(status(), GameState::Playing);
    EXPECT_EQ(LevelData::LimitAmount(), 5.f);
    EXPECT_EQ(progress::MenuStar::Gems, 40);
    runFor(0.5);
    EXPECT_FALSE(window("MenuGameOver")->activeSelf());
    EXPECT_EQ(status(), GameState::Playing);
    // The lost level can be lost again.
    LevelData::setLimitAmount(0);
    ASSERT_TRUE(runUntil([&] { return status() == GameState::GameOver; }, 1));
    runFor(0.7);
    EXPECT_TRUE(window("MenuGameOver")->activeSelf());
}

TEST_F(LevelEnd, WaitAfterCloseTurnsIntoPlayingOneSecondAfterItsLastSetting) {
    play(level({kRed}));
    GamePlay::setGameStatus(GameState::WaitAfterClose);
    runFor(0.5);
    GamePlay::setGameStatus(GameState::WaitAfterClose); // starts the second again
    runFor(0.7);
    EXPECT_EQ(status(), GameState::WaitAfterClose);
    runFor(0.4);
    EXPECT_EQ(status(), GameState::Playing);
}

TEST_F(LevelEnd, TheLevelTwoGuideCanPayForItsBoosts) {
    struct Case {
        bool guide;
        int gold, expected;
    };
    for (const Case& c : {Case{true, 120, 500}, Case{true, 800, 800}, Case{false, 120, 120}}) {
        SCOPED_TRACE(c.gold);
        progress::MenuStar::guideShowL2 = c.guide;
        store().setInt("Gems", c.gold);
        play(level({kRed}), false);
        step();
        EXPECT_EQ(progress::MenuStar::Gems, c.expected);
        EXPECT_EQ(store().getInt("Gems"), c.expected);
    }
}

} // namespace
