// The level-2 guide as a player follows it or breaks it, the first level's hand, and the tip
// windows.
#include <algorithm>
#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "play/button_handlers.h"
#include "play/tip_windows.h"
#include "tests/scenes/game_fixture.h"

namespace {

using namespace test;
using field::GameState;
using progress::MenuStar;

const std::string kRow = "1 1 2 2 4 4 5 5 1 1 2";

// Plays the guide through real button clicks and shots, then reads its step, the hand and the
// gold. The guide's flags are static and outlive a scene, so the tests set the ones they depend on
// before play().
class Guide : public GameFixture {
  protected:
    // Level 2 started from the map on the guide's first step, with no gold.
    void startLevelTwo() {
        auto& store = engine::SettingsStore::instance();
        store.setInt("OpenLevel", 2);
        // Starting from nothing makes the grant visible: with the guide on, a balance below 500 is
        // raised to 500 as the level starts.
        store.setInt("Gems", 0);
        store.setInt("guideShowL1", 1); // the first level's guide is behind the player
        MenuStar::guideShowL2 = true;
        MenuStar::guideShowL2Step = 1;
        play(level({kRow, kRow, kRow, kRow}));
    }
    // Takes a path below the Hud, so a nested button such as "TopBar/setBut" works too.
    void press(const std::string& button) {
        scene().find("Canvas/Hud/" + button)->getComponent<engine::ui::Button>()->click();
    }
    bool handShown() { return ms().guideGester->activeSelf(); }
    engine::Vec3 hand() { return ms().guideGester->transform().localPosition(); }
    // A press and release on the play area that the guide must not let fire.
    void releaseWithoutShot() {
        int before = play::mainscript::shots;
        // Below the aim line's reach: the press does not end the guide, the release fires nothing.
        engine::Vec2 p = screenOf({0, 2});
        // Only the release is pushed, with no Down before it, because a press on the play area can
        // end the guide.
        engine::Input::push({engine::PointerEvent::Kind::Up, p});
        steps(3);
        EXPECT_EQ(play::mainscript::shots, before);
    }
};

// Odd steps wait for a button with the hand shown, even steps wait for a shot with the hand
// hidden. One pass of the loop therefore covers two steps: 1 to 3, 3 to 5 and 5 to 7.
TEST_F(Guide, TheWholeLevelTwoSequenceLeavesSeventyGold) {
    startLevelTwo();
    EXPECT_EQ(MenuStar::Gems, 500);
    // The first two next balls are red, then blue.
    struct Step {
        const char* button;
        engine::Vec3 at;
    };
    const Step steps[] = {
        {"Change", {280, -400, 0}}, {"ColorBallButton", {150, -500, 0}}, {"FireBallButton", {300, -500, 0}}};
    int step = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(step);
        ASSERT_EQ(MenuStar::guideShowL2Step, step);
        EXPECT_TRUE(handShown());
        EXPECT_EQ(hand(), s.at);
        releaseWithoutShot();
        // The boosts mark the loaded ball, so the launcher has to be refilled after the previous
        // shot before the button is pressed.
        ASSERT_TRUE(runUntil([&] { return loadedBall() != nullptr; }, 3));
        press(s.button);
        EXPECT_EQ(MenuStar::guideShowL2Step, step + 1);
        EXPECT_FALSE(handShown());
        shootAndSettle({0, 3});
        step += 2;
        // The third shot leads to step 7, where the guide is over. That end is checked after the
        // loop.
        if (step <= 5) {
            EXPECT_EQ(MenuStar::guideShowL2Step, step);
        }
    }
    EXPECT_EQ(MenuStar::guideShowL2Step, 7);
    EXPECT_FALSE(MenuStar::guideShowL2);
    EXPECT_FALSE(handShown());
    // The swap is free, and the two boosts cost 150 and 280: 500 - 430 = 70.
    EXPECT_EQ(MenuStar::Gems, 70);
}

// Breaking off the guide does not cost the player the shot, and the 500 gold granted at the start
// stays.
TEST_F(Guide, APressOnThePlayAreaAtStepOneEndsTheGuideAndTheShotFires) {
    startLevelTwo();
    ASSERT_TRUE(handShown());
    shootAndSettle({0, 3});
    EXPECT_FALSE(MenuStar::guideShowL2);
    EXPECT_FALSE(handShown());
    EXPECT_EQ(MenuStar::Gems, 500);
}

TEST_F(Guide, TheFireBallAtStepThreeOrTheSettingsButtonEndTheGuideAndBuyNothing) {
    for (const char* button : {"FireBallButton", "TopBar/setBut"}) {
        SCOPED_TRACE(button);
        startLevelTwo();
        // Jumps straight to step 3 without the swap and its shot, so guideAnimation() has to be
        // called by hand to bring the display in line with the step.
        MenuStar::guideShowL2Step = 3;
        ms().guideAnimation();
        press(button);
        EXPECT_FALSE(MenuStar::guideShowL2);
        EXPECT_FALSE(handShown());
        EXPECT_EQ(MenuStar::Gems, 500);
        // The settings press is used up by ending the guide, so its window must stay closed.
        EXPECT_FALSE(scene().find("Canvas")->findChild("NewGameSet")->activeSelf());
    }
}

