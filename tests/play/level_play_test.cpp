// The level controller's main loop as a player meets it: misses and combos, the score
// label, stars and the bar fraction, the back key and the replay start.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/ui/text.h"
#include "field/ball.h"
#include "field/sound.h"
#include "tests/scenes/game_fixture.h"

namespace {

using namespace test;
using field::GameState;
using play::mainscript;

const std::string kRed = "3 3 3 3 3 3 3 3 3 3 3";
const std::string kStripes = "3 1 3 1 3 1 3 1 3 1 3"; // a shot meets at most one ball of its colour

class LevelPlay : public GameFixture {
  protected:
    std::vector<std::string> sounds;
    void recordSounds() {
        field::Sound::player = [this](std::string_view clip) { sounds.emplace_back(clip); };
    }
    int count(const std::string& clip) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), clip));
    }
};

// A group of twelve pops: each ball grows on screen before its sparkle, and the pop is heard
// as the combo's note, not as twelve sounds at once.
TEST_F(LevelPlay, APoppedBallGrowsBeforeItsSparkleAndTheGroupMakesOneSound) {
    play(level({kRed}));
    recordSounds();
    std::vector<engine::Ref<engine::GameObject>> field;
    for (engine::GameObject* b : fieldBalls()) field.emplace_back(b);
    shootAt({0, 2});
    ASSERT_TRUE(runUntil([&] { return field::ball::of(field.front().get())->Destroyed(); }, 3));
    step();
    for (auto& r : field) {
        auto* sprite = r->getComponent<engine::SpriteRenderer>();
        EXPECT_TRUE(sprite->enabled()) << "a hole where a popped ball grows";
    }
    runFor(0.25);
    int grown = 0;
    for (auto& r : field)
        if (r) {
            EXPECT_FALSE(r->getComponent<engine::SpriteRenderer>()->enabled());
            grown += r->transform().localScale().x > 1.15f;
        }
    EXPECT_GT(grown, 0);
    runFor(1);
    EXPECT_EQ(count("burst"), 0);
    EXPECT_EQ(count("combo_0"), 1);
}

TEST_F(LevelPlay, TheComboPlaysRisingNotesAndDoublesTheScoreFromSix) {
    play(level({kRed}));
    recordSounds();
    int bugsSent = 0;
    mainscript::DestroyBugs = [&] { ++bugsSent; };
    struct Step {
        int combo;
        std::vector<std::string> sounds;
        int doubleScore;
    };
    const Step steps[] = {
        {1, {"combo_0"}, 1},
        {2, {"combo_1"}, 1},
        {5, {"combo_4"}, 1},
        {6, {"combo_5", "combo_5"}, 2},
        {7, {"combo_5", "combo_5"}, 2},
        {12, {"combo_5", "combo_5"}, 2},
        {0, {}, 1},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.combo);
        sounds.clear();
        ms().setComboCount(st.combo);
        EXPECT_EQ(sounds, st.sounds);
        EXPECT_EQ(mainscript::doubleScore, st.doubleScore);
    }
    EXPECT_EQ(bugsSent, 1); // only the break of the combo sends critters away
}

TEST_F(LevelPlay, AMissResetsTheComboAndSchedulesTheCellScan) {
    play(level({kStripes}));
    int bugsSent = 0;
    mainscript::DestroyBugs = [&] { ++bugsSent; };
    ms().setComboCount(6);
    ASSERT_EQ(mainscript::doubleScore, 2);
    shootAt({0, 2});
    // The frame in which the main loop takes the rested shot.
    ASSERT_TRUE(runUntil([&] { return field::LevelData::LimitAmount() == 29.f; }, 3))
        << "the shot never rested";
    EXPECT_EQ(ms().ComboCount(), 0);
    EXPECT_EQ(mainscript::doubleScore, 1);
    EXPECT_EQ(bugsSent, 1);
    EXPECT_EQ(ms().bounceCounter, 0);
    EXPECT_NEAR(ms().dropDownTime, engine::Time::time + 0.5, 1e-6);
}

