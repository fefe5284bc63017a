// The heads-up display of the game scene: the counters, the score bar with its star marks,
// the target icon and the dump's figures.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/report.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "field/sound.h"
#include "play/button_handlers.h"
#include "play/counter.h"
#include "play/progress_bar.h"
#include "tests/scenes/game_fixture.h"

namespace {

using namespace test;
using field::GameState;
using field::LevelData;
using play::Counter;
using play::GamePlay;

// A full row of eleven red balls. Used alone it is the top row, so popping it also meets the
// Vertical target.
const std::string kRed = "3 3 3 3 3 3 3 3 3 3 3";

// Finds HUD objects by their path under the canvas. The tests change the store before a load or
// the game's statics after it, then step a frame so that the labels catch up before they are read.
class Hud : public GameFixture {
  protected:
    engine::GameObject* hud(const std::string& path) { return scene().find("Canvas/Hud/" + path); }
    // The path has to name an existing object, since the result of hud() is used directly.
    engine::ui::Text* text(const std::string& path) { return hud(path)->getComponent<engine::ui::Text>(); }
};

TEST_F(Hud, TheCountersShowTheLevelsFigures) {
    // Gems and the level number go in before play(), so the scene starts with them; the score is
    // set afterwards and needs the extra step to reach its label.
    engine::SettingsStore::instance().setInt("Gems", 345);
    scenes::chooseLevel(7);
    play(level({kRed}, 0, 23));
    play::mainscript::score = 1250;
    step();
    EXPECT_EQ(text("TopBar/Level")->text(), "7");
    EXPECT_EQ(text("TopBar/Score")->text(), "1250");
    EXPECT_EQ(text("TopBar/Target")->text(), "0/6");
    EXPECT_EQ(text("TopBar/Gold/Gems")->text(), "345");
    EXPECT_EQ(text("MovesBadge/MovesPlate/Moves")->text(), "23");
    // textFor() gives a counter's text by name alone, which covers counters without going through
    // a label in this HUD. Lives read 20 with nothing stored.
    EXPECT_EQ(Counter::textFor("pageGoldText"), "345");
    EXPECT_EQ(Counter::textFor("Lifes"), "20");
    EXPECT_EQ(Counter::textFor("TargetDescription"), "Clear the top");
}

// With no level number stored (or a broken one) level 1 is played, and the counter says so.
TEST_F(Hud, TheLevelCounterShowsTheLevelPlayedWhenNoneIsStored) {
    // Zero and a negative number both fall back to level 1, in the level played as well as in the
    // label.
    for (int stored : {0, -4}) {
        SCOPED_TRACE(stored);
        engine::SettingsStore::instance().setInt("OpenLevel", stored);
        play(level({kRed}));
        EXPECT_EQ(ms().currentLevel, 1);
        EXPECT_EQ(text("TopBar/Level")->text(), "1");
    }
}

TEST_F(Hud, TheTargetCountKeepsToItsLimits) {
    struct Case {
        int mode, reached, total;
        const char* shown;
        const char* description;
    };
    // The shown count is held between 0 and the total: 9 of 6 gives "6/6", -2 gives "0/6". Modes 0
    // and 1 use fixed totals of 6 and 1 and ignore the 0 given here; mode 2 takes its total from
    // TotalTargets, hence "9/12".
    const Case cases[] = {{0, 9, 0, "6/6", "Clear the top"},
                          {0, -2, 0, "0/6", "Clear the top"},
                          {1, 3, 0, "1/1", "Rescue the Big Cherry Monster"},
                          {2, 9, 12, "9/12", ""}};
    play(level({kRed}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The mode is switched under a running level instead of loading a new one; one frame is
        // enough for the label to follow.
        LevelData::mode = static_cast<field::ModeGame>(c.mode);
        ms().setTargetCounter1(c.reached);
        ms().TotalTargets = c.total;
        step();
        EXPECT_EQ(text("TopBar/Target")->text(), c.shown);
        EXPECT_EQ(Counter::GetTarget(), c.description);
    }
}

TEST_F(Hud, FewMovesTurnTheMovesRedWithAPulseAndItStaysRed) {
    // Six moves is one above the point where the alert starts, so the first check must find the
    // label calm and the drop to 5 must set it off.
    play(level({kRed}, 0, 6));
    std::vector<std::string> sounds;
    // Replaces the sound output with a recorder, so the alerts can be counted by clip name.
    field::Sound::player = [&](std::string_view clip) { sounds.emplace_back(clip); };
    auto* moves = hud("MovesBadge/MovesPlate/Moves")->getComponent<Counter>();
    step();
    EXPECT_FALSE(moves->alerting());
    LevelData::setLimitAmount(5);
    // Not while the level is held: only in play.
    GamePlay::Instance->gameStatus = GameState::BlockedGame;
    step();
    EXPECT_FALSE(moves->alerting());
    // The same 5 moves that were ignored while the level was blocked must now start the alert
    // within one frame.
    GamePlay::Instance->gameStatus = GameState::Playing;
    step();
    EXPECT_TRUE(moves->alerting());
    EXPECT_TRUE(moves->pulsing());
    EXPECT_EQ(text("MovesBadge/MovesPlate/Moves")->color, moves->alertColor);
    // One alert per pulse.
    runFor(2 * moves->pulseSeconds + 0.05);
    // The run lasts two pulses plus a margin of 0.05 s, so two alerts are expected; one per frame
    // would give far more.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "alert"), 2);
    // A continue adds moves: the label stays red.
    play::AnimationManager::ContinueAfterLoss();
    // The continue adds 5 moves to the 5 left. Ten is above the alert limit, yet the colour must
    // not go back.
    step();
    EXPECT_EQ(text("MovesBadge/MovesPlate/Moves")->text(), "10");
    EXPECT_EQ(text("MovesBadge/MovesPlate/Moves")->color, moves->alertColor);
}

TEST_F(Hud, TheStarMarksSitAtTheThresholdsAndLightUp) {
    play(level({kRed}, 0, 30, "100/500/1000"));
    step();
    engine::GameObject* bar = hud("TopBar/ProgressBar");
    auto* script = bar->getComponent<play::ProgressBarScript>();
    auto* slider = bar->getComponent<engine::ui::Slider>();
    float x0 = bar->transform().localPosition().x;
    float w = bar->getComponent<engine::ui::RectTransform>()->size().x;
    // Each threshold divided by the third: 100/1000, 500/1000 and 1000/1000.
    const float shares[] = {0.1f, 0.5f, 1.f};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* mark = hud("TopBar/Star" + std::to_string(i + 1));
        // The bar's position is its centre, so x0 - w / 2 is the left edge. The 0.8 puts the third
        // star at 80% of the width, leaving room for scores beyond it; the first two sit at 8% and
        // 40%.
        EXPECT_NEAR(mark->transform().localPosition().x, x0 - w / 2 + w * shares[i] * 0.8f, 1e-3);
        EXPECT_EQ(mark->getComponent<engine::ui::Image>()->sprite(), "star_empty");
    }
    play::mainscript::score = 600;
    step();
    // The fill uses the same scale as the marks: 600 / 1000 * 0.8 = 0.48, past the second star at
    // 0.4 and short of the third at 0.8.
    EXPECT_NEAR(slider->value(), 0.48f, 1e-4);
    EXPECT_EQ(hud("TopBar/Star2")->getComponent<engine::ui::Image>()->sprite(), "star");
    EXPECT_EQ(hud("TopBar/Star3")->getComponent<engine::ui::Image>()->sprite(), "star_empty");
    // Full at 1.2 times the third threshold, and never beyond.
    script->UpdateDisplay(1.7f);
    // Calls the script directly with a value far past full, to show that the slider stops at
    // maxWidth.
    EXPECT_FLOAT_EQ(slider->value(), script->maxWidth);
}

TEST_F(Hud, TheTargetIconFollowsTheLevelsModeAndColours) {
    struct Case {
        std::string level;
        std::string picture;
        std::vector<std::string> balls; // empty: none shown
    };
    // The three small balls take the level's colours in rising order and start over when there are
    // fewer than three: red alone fills all three, violet and yellow give violet, yellow, violet,
    // and of four colours only the first three appear. A Rounded level shows the cherry and no
    // balls.
    const Case cases[] = {
        {level({kRed}), "target_arrow", {"ball_red", "ball_red", "ball_red"}},
        {level({"4 5 4 5 4 5"}), "target_arrow", {"ball_violet", "ball_yellow", "ball_violet"}},
        {level({"1 2 4 5"}), "target_arrow", {"ball_blue", "ball_green", "ball_violet"}},
        {level({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0 0 0 0 3 7 3"}, 1),
         "target_cherry",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture + " " + std::to_string(c.balls.size()));
        // The icon needs only the started scene, so the wait for the launcher is skipped.
        play(c.level, false);
        step();
        EXPECT_EQ(hud("TopBar/TargetIcon")->getComponent<engine::ui::Image>()->sprite(), c.picture);
        for (int i = 0; i < 3; ++i) {
            // The ball objects must exist even in the cherry case, where they are switched off and
            // not removed.
            engine::GameObject* b = hud("TopBar/TargetIcon")->findChild("TargetBall" + std::to_string(i + 1));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->activeSelf(), !c.balls.empty());
            if (!c.balls.empty()) {
                EXPECT_EQ(b->getComponent<engine::ui::Image>()->sprite(),
                          c.balls[static_cast<std::size_t>(i)]);
            }
        }
    }
}

// The stars of popped top balls reach the icon and the counter counts them; a win ends on 6/6.
TEST_F(Hud, TheTargetCounterCountsTheStarsThatReachTheIcon) {
    play(level({kRed}, 0, 5));
    EXPECT_EQ(text("TopBar/Target")->text(), "0/6");
    shootAt({0, 2});
    // Four seconds leave time for the pops and for the stars to fly to the icon, since the count
    // rises on arrival and not at the pop.
    runFor(4);
    // Eleven top balls are popped, but the count stops at its total of 6.
    EXPECT_EQ(text("TopBar/Target")->text(), "6/6");
}

TEST_F(Hud, TheHandIsHiddenUntilAGuideNeedsIt) {
    // No first-level guide due: the hand stays hidden.
    engine::SettingsStore::instance().setInt("guideShowL1", 1);
    // The guide key is stored before each load: 1 means the guide has been shown, 0 that it is
    // still due.
    play(level({kRed}));
    EXPECT_FALSE(ms().guideGester->activeSelf());
    // The first-level guide: the hand sweeps until the first shot is handled.
    engine::SettingsStore::instance().setInt("guideShowL1", 0);
    play(level({kRed}));
    engine::GameObject* hand = ms().guideGester.get();
    ASSERT_TRUE(hand->activeSelf());
    engine::Vec3 first = hand->transform().localPosition();
    runFor(0.5);
    // Half a second of sweeping must move the hand by more than 10 canvas units, so a hand that is
    // merely visible fails.
    EXPECT_GT(engine::Vec3::distance(first, hand->transform().localPosition()), 10.f);
    // Waits for the whole after-shot sequence, because the hand goes away when the shot has been
    // handled and not on the release.
    shootAndSettle({0, 2});
    EXPECT_FALSE(hand->activeSelf());
}

TEST_F(Hud, TheDumpCarriesTheLevelsFiguresAndTheInventory) {
    // Only gems and one boost are stored, so the other boosts must be reported as 0 and not left
    // out.
    engine::SettingsStore::instance().setInt("Gems", 120);
    engine::SettingsStore::instance().setInt("FireBallBoost", 2);
    play(level({kRed}));
    std::string s = engine::Report::sections()["game"]();
    // The keys are matched as plain text, so spacing counts, and the order of the three boosts
    // does too.
    for (const char* key :
         {"\"stars\": 0", "\"combo\": 0", "\"targets\": 0", "\"gold\": 120", "\"lives\": 20",
          "\"boosts\": {\"FiveBallsBoost\": 0, \"ColorBallBoost\": 0, \"FireBallBoost\": 2}",
          "\"bonusBalls\": 0"})
        EXPECT_NE(s.find(key), std::string::npos) << key << " in " << s;
}

} // namespace
