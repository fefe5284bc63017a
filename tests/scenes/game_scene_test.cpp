// The game scene headless: a level played through the same input a player gives.
#include "tests/scenes/game_fixture.h"

#include "engine/core/log.h"
#include "engine/core/report.h"

namespace {

using namespace test;
using field::GameState;

// Drives whole levels through the headless scene: play() writes a level text to a temporary file
// and loads it, pointer events and stepped frames act as the player, and the results are read from
// static game state, the scene's objects and the report text. Score, shots, limits and load errors
// are statics that outlive a scene, so the tests lean on the reset in the fixture's SetUp, and a
// test that loads several scenes has to set or clear what the previous load left.
class GameScene : public GameFixture {};

TEST_F(GameScene, AShotStraightUpPopsTwoRedRows) {
    const std::string red = "3 3 3 3 3 3 3 3 3 3 3";
    play(level({red, red}));
    EXPECT_EQ(status(), GameState::Playing);
    // Two rows of eleven balls; the pop and score checks below count on all 22 being on the field
    // before the shot.
    ASSERT_EQ(fieldBalls().size(), 22u);

    // Press and release straight above the launcher.
    engine::Vec3 launcher = ms().boxCatapult->transform().position();
    // Taking the launcher's own x keeps the shot vertical wherever the scene places the catapult.
    engine::Vec2 p = screenOf({launcher.x, 2.f});
    engine::Input::push({engine::PointerEvent::Kind::Down, p});
    // The press is held for five frames before the release, so aiming runs for several frames,
    // unlike shootAt(), which releases after one.
    steps(5);
    engine::Input::push({engine::PointerEvent::Kind::Up, p});
    runFor(4);

    std::string report = scenes::gameReport();
    EXPECT_NE(report.find("\"balls\": 0"), std::string::npos) << report;
    EXPECT_NE(report.find("\"shots\": 1"), std::string::npos) << report;
    // A floor, not an exact figure: 22 balls at 50 points make 1100, and anything scored on top of
    // that passes too.
    EXPECT_GE(play::mainscript::score, 50 * 22);
    // One move spent on the shot; the win turns the others into bonus balls.
    EXPECT_EQ(field::LevelData::LimitAmount() + static_cast<float>(play::GamePlay::Instance->bonusBalls),
              29.f);
    EXPECT_EQ(status(), GameState::Win);
    EXPECT_NE(report.find("\"status\": \"Win\""), std::string::npos) << report;
}

TEST_F(GameScene, TheDumpSectionCarriesTheLevelsFigures) {
    // Twelve moves differ from the helper's default of 30, so a match on "moves" shows the figure
    // came from this level text.
    play(level({"1 2 3"}, 0, 12));
    auto& sections = engine::Report::sections();
    ASSERT_TRUE(sections.count("game"));
    std::string s = sections["game"]();
    for (const char* key : {"\"status\": \"Playing\"", "\"score\": 0", "\"moves\": 12", "\"level\": 1",
                            "\"balls\": 3", "\"shots\": 0", "\"mode\": \"Vertical\"", "\"error\": null"})
        EXPECT_NE(s.find(key), std::string::npos) << key << " in " << s;
}

TEST_F(GameScene, ABrokenLevelShowsAMessageInsteadOfAField) {
    for (const char* text : {"SIZE 11/70\nLIMIT 0/x\n1 1\n", "SIZE 11/70\n1 1 1 1 1 1 1 1 1 1 1 1\n"}) {
        // Without clearing the log, the message from the first text would satisfy the check for
        // the second.
        engine::Log::clearRecent();
        // Passing false skips the wait for a loaded ball, which would time out and fail here
        // because a blocked level never gets that far.
        play(text, false);
        runFor(3);
        EXPECT_TRUE(fieldBalls().empty());
        EXPECT_EQ(status(), GameState::BlockedGame);
        EXPECT_FALSE(field::creatorBall::loadError.empty());
        engine::GameObject* message = scene().find("LevelMessage");
        ASSERT_NE(message, nullptr);
        std::string report = scenes::gameReport();
        EXPECT_NE(report.find(", line 2 "), std::string::npos) << report;
        EXPECT_NE(report.find("\"stars\": 0"), std::string::npos) << report;
        bool logged = false;
        for (auto& l : engine::Log::recent()) logged |= l.find("cannot be played") != std::string::npos;
        EXPECT_TRUE(logged);
    }
    // A missing shipped level.
    scenes::playLevelFile({});
    // The empty file name just above lifts the override left by play(); only then does the chosen
    // number decide which level is looked up.
    scenes::chooseLevel(9999);
    ASSERT_TRUE(engine::Engine::get().loadSceneNow("game"));
    runFor(1);
    EXPECT_NE(field::creatorBall::loadError.find("Levels/9999"), std::string::npos);
    EXPECT_TRUE(fieldBalls().empty());
}

TEST_F(GameScene, LevelChoiceStoresOpenLevel) {
    // Nothing stored, or 0: level 1.
    for (bool storeZero : {false, true}) {
        // The first round runs on the fresh memory store with no key at all, the second with an
        // explicit 0; both must end at level 1 and its 44 balls.
        if (storeZero) engine::SettingsStore::instance().setInt("OpenLevel", 0);
        ASSERT_TRUE(engine::Engine::get().loadSceneNow("game"));
        runFor(0.2);
        EXPECT_EQ(ms().currentLevel, 1);
        EXPECT_EQ(fieldBalls().size(), 44u);
    }
    EXPECT_EQ(scenes::startScene(std::nullopt, std::nullopt), "menu");
    // Besides naming the scene, a given level number is written to OpenLevel, and the load below
    // picks it up from there. The call itself loads nothing.
    EXPECT_EQ(scenes::startScene(4, std::nullopt), "game");
    EXPECT_EQ(engine::SettingsStore::instance().getInt("OpenLevel"), 4);
    ASSERT_TRUE(engine::Engine::get().loadSceneNow("game"));
    runFor(0.5);
    EXPECT_EQ(ms().currentLevel, 4);
    EXPECT_TRUE(field::creatorBall::loadError.empty()) << field::creatorBall::loadError;
    EXPECT_FALSE(fieldBalls().empty());
}

} // namespace