TEST_F(LevelPlay, TheSixthBurstingShotDoublesTheScore) {
    play(level({kRed, kRed}));
    recordSounds();
    ms().setComboCount(5);
    sounds.clear();
    shootAndSettle({0, 2});
    EXPECT_EQ(ms().ComboCount(), 6);
    EXPECT_EQ(mainscript::doubleScore, 2);
    EXPECT_EQ(count("combo_5"), 2);
}

TEST_F(LevelPlay, StarsComeInTheFrameTheScorePassesThemAndNeverGoBack) {
    play(level({kRed}, 0, 30, "100/500/1000"));
    struct Case {
        int score;
        float bar;
        int stars;
    };
    // Stars only rise: going back to 0 keeps the three.
    const Case cases[] = {{0, 0.f, 0},     {100, 0.08f, 1}, {500, 0.4f, 2},
                          {1000, 0.8f, 3}, {1200, 1.0f, 3}, {0, 0.f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        mainscript::score = c.score;
        step();
        EXPECT_NEAR(ms().progress, c.bar, 1e-5);
        EXPECT_EQ(ms().stars, c.stars);
    }
    // One big burst from nothing: three stars at once.
    mainscript::score = 0;
    ms().stars = 0;
    ms().PopupScore(1500, {0, 0, 0});
    step();
    EXPECT_EQ(ms().stars, 3);
}

TEST_F(LevelPlay, ThePopupScoreFloatsOverTheFieldForOneSecond) {
    play(level({kRed}));
    mainscript::score = 10;
    ms().PopupScore(250, {1, 2, 0});
    ms().PopupScore(50, {-1, 0, 0}, true);
    EXPECT_EQ(mainscript::score, 310);
    engine::GameObject* canvas = scene().find("CanvasScore");
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->transform().childCount(), 2u);
    engine::GameObject* big = &canvas->transform().child(0).gameObject();
    engine::GameObject* small = &canvas->transform().child(1).gameObject();
    EXPECT_EQ(big->getComponentInChildren<engine::ui::Text>()->text(), "250");
    EXPECT_FLOAT_EQ(big->transform().localScale().x, 1280.f / 800.f);
    EXPECT_FLOAT_EQ(small->transform().localScale().x, 1280.f / 800.f / 2);
    // Over the point it was won at: (1, 2) in the world is right of and above the centre.
    engine::Vec2 expected = screenOf({1, 2});
    EXPECT_NEAR(big->transform().localPosition().x, expected.x - 360, 1);
    runFor(0.9);
    EXPECT_EQ(canvas->transform().childCount(), 2u);
    runFor(0.2);
    EXPECT_EQ(canvas->transform().childCount(), 0u);
}

TEST_F(LevelPlay, TheBackKeyQuitsAtOnce) {
    play(level({kRed}));
    EXPECT_FALSE(engine::Engine::get().quitRequested());
    engine::Input::pushBack();
    step();
    EXPECT_TRUE(engine::Engine::get().quitRequested());
}

TEST_F(LevelPlay, AReplayAfterALossOpensTheLevelInfoWindow) {
    // The level-info window belongs to the map's part of the scene; here a stand-in child.
    engine::Engine::get().registerScene("game", [](engine::Scene& s) {
        scenes::buildGame(s);
        s.create("readyToPlay", s.find("Canvas"))->setActive(false);
    });
    for (bool replay : {false, true}) {
        SCOPED_TRACE(replay);
        play::GamePlay::endPlayAgain = replay;
        play(level({kRed}), false);
        engine::GameObject* window = scene().find("Canvas")->findChild("readyToPlay");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->activeSelf(), replay);
    }
}

TEST_F(LevelPlay, TheControllersOwnSoundFollowsNoSound) {
    for (int muted : {0, 1}) {
        engine::SettingsStore::instance().setInt("noSound", muted);
        play(level({kRed}), false);
        step();
        auto* own = ms().gameObject().getComponent<engine::AudioSource>();
        ASSERT_NE(own, nullptr);
        EXPECT_FLOAT_EQ(own->volume(), muted ? 0.f : 0.5f);
    }
}

} // namespace
