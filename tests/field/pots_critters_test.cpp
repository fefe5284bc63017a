// Pots, critters, target-star markers and the two small scene behaviours, in the game scene.
#include <algorithm>
#include <numeric>

#include "engine/audio/audio.h"
#include "engine/core/templates.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/text.h"
#include "field/auto_destroy.h"
#include "field/bug.h"
#include "field/color_ball_script.h"
#include "field/pot.h"
#include "field/remain_line.h"
#include "scenes/game_parts.h"
#include "tests/scenes/game_fixture.h"

namespace {

using namespace test;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using field::BallColor;
using field::Bug;
using field::GameState;
using field::Pot;

// One row of eleven equal entries. Tests that want more rows pass it to level() several times.
const std::string kRed11 = "3 3 3 3 3 3 3 3 3 3 3";

// Plays a level in the game scene and records score gains as differences. The credits list starts
// empty and is filled only after recordCredits() has set a baseline, so points earned while the
// level starts do not reach it.
class PotsAndCritters : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Tests compare play counts as plain numbers, so each test has to start from zero.
        engine::Audio::resetCounts();
    }
    // The score gained in each frame from now on (one credit a frame in these tests).
    void recordCredits() {
        // The baseline is the score as it stands now; only later changes become credits.
        lastScore_ = play::mainscript::score;
        engine::Engine::get().setHook(engine::Engine::Stage::FrameEnd, "test-credits",
                                      [this] { noteCredit(); });
    }
    void TearDown() override {
        // The hook's lambda holds a pointer to this fixture, so it has to go before the fixture
        // does.
        engine::Engine::get().clearHook(engine::Engine::Stage::FrameEnd, "test-credits");
        GameFixture::TearDown();
    }
    // Appends the change since the last call: a score going from 100 to 125 appends 25. A call
    // without a change appends nothing, so knock() and the frame hook can both call it without
    // counting a gain twice. Gains that fall between two calls merge into one entry.
    void noteCredit() {
        int32_t s = play::mainscript::score;
        // A negative lastScore_ means there is no baseline yet; the first call then only sets one.
        if (lastScore_ >= 0 && s != lastScore_) credits.push_back(s - lastScore_);
        lastScore_ = s;
    }
    std::vector<Pot*> pots() { return scene().findObjectsOfType<Pot>(); }
    std::vector<Bug*> critters() { return scene().findObjectsOfType<Bug>(); }
    // An empty list counts as not arrived, since all_of is true for no elements and the wait would
    // end at once.
    bool allArrived() {
        auto c = critters();
        return !c.empty() && std::all_of(c.begin(), c.end(), [](Bug* b) { return b->arrived(); });
    }
    // Recording starts only after every critter has arrived, so the lists in the tests begin with
    // the first ball or knock.
    void playAndSettle(const std::string& text = level({kRed11, kRed11})) {
        play(text);
        ASSERT_TRUE(runUntil([&] { return allArrived(); }, 4)) << "the critters never reached their places";
        recordCredits();
    }
    // A ball that starts to fall at a world point, as a detached field ball does.
    GameObject* dropBall(Vec2 at) {
        GameObject* o = creator().createBall({at.x, at.y, 0}, BallColor::red, false, 1, true);
        field::ball::of(o)->StartFall();
        return o;
    }
    // A ball touching the critter with a solid contact.
    void knock(Bug* critter, GameObject* ballObject) {
        // The contact is built by hand and handed straight to the critter, with no physics step.
        // Noting the credit at once keeps several knocks within one frame as separate entries.
        engine::Contact c;
        c.other = ballObject;
        c.trigger = false;
        critter->onContact(c);
        noteCredit();
    }
    // Finds a critter by its world x, give or take 0.05, and gives null when none stands there.
    Bug* critterAt(float x) {
        for (Bug* b : critters())
            if (std::abs(b->transform().position().x - x) < 0.05f) return b;
        return nullptr;
    }
    int sum() { return std::accumulate(credits.begin(), credits.end(), 0); }

    std::vector<int32_t> credits;

  private:
    // -1 stands for "no baseline yet"; see noteCredit().
    int32_t lastScore_ = -1;
};

