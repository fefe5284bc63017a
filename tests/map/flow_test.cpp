// The app from the first launch: the start page, level 1 with the hand, the win and its gold
// window, the map opening level 2 by itself, and level 2 with its guide.
#include "engine/core/input.h"
#include "play/game_play.h"
#include "play/mainscript.h"
#include "tests/map/map_fixture.h"

namespace {

using namespace test;
using field::GameState;
using progress::MenuStar;

class Flow : public MapFixture {
  protected:
    // A press and release on a UI object by name or path, as a script's tap.
    void tap(const std::string& name) {
        auto at = engine::Input::locateByName(name);
        ASSERT_TRUE(at.has_value()) << name;
        engine::Input::push({engine::PointerEvent::Kind::Down, *at});
        step();
        engine::Input::push({engine::PointerEvent::Kind::Up, *at});
        step();
    }
};

TEST_F(Flow, FromTheFirstLaunchToTheSecondLevelsGuide) {
    store().setInt("Lauched", 0); // a fresh install
    open("menu");
    EXPECT_EQ(MenuStar::Lifes, 20);
    click("StartPage/pagePlay");
    ASSERT_TRUE(reaches("game"));
    ASSERT_TRUE(runUntil([&] { return play::mainscript::Instance && status() == GameState::Playing; }, 5));
    EXPECT_EQ(ms().currentLevel, 1);
    EXPECT_TRUE(ms().guideGester->activeSelf());

    // The level is won with three stars.
    play::mainscript::score = 100000;
    ms().stars = 3;
    play::GamePlay::setGameStatus(GameState::Win);
    ASSERT_TRUE(runUntil([&] { return shown("NewMenuComplete"); }, 30));
    EXPECT_EQ(store().getInt("maxLevel"), 1);
    EXPECT_EQ(store().getInt(progress::keys::starsCount(1)), 3);
    tap("NewMenuComplete/dismissView");
    ASSERT_TRUE(reaches("newMap", 5));
    step();
    EXPECT_FALSE(shown("readyToPlay"));
    ASSERT_TRUE(runUntil([&] { return shown("readyToPlay"); }, 1));
    EXPECT_EQ(map::NewMapMain::willGoId, 2);

    tap("readyGoBut");
    ASSERT_TRUE(reaches("game"));
    ASSERT_TRUE(runUntil([&] { return play::mainscript::Instance && status() == GameState::Playing; }, 5));
    EXPECT_EQ(ms().currentLevel, 2);
    EXPECT_EQ(MenuStar::Lifes, 19);
    EXPECT_TRUE(MenuStar::guideShowL2);
    EXPECT_EQ(MenuStar::guideShowL2Step, 1);
    EXPECT_TRUE(ms().guideGester->activeSelf());
    EXPECT_EQ(MenuStar::Gems, 500);
}

} // namespace