TEST_F(Guide, LevelTwoPlayedAgainHasNoGuide) {
    engine::SettingsStore::instance().setInt("OpenLevel", 2);
    // The level number is still 2, which shows that the flag decides whether the guide runs.
    MenuStar::guideShowL2 = false;
    play(level({kRow, kRow}));
    EXPECT_FALSE(handShown());
    shootAndSettle({0, 3});
}

TEST_F(Guide, TheFirstLevelsHandSweepsUntilTheFirstShot) {
    engine::SettingsStore::instance().setInt("OpenLevel", 1);
    MenuStar::guideShowL1 = true;
    play(level({kRow, kRow}));
    ASSERT_TRUE(handShown());
    engine::Vec3 a = hand();
    runFor(0.7);
    EXPECT_NE(hand(), a);
    // Over two whole sweeps there and back the hand stays on its curve between (-200, -200)
    // and (200, -200), whose highest point is (0, -100): it never jumps to the centre.
    float left = 0, right = 0;
    for (int frame = 0; frame < 4 * 84; ++frame) {
        engine::Vec3 p = hand();
        ASSERT_LE(p.y, -100 + 0.5f) << "frame " << frame << " x " << p.x;
        ASSERT_LE(std::abs(p.x), 200 + 0.5f);
        float t = (p.x + 200) / 400; // the curve's x grows evenly with its parameter
        ASSERT_NEAR(p.y, -200 * ((1 - t) * (1 - t) + t * t), 2.f) << "frame " << frame;
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        step();
    }
    EXPECT_LT(left, -190);
    EXPECT_GT(right, 190);
    shootAndSettle({0, 3});
    EXPECT_FALSE(handShown());
}

TEST_F(Guide, TheTipWindowsShowTheLevelsTipAndItsModesPicture) {
    struct Case {
        int level, entry;
    };
    // Levels with a tip give its index. Level 9, between two such levels, and level 300, past the
    // last one here, give -1 for no tip.
    for (Case c : {Case{1, 0}, Case{8, 7}, Case{11, 8}, Case{15, 9}, Case{17, 10}, Case{26, 11}, Case{41, 12},
                   Case{9, -1}, Case{300, -1}})
        EXPECT_EQ(play::Tutorial::tipIndex(c.level), c.entry) << c.level;

    engine::SettingsStore::instance().setInt("OpenLevel", 3);
    play(level({kRow, kRow}));
    engine::GameObject* pre = scene().find("Canvas")->findChild("PreTutorial");
    for (auto [mode, picture] : {std::pair{field::ModeGame::Vertical, "tip_vertical"},
                                 std::pair{field::ModeGame::Rounded, "tip_rounded"}}) {
        // The mode is changed after the level has started, so Info() must choose the picture from
        // the current mode each time it opens.
        field::LevelData::mode = mode;
        scene().find("Canvas/Hud")->getComponent<play::AnimationManager>()->Info();
        ASSERT_TRUE(pre->activeSelf());
        EXPECT_TRUE(ms().hasMask);
        EXPECT_EQ(pre->findChild("preTipPicture")->getComponent<engine::ui::Image>()->sprite(), picture);
        pre->getComponent<play::PreTutorial>()->Stop();
        EXPECT_FALSE(pre->activeSelf());
        // The mask blocks play while the window is open. If Stop() left it set, the aim line would
        // stay off after closing.
        EXPECT_FALSE(ms().hasMask);
        EXPECT_EQ(status(), GameState::Playing);
    }
}

// The start page shows the next level's tip with no level behind it: closing the window
// and pressing Play leaves no status to give back and nothing to complain about.
TEST_F(Guide, TheStartPagesTipWindowClosesWithoutALevel) {
    ASSERT_TRUE(engine::Engine::get().loadSceneNow("menu"));
    step();
    engine::GameObject* tip = scene().find("Canvas")->findChild("Tutorial");
    ASSERT_NE(tip, nullptr);
    scene().find("Canvas/StartPage/infoBut")->getComponent<engine::ui::Button>()->click();
    ASSERT_TRUE(tip->activeSelf());
    engine::Log::clearRecent();
    tip->getComponent<play::Tutorial>()->Stop();
    EXPECT_FALSE(tip->activeSelf());
    EXPECT_EQ(play::GamePlay::GameStatus(), GameState::Playing);
    EXPECT_EQ(engine::Log::recent(), std::vector<std::string>{});
}

} // namespace