TEST_F(PotsAndCritters, APotShowsItsPointsTimesTheDoubleScoreButCreditsItsOwn) {
    playAndSettle();
    auto all = pots();
    ASSERT_EQ(all.size(), scenes::potsLayout::kPots.size());
    Pot* pot = all[1];
    // A round value set by hand: the label should read 100, then 200.
    pot->score = 100;
    // The loop leaves doubleScore at 2, so the catch below happens with doubling on, and a credit
    // of 100 instead of 200 shows that only the label is multiplied.
    for (int doubled : {1, 2}) {
        play::mainscript::doubleScore = doubled;
        step();
        ASSERT_TRUE(pot->label);
        EXPECT_EQ(pot->label->text(), std::to_string(100 * doubled));
    }
    int before = play::mainscript::score;
    Vec3 p = pot->transform().position();
    // The Ref turns false once the ball is destroyed, which is how the test sees the catch.
    engine::Ref<GameObject> b = dropBall({p.x, p.y + 1.2f});
    ASSERT_TRUE(runUntil([&] { return !b; }, 0.3)) << "the pot did not catch the ball";
    EXPECT_NE(scene().find("PotSplash"), nullptr);
    runFor(2.1);
    // Its own 100, once, and nothing for a burst; the splash went after 2 s.
    EXPECT_EQ(credits, std::vector<int32_t>{100});
    EXPECT_EQ(play::mainscript::score, before + 100);
    EXPECT_EQ(scene().find("PotSplash"), nullptr);
    EXPECT_EQ(engine::Audio::playCount("pops"), 1);
}

// One ball is dropped over each pot from the same height, so the catches come close together and
// crowd the sound window.
TEST_F(PotsAndCritters, FourCatchesWithinAFifthOfASecondPlayThreePops) {
    playAndSettle();
    std::vector<engine::Ref<GameObject>> balls;
    int expected = 0;
    for (Pot* pot : pots()) {
        Vec3 p = pot->transform().position();
        balls.emplace_back(dropBall({p.x, p.y + 1.2f}));
        // Added up from the pots themselves, so the test holds for whatever points they carry.
        expected += pot->score;
    }
    ASSERT_TRUE(
        runUntil([&] { return std::none_of(balls.begin(), balls.end(), [](auto& r) { return !!r; }); }, 0.3));
    runFor(0.5);
    // The sum is compared, not the list, because catches in the same frame merge into one credit.
    EXPECT_EQ(sum(), expected);
    EXPECT_EQ(engine::Audio::playCount("pops"), 3);
    EXPECT_EQ(ms().book.potSounds, 0);
    // The window has passed: the next catch is heard again.
    Vec3 p = pots()[0]->transform().position();
    // Three pops were heard before, so one more audible catch makes four.
    engine::Ref<GameObject> late = dropBall({p.x, p.y + 1.2f});
    ASSERT_TRUE(runUntil([&] { return !late; }, 0.3));
    EXPECT_EQ(engine::Audio::playCount("pops"), 4);
}

TEST_F(PotsAndCritters, CrittersHopOntoFreePlacesAndTurnSolidOnArrival) {
    play(level({kRed11}), false);
    std::vector<Bug*> all = critters();
    ASSERT_EQ(all.size(), scenes::potsLayout::kCritterStarts.size());
    // Below any height a critter reaches, so the first one looked at replaces it.
    float highest = -100;
    bool solidEarly = false;
    // The time limit ends the loop when a critter never arrives; the assertion after it then fails
    // instead of the test hanging.
    while (!allArrived() && engine::Time::time < 4) {
        for (Bug* b : all) {
            highest = std::max(highest, b->transform().localPosition().y);
            auto* c = b->gameObject().getComponent<engine::CircleCollider>();
            // Stays true once set, so a single frame with a solid collider before arrival is
            // enough to fail the test.
            solidEarly |= !b->arrived() && !c->isTrigger();
        }
        step();
    }
    ASSERT_TRUE(allArrived());
    EXPECT_FALSE(solidEarly);
    EXPECT_GT(highest, 3.f); // the hop rises 3 units over the way in
    // A set keeps each place once, so its size equals the number of critters only if no two share
    // a place.
    std::set<GameObject*> places;
    for (Bug* b : all) {
        GameObject* place = &b->transform().parent()->gameObject();
        EXPECT_EQ(place->transform().parent()->gameObject().name(), "Spiders");
        places.insert(place);
        // An arrived critter is a child of its place, so local 0, 0 means it sits exactly on it.
        EXPECT_NEAR(b->transform().localPosition().x, 0, 1e-4);
        EXPECT_NEAR(b->transform().localPosition().y, 0, 1e-4);
        EXPECT_FALSE(b->gameObject().getComponent<engine::CircleCollider>()->isTrigger());
        EXPECT_EQ(b->color, 0);
    }
    EXPECT_EQ(places.size(), all.size());
}