namespace {

using namespace test;
using field::GameState;

// Follows shots through to their outcome: a win, a loss or a miss, with the order of the states in
// between.
class GamePlayThrough : public GameFixture {};

TEST_F(GamePlayThrough, ARoundedLevelIsWonWhenTheCentreBallIsFree) {
    // The centre ball with a ring of six red balls around it.
    play(level({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0 0 0 0 3 3", "0 0 0 0 3 7 3",
                "0 0 0 0 3 3"},
               1));
    // Six red balls, two in each of the three rows, plus the centre ball written as 7.
    ASSERT_EQ(fieldBalls().size(), 7u);
    shootAt({-0.1f, 1.5f});
    // The win passes through WaitForTarget2 first. Waiting for the two states in turn proves the
    // order, which a single wait for Win would not.
    ASSERT_TRUE(runUntil([&] { return status() == GameState::WaitForTarget2; }, 3));
    ASSERT_TRUE(runUntil([&] { return status() == GameState::Win; }, 6)) << scenes::gameReport();
    EXPECT_EQ(ms().TargetCounter1(), 1);
    EXPECT_GE(play::mainscript::score, 7 * 50);
    runFor(1);
    EXPECT_EQ(scene().findWithTag("centerball"), nullptr); // it flew away
}

TEST_F(GamePlayThrough, TheLastMoveLosesOnlyAfterItsShotIsHandled) {
    // Alternating colours: whatever its colour, the shot meets at most one ball of it.
    play(level({"3 1 3 1 3 1 3 1 3 1 3"}, 0, 1));
    // Looked up before the shot, while the window is still hidden, so the same pointer can be
    // checked before and after it opens.
    engine::GameObject* window = scene().find("Canvas")->findChild("MenuGameOver");
    ASSERT_NE(window, nullptr);
    shootAt({0, 2});
    // The move is taken off before the after-shot sequence ends, so a limit of 0 alone must not be
    // read as a loss.
    ASSERT_TRUE(runUntil([&] { return field::LevelData::LimitAmount() == 0; }, 3));
    EXPECT_EQ(status(), GameState::Playing); // the after-shot sequence still runs
    ASSERT_TRUE(runUntil([&] { return status() == GameState::GameOver; }, 3));
    EXPECT_FALSE(ms().book.newBall);
    EXPECT_FALSE(window->activeSelf()); // the out-of-moves window waits 0.6 s
    // 0.7 s just outlasts the window's 0.6 s delay, counted from the frame in which GameOver was
    // seen.
    runFor(0.7);
    EXPECT_TRUE(window->activeSelf());
}

TEST_F(GamePlayThrough, AReleaseInAFrameWithoutAPhysicsStepStillFires) {
    play(level({"1 1 1"}));
    engine::Vec2 p = screenOf({0, 2});
    // The events are pushed by hand because shootAt() adds a spare frame after the release, which
    // would hide the delay tested here.
    engine::Input::push({engine::PointerEvent::Kind::Down, p});
    step();
    engine::Input::push({engine::PointerEvent::Kind::Up, p});
    step(0.001f); // too short for a physics step
    EXPECT_EQ(play::mainscript::shots, 0);
    // A frame of normal length brings the physics step, and the release kept from the short frame
    // fires exactly once.
    step();
    EXPECT_EQ(play::mainscript::shots, 1);
}

TEST_F(GamePlayThrough, AShotLostBelowTheFieldCountsAsAMiss) {
    play(level({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0 0 0 0 3 7 3"}, 1));
    // The pointer must be taken before firing: loadedBall() returns null once setTarget marks the
    // ball as in flight.
    engine::GameObject* shot = loadedBall();
    shootAt({0, 2});
    field::ball* b = field::ball::of(shot);
    ASSERT_TRUE(b->setTarget);
    // Turned back from the top of a turning field, it comes down past the launcher.
    shot->transform().setPosition({2.5f, -7.4f, 0});
    shot->getComponent<engine::RigidBody>()->setVelocity({0, -30});
    // At 30 units a second the ball drops about 3 units in this 0.1 s, enough to leave the field
    // at the bottom and have its flight ended.
    ASSERT_TRUE(runUntil([&] { return !b->setTarget; }, 0.1));
    ASSERT_TRUE(runUntil([&] { return !ms().book.newBall && !ms().book.newBall2; }, 3));
    // The lost shot still costs its move: 30 - 1 = 29.
    EXPECT_EQ(field::LevelData::LimitAmount(), 29.f);
    EXPECT_TRUE(runUntil([&] { return loadedBall() != nullptr; }, 2)); // the next shot can go
}

TEST_F(GamePlayThrough, EveryShippedLevelLoads) {
    // Clears any level file set earlier, so that chooseLevel() decides what each pass loads.
    scenes::playLevelFile({});
    int rounded = 0, vertical = 0;
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE(n);
        scenes::chooseLevel(n);
        ASSERT_TRUE(engine::Engine::get().loadSceneNow("game"));
        runFor(0.2);
        ASSERT_TRUE(field::creatorBall::loadError.empty()) << field::creatorBall::loadError;
        std::size_t colours = field::LevelData::colorsDict.size();
        EXPECT_GE(colours, 2u);
        EXPECT_LE(colours, 5u);
        EXPECT_GT(fieldBalls().size(), 10u);
        EXPECT_GT(field::LevelData::LimitAmount(), 10.f);
        // The star thresholds must rise strictly; two equal ones would fail here.
        EXPECT_GT(field::LevelData::star3, field::LevelData::star2);
        EXPECT_GT(field::LevelData::star2, field::LevelData::star1);
        (field::LevelData::mode == field::ModeGame::Rounded ? rounded : vertical)++;
        bool hasCentre = scene().findWithTag("centerball") != nullptr;
        // The centre ball must be there in Rounded levels and absent in the others, so the
        // comparison fails in either direction.
        EXPECT_EQ(hasCentre, field::LevelData::mode == field::ModeGame::Rounded);
    }
    // Of the 20 levels at least 4 must be Rounded and at least 11 not; the second counter takes in
    // every mode other than Rounded.
    EXPECT_GT(rounded, 3);
    EXPECT_GT(vertical, 10);
}

} // namespace

namespace {
using namespace test;
using field::GameState;
class LastMove : public GameFixture {};
TEST_F(LastMove, ALastShotThatEmptiesTheFieldWins) {
    // Four red balls and a single move: the shot that uses up the limit is also the one that
    // clears the field, so the win and the loss compete.
    play(level({"0 0 0 0 3 3 3 3 0 0 0"}, 0, 1));
    shootAt({-0.165f, 2});
    std::vector<GameState> seen;
    for (int i = 0; i < 240; ++i) {
        // Only changes of status are stored, so 240 frames shrink to the list of states passed
        // through. A GameOver showing for even one of these frames would appear between Playing
        // and Win.
        if (seen.empty() || seen.back() != status()) seen.push_back(status());
        step();
    }
    EXPECT_EQ(seen, (std::vector<GameState>{GameState::Playing, GameState::Win}));
}
} // namespace