TEST_F(PotsAndCritters, AFallingBallKnocksACritterAndItBumpsBack) {
    playAndSettle();
    Bug* critter = critterAt(0);
    ASSERT_NE(critter, nullptr);
    Vec3 home = critter->transform().position();
    // A little to the left: the critter is pushed to the right.
    dropBall({home.x - 0.15f, home.y + 1.0f});
    // The bump goes out and comes back, so the largest offset over the 30 steps is kept, not the
    // last one.
    float furthest = 0;
    for (int i = 0; i < 30; ++i) {
        step();
        furthest = std::max(furthest, critter->transform().position().x - home.x);
    }
    ASSERT_FALSE(credits.empty());
    // Only the first credit is checked, since the ball may earn more as it falls on.
    EXPECT_EQ(credits.front(), 25);
    EXPECT_EQ(engine::Audio::playCount("bug"), 1);
    EXPECT_GT(furthest, 0.1f);
    runFor(0.5);
    EXPECT_NEAR(critter->transform().position().x, home.x, 1e-4);
    EXPECT_NEAR(critter->transform().position().y, home.y, 1e-4);
    EXPECT_FLOAT_EQ(critter->transform().localScale().x, 1.f);
}

// The expected numbers fit 25 × (colour + 1) × the ball's count, with the count stopping at 2. One
// ball on three critters of colour 0 gives 25, 50, 50; a fresh ball gives 75 on colour 2 and 50 on
// colour 1.
TEST_F(PotsAndCritters, KnocksScoreByTheBallsCountAndTheCrittersColour) {
    playAndSettle();
    std::vector<Bug*> all = critters();
    ASSERT_EQ(all.size(), 3u);
    GameObject* one = creator().createBall({0, 3, 0}, BallColor::red, false, 1, true);
    for (Bug* b : all) knock(b, one);
    EXPECT_EQ(credits, (std::vector<int32_t>{25, 50, 50}));
    EXPECT_EQ(field::ball::of(one)->HitBug, 2);

    // A trigger touch knocks nothing.
    credits.clear();
    engine::Contact touch;
    touch.other = one;
    touch.trigger = true;
    all[0]->onContact(touch);
    // Without this call the list would be empty whether or not the touch had scored.
    noteCredit();
    EXPECT_TRUE(credits.empty());

    // The top colour: 75 for a first knock, then colour 1 and a bonus ball that falls from
    // 1 unit above; a fresh ball then earns 50.
    Bug* top = all[1];
    top->ChangeColor(2);
    // Compared as a difference, because the sound may have played earlier in the test.
    int combosBefore = engine::Audio::playCount("combo_5");
    // The first ball already has a count of 2, so a first knock needs a new one.
    GameObject* fresh = creator().createBall({0, 3, 0}, BallColor::red, false, 1, true);
    knock(top, fresh);
    EXPECT_EQ(credits, std::vector<int32_t>{75});
    EXPECT_EQ(top->color, 1);
    EXPECT_EQ(top->gameObject().getComponent<engine::SpriteRenderer>()->sprite(), "bug_1");
    EXPECT_EQ(engine::Audio::playCount("combo_5"), combosBefore + 1);
    // No step has run since the knock, so the bonus ball is still where it was made: a falling
    // ball, neither of the two made here, within 0.01 of the point 1 unit above the critter.
    GameObject* bonus = nullptr;
    Vec3 at = top->transform().position();
    for (auto& o : scene().objects())
        if (auto* b = field::ball::of(o.get()); b && b->falling && o.get() != fresh && o.get() != one)
            if (Vec2::distance(o->transform().position().xy(), {at.x, at.y + 1}) < 0.01f) bonus = o.get();
    ASSERT_NE(bonus, nullptr) << "no bonus ball above the critter";
    EXPECT_EQ(bonus->layer(), field::layers::Falling);
    EXPECT_TRUE(field::LevelData::hasColor(bonus->getComponent<field::ColorBallScript>()->mainColor));
    GameObject* next = creator().createBall({0, 3, 0}, BallColor::red, false, 1, true);
    knock(top, next);
    EXPECT_EQ(credits, (std::vector<int32_t>{75, 50}));
}

// All six knocks fall in one frame, each with its own ball. Four are heard; after 0.35 s the
// counter is back at 0 and the next knock makes five.
TEST_F(PotsAndCritters, KnockSoundsAreLimitedToFourInAThirdOfASecond) {
    playAndSettle();
    Bug* critter = critters()[0];
    for (int i = 0; i < 6; ++i)
        knock(critter, creator().createBall({0, 3, 0}, BallColor::red, false, 1, true));
    EXPECT_EQ(engine::Audio::playCount("bug"), 4);
    runFor(0.35);
    EXPECT_EQ(ms().book.bugSounds, 0);
    knock(critter, creator().createBall({0, 3, 0}, BallColor::red, false, 1, true));
    EXPECT_EQ(engine::Audio::playCount("bug"), 5);
}

// The cases fit this order: a combo of 0 gives colour 0, a multiple of 5 gives 2, another multiple
// of 3 gives 1, the rest 0. The 15 shows that five goes before three.
TEST_F(PotsAndCritters, ACrittersColourFollowsTheComboAtItsStart) {
    playAndSettle();
    // (A combo of 0, last, also sends the critters on the places away.)
    const std::pair<int, int> cases[] = {{3, 1}, {5, 2}, {6, 1}, {7, 0}, {9, 1}, {10, 2}, {15, 2}, {0, 0}};
    for (auto [combo, colour] : cases) {
        // Set before the critter exists, because the colour is chosen when it starts, in the step
        // below.
        ms().setComboCount(combo);
        GameObject* o = scene().create("LateBug");
        o->addComponent<engine::SpriteRenderer>("bug_0");
        o->addComponent<engine::CircleCollider>(0.3f)->setTrigger(true);
        Bug* b = o->addComponent<Bug>();
        step();
        EXPECT_EQ(b->color, colour) << "combo " << combo;
        EXPECT_EQ(o->getComponent<engine::SpriteRenderer>()->sprite(), "bug_" + std::to_string(colour));
        // A combo of 0 is left out, since it frees places and the late critter may then take one.
        if (combo > 0) {
            // Every place is taken: it stays where it is, as the scene made it.
            EXPECT_EQ(o->transform().parent(), nullptr);
            EXPECT_TRUE(o->getComponent<engine::CircleCollider>()->isTrigger());
        }
        // Removed so that the next round starts without this critter.
        engine::destroy(o);
    }
}

TEST_F(PotsAndCritters, AMissSendsTwoCrittersAwayAndTheyAreGoneSoonAfter) {
    playAndSettle(level({"1 2 1 2 1 2 1 2 1 2 1"}));
    ASSERT_EQ(Bug::onPlaces(scene()).size(), 3u);
    shootAt({0, 3});
    ASSERT_TRUE(runUntil([&] { return Bug::onPlaces(scene()).size() < 3; }, 3)) << "nobody left on the miss";
    EXPECT_EQ(ms().ComboCount(), 0);
    // The wait above stops at the first drop below three, so finding one here means both left in
    // the same step.
    EXPECT_EQ(Bug::onPlaces(scene()).size(), 1u);
    std::vector<engine::Ref<GameObject>> gone;
    // Critters in flight are still in the scene but no longer count as being on places.
    for (Bug* b : critters())
        if (b->leaving()) gone.emplace_back(&b->gameObject());
    ASSERT_EQ(gone.size(), 2u);
    float peak = -100;
    double start = engine::Time::time;
    // Watches for 1.5 s, just short of the 1.67 s flight, so the critter must still exist
    // afterwards. The further 0.3 s brings it to about 1.8 s, past the end.
    while (gone[0] && engine::Time::time - start < 1.5) {
        peak = std::max(peak, gone[0]->transform().position().y);
        step();
    }
    EXPECT_TRUE(gone[0]) << "gone before its flight of 1.67 s ended";
    EXPECT_GT(peak, 5.f);
    runFor(0.3);
    EXPECT_FALSE(gone[0]);
    EXPECT_FALSE(gone[1]);

    // The next reset takes the last one; then there is nobody to send away.
    ms().setComboCount(0);
    EXPECT_TRUE(Bug::onPlaces(scene()).empty());
    ms().setComboCount(0);
    // Longer than one flight, so the critter sent off by the first reset is gone too.
    runFor(2);
    EXPECT_TRUE(critters().empty());
}

TEST_F(PotsAndCritters, TargetStarsCountBeforePlayAndFlyDuringPlay) {
    play(level({kRed11}), false);
    ASSERT_EQ(status(), GameState::BlockedGame);
    int before = ms().TargetCounter1();
    engine::Ref<GameObject> early = engine::Templates::instantiate("Prefabs/TargetStar", {1, 2, 0});
    step();
    EXPECT_EQ(ms().TargetCounter1(), before + 1);
    ASSERT_TRUE(runUntil([&] { return status() == GameState::Playing; }, 5));
    // Read again once play has begun, so the late marker is measured against the count at that
    // moment.
    int counted = ms().TargetCounter1();
    engine::Ref<GameObject> late = engine::Templates::instantiate("Prefabs/TargetStar", {1, 2, 0});
    step();
    EXPECT_EQ(ms().TargetCounter1(), counted);
    ASSERT_TRUE(runUntil([&] { return !late; }, 3)) << "the marker never flew away";
    // The early marker outlives the late one and stays under "-Meshes".
    EXPECT_TRUE(early);
    EXPECT_EQ(early->transform().parent()->gameObject().name(), "-Meshes");
}

// These behaviours need no game scene; an empty one named "t" is enough.
class SmallBehaviours : public EngineFixture {};

TEST_F(SmallBehaviours, AutoDestroyHidesThreeSecondsAfterEachSwitchOn) {
    engine::Engine::get().registerScene("t", [](engine::Scene&) {});
    ASSERT_TRUE(engine::Engine::get().loadSceneNow("t"));
    GameObject* o = scene().create("Notice");
    o->addComponent<field::AutoDestroy>();
    // The second round switches the same object on again, which shows that the count restarts each
    // time.
    for (int round = 0; round < 2; ++round) {
        o->setActive(true);
        double shown = engine::Time::time;
        while (o->activeSelf() && engine::Time::time - shown < 4) step();
        EXPECT_FALSE(o->activeSelf());
        EXPECT_NEAR(engine::Time::time - shown, 3.0, 0.05);
    }
    // Switched off and on again early: the 3 s count from the second switch-on.
    o->setActive(true);
    // About one second of the first count passes. Had that count carried on, the object would hide
    // some 2 s after the second switch-on, not 3.
    steps(60);
    o->setActive(false);
    o->setActive(true);
    double again = engine::Time::time;
    while (o->activeSelf() && engine::Time::time - again < 4) step();
    EXPECT_NEAR(engine::Time::time - again, 3.0, 0.05);
}

TEST_F(SmallBehaviours, TheMarkerLineFollowsTheCameraSize) {
    engine::Engine::get().registerScene("t", [](engine::Scene&) {});
    // The last size leaves the line at 2.5, the height it is placed at below; the other two move
    // it.
    const std::pair<float, float> cases[] = {{5.f, 5.8f}, {6.f, 6.7f}, {7.05f, 2.5f}};
    for (auto [size, height] : cases) {
        // Loaded anew for each case, so that only one camera and one line exist.
        ASSERT_TRUE(engine::Engine::get().loadSceneNow("t"));
        scene().create("Main Camera")->addComponent<engine::Camera>()->orthographicSize = size;
        GameObject* o = scene().create("RemainLine");
        o->transform().setPosition({1, 2.5f, 0});
        auto* line = o->addComponent<field::RemainLine>();
        step();
        EXPECT_FLOAT_EQ(o->transform().position().y, height) << "camera " << size;
        // The ends are at -8 and 8 although the object is placed at x = 1, so the bar is 16 wide
        // and centred on 0.
        EXPECT_EQ(line->points[0], (Vec3{-8, height, 0}));
        EXPECT_EQ(line->points[1], (Vec3{8, height, 0}));
        GameObject* bar = o->findChild("Line");
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->getComponent<engine::ShapeRenderer>()->size.x, 16.f);
        EXPECT_FLOAT_EQ(bar->transform().position().x, 0.f);
    }
}

} // namespace
