// The field in a real game scene: the grid, ball creation, the scroll, the launcher, the
// shot's flight and snapping, matching, support and falling.
#include "tests/scenes/game_fixture.h"

#include <cmath>
#include <set>

#include "engine/core/templates.h"
#include "field/bouncer.h"
#include "field/color_ball_script.h"
#include "field/lock_level_rounded.h"
#include "field/target_star_marker.h"

namespace {

using namespace test;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using field::BallColor;
using field::GameState;

const std::string kBlue11 = "1 1 1 1 1 1 1 1 1 1 1";

class Field : public GameFixture {
  protected:
    field::ball* B(GameObject* o) { return field::ball::of(o); }
    // A field ball made in a cell of the grid, as a landed shot would be.
    GameObject* placeBall(int row, int col, BallColor c) {
        field::Grid* cell = creator().GetSquare(row, col);
        GameObject* o = creator().createBall(cell->transform().position(), c, false, row, true);
        cell->setBusy(o);
        ms().connectNearBallsGlobal();
        return o;
    }
    std::size_t popped(const std::vector<engine::Ref<GameObject>>& balls) {
        std::size_t n = 0;
        for (auto& r : balls)
            if (!r || B(r.get())->Destroyed()) ++n;
        return n;
    }
    // Puts the pointer inside the band where the shot listens.
    void pointerInBand() {
        engine::Input::push({engine::PointerEvent::Kind::Move, screenOf({0, 1})});
        step();
    }
};

TEST_F(Field, GridLayoutAndBalls) {
    play(level({"3 0 3 3 3 3 3 3 3 3 0", "0 1"}), false);
    step();
    auto& c = creator();
    ASSERT_EQ(c.squares.size(), 71u * 11u);
    EXPECT_EQ(c.lastRow, 70);
    Vec3 p = c.transform().localPosition(); // the grid was laid out with "-Meshes" at the origin
    auto local = [&](int row, int col) { return c.GetSquare(row, col)->transform().localPosition(); };
    EXPECT_NEAR(local(3, 0).x, p.x + 0.33f, 1e-4);
    EXPECT_NEAR(local(3, 0).y, p.y - 1.74f, 1e-4);
    EXPECT_NEAR(local(0, 1).x - local(0, 0).x, 0.67f, 1e-4);
    EXPECT_NEAR(local(1, 0).x - local(0, 0).x, 0.33f, 1e-4);
    EXPECT_FLOAT_EQ(c.GetSquare(1, 4)->offset, 0.33f);
    EXPECT_FLOAT_EQ(c.GetSquare(2, 4)->offset, 0.f);
    GameObject* cell = &c.GetSquare(2, 3)->gameObject();
    EXPECT_EQ(cell->name(), "Mesh25");
    EXPECT_EQ(cell->tag(), "Mesh");
    EXPECT_EQ(cell->layer(), field::layers::Mesh);
    EXPECT_FALSE(cell->getComponent<engine::BoxCollider>()->enabled()); // on only while a shot is placed

    // The map: balls at their cells, the top row's balls are targets, and its empty cells
    // hold target stars that count once play has not yet started.
    EXPECT_EQ(scene().find("-Meshes")->transform().position().y, -1.5f);
    ASSERT_EQ(fieldBalls().size(), 10u);
    GameObject* b = ballAt(0, 2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->tag(), "red");
    EXPECT_TRUE(b->name().starts_with("ball_hd"));
    EXPECT_TRUE(B(b)->isTarget);
    EXPECT_FALSE(B(b)->enabled()); // a field ball's flight logic is off
    EXPECT_FALSE(B(ballAt(1, 1))->isTarget);
    EXPECT_EQ(ballAt(1, 1)->tag(), "blue");
    EXPECT_EQ(c.GetSquare(0, 2)->Busy(), b);
    EXPECT_EQ(B(b)->mesh.get(), &c.GetSquare(0, 2)->gameObject());
    EXPECT_EQ(ms().TargetCounter1(), 2);
    EXPECT_EQ(scene().findAllWithTag("Untagged").size() > 0, true);
}

TEST_F(Field, RandomBallsTakeTheLevelsColours) {
    play(level({"3 1 6 6 6 6 6 6 6 6 6", "6 6 6 6 6 6 6 6 6 6 6", "6 6 6 6 6 6 6 6 6 6 6"}), false);
    step();
    std::set<std::string> tags;
    for (GameObject* b : fieldBalls()) tags.insert(b->tag());
    EXPECT_EQ(tags, (std::set<std::string>{"red", "blue"}));
}

TEST_F(Field, OpeningScrollAndStatus) {
    // A short field comes down until the grid reaches its lowest place, -2.
    play(level({kBlue11, kBlue11}));
    EXPECT_EQ(status(), GameState::Playing);
    EXPECT_NEAR(scene().find("-Meshes")->transform().position().y, -2.f, 1e-4);

    // A tall one goes up until its lowest ball rests at 0.2, with one more grid row below.
    std::initializer_list<std::string> rows = {kBlue11, kBlue11, kBlue11, kBlue11, kBlue11, kBlue11, kBlue11,
                                               kBlue11, kBlue11, kBlue11, kBlue11, kBlue11, kBlue11, kBlue11,
                                               kBlue11, kBlue11, kBlue11, kBlue11, kBlue11, kBlue11};
    play(level(rows), false);
    step();
    EXPECT_TRUE(runUntil([&] { return status() == GameState::Playing; }, 3));
    float lowest = 100;
    for (GameObject* b : fieldBalls()) lowest = std::min(lowest, b->transform().position().y);
    EXPECT_NEAR(lowest, 0.2f, 1e-3);
    EXPECT_EQ(creator().lastRow, 71);
}

TEST_F(Field, AScrollWithNothingToCollectMovesNothing) {
    play(level({kBlue11}));
    GameObject* grid = scene().find("-Meshes");
    grid->transform().setPosition({0, -3, 0}); // the top edge falls below 5, the balls stay above -0.3
    creator().MoveLevelDown();
    runFor(2);
    EXPECT_EQ(grid->transform().position().y, -3.f);
    EXPECT_EQ(status(), GameState::Playing);
}

TEST_F(Field, RoundedFieldsStartTurnedUpAndPlayable) {
    play(level({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0 0 0 0 3 7 3"}, 1), false);
    step();
    EXPECT_EQ(status(), GameState::Playing); // no opening scroll
    GameObject* grid = scene().find("-Meshes");
    EXPECT_FLOAT_EQ(grid->transform().position().y, 3.f);
    EXPECT_NE(grid->getComponent<field::LockLevelRounded>(), nullptr);
    GameObject* top = scene().find("TopBorder");
    EXPECT_EQ(top->transform().parent(), nullptr);
    EXPECT_FALSE(top->getComponent<engine::SpriteRenderer>()->enabled());
    GameObject* centre = ballAt(12, 5);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->tag(), "centerball");
    // Map row 12 sits in grid row 18.
    EXPECT_EQ(creator().GetSquare(18, 5)->transform().position(), centre->transform().position());
}

// ---- The launcher ----

TEST_F(Field, ColourRuleForcesAColourThatStayedAwaySixTimes) {
    play(level({"3 1"}), false);
    step();
    auto* g = ms().boxSecond->getComponent<field::Grid>();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(g->pickColor(BallColor::red), BallColor::red);
    EXPECT_EQ(g->blueNum, 6);
    for (BallColor drawn : {BallColor::red, BallColor::blue}) {
        g->blueNum = 6;
        EXPECT_EQ(g->pickColor(drawn), BallColor::blue) << static_cast<int>(drawn);
        EXPECT_EQ(g->blueNum, 0);
    }

    // A one-colour level: the others stop counting at 6 and are never forced.
    play(level({"3 3 3"}), false);
    step();
    g = ms().boxSecond->getComponent<field::Grid>();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(g->pickColor(BallColor::red), BallColor::red);
    EXPECT_EQ(g->blueNum, 6);
    EXPECT_EQ(g->yellowNum, 6);
    EXPECT_EQ(g->redNum, 0);
}

TEST_F(Field, LauncherRefillsAndMovesTheNextBallUp) {
    play(level({"3 1 3 1"}));
    GameObject* loaded = loadedBall();
    EXPECT_EQ(loaded->layer(), field::layers::Launcher);
    EXPECT_EQ(loaded->transform().position(), ms().boxCatapult->transform().position());
    EXPECT_NE(loaded->getComponent<engine::RigidBody>(), nullptr);
    EXPECT_FALSE(B(loaded)->circle()->enabled());
    GameObject* next = ms().boxSecond->getComponent<field::Grid>()->Busy();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, loaded);

    // During a swap nothing refills or lets go; without moves the next box stays empty.
    field::Grid::waitForAnim = true;
    ms().boxSecond->getComponent<field::Grid>()->busy.reset();
    runFor(0.5);
    EXPECT_EQ(ms().boxSecond->getComponent<field::Grid>()->Busy(), nullptr);
    field::Grid::waitForAnim = false;
    field::LevelData::setLimitAmount(0);
    runFor(0.5);
    EXPECT_EQ(ms().boxSecond->getComponent<field::Grid>()->Busy(), nullptr);
    EXPECT_EQ(status(), GameState::GameOver); // and the level is lost
}

TEST_F(Field, LevelTwoStartsWithRedThenBlue) {
    scenes::chooseLevel(2);
    play(level({"5 5 1 1 3 3"}));
    auto* second = ms().boxSecond->getComponent<field::Grid>();
    EXPECT_EQ(loadedBall()->tag(), "red");
    EXPECT_EQ(second->Busy()->tag(), "blue");
    EXPECT_EQ(second->createIndex, 3);
}

// ---- The shot ----

TEST_F(Field, SpeedBand) {
    play(level({kBlue11}));
    pointerInBand();
    GameObject* shot = loadedBall();
    field::ball* b = B(shot);
    b->setTarget = true;
    b->target = {0, 5, 0};
    auto* rb = shot->getComponent<engine::RigidBody>();
    struct Case {
        Vec2 in;
        float speed;
        float vy;
    };
    for (Case c : {Case{{0.3f, 0.4f}, 30, 24}, Case{{30, 40}, 40, 32}, Case{{-36, 0.4f}, -1, 1.7f},
                   Case{{0, 35}, 35, 35}, Case{{15, -20}, 30, -24}}) {
        rb->setVelocity(c.in);
        b->fixedUpdate();
        Vec2 v = rb->velocity();
        if (c.speed > 0) {
            EXPECT_NEAR(v.length(), c.speed, 1e-3) << c.in.x << "," << c.in.y;
        }
        if (c.vy != -1) {
            EXPECT_NEAR(v.y, c.vy, 1e-3) << c.in.x << "," << c.in.y;
        }
    }
    // A pending timed re-scan leaves the speed alone.
    ms().dropDownTime = engine::Time::time + 1;
    rb->setVelocity({0.3f, 0.4f});
    b->fixedUpdate();
    EXPECT_NEAR(rb->velocity().length(), 0.5f, 1e-4);
}

TEST_F(Field, ReleasesThatDoNotFire) {
    play(level({kBlue11}));
    shootAt({0, -3}); // below the release line
    EXPECT_EQ(play::mainscript::shots, 0);
    shootAt({0, 2});
    EXPECT_EQ(play::mainscript::shots, 1);
    ms().book.newBall2 = ms().book.newBall; // a shot still in flight
    play::mainscript::shots = 1;
    runUntil([&] { return loadedBall() != nullptr; }, 3);
    ms().book.newBall2 = &scene().find("Main Camera")->transform().gameObject();
    shootAt({0, 2});
    EXPECT_EQ(play::mainscript::shots, 1);
}

TEST_F(Field, AShotReboundsFromASideWall) {
    play(level({kBlue11}));
    GameObject* shot = loadedBall();
    engine::Ref<GameObject> ref(shot);
    shootAt({-3.4f, -1.5f}); // low and to the left: it meets the left wall first
    auto* rb = shot->getComponent<engine::RigidBody>();
    ASSERT_NE(rb, nullptr);
    bool wentLeft = false, cameBack = false;
    for (int i = 0; i < 60 && ref && B(shot)->setTarget; ++i) {
        Vec2 v = rb->velocity();
        if (v.x < -1) wentLeft = true;
        if (wentLeft && v.x > 1) {
            cameBack = true;
            EXPECT_GE(v.length(), 29.9f);
            EXPECT_LE(v.length(), 40.1f);
            break;
        }
        step();
    }
    EXPECT_TRUE(wentLeft);
    EXPECT_TRUE(cameBack);
    EXPECT_LT(shot->transform().position().x, -3.2f);
}

TEST_F(Field, AShotAtTheTopEdgeTakesTheCellUnderItsCentre) {
    play(level({"1"}));
    shootAndSettle({-0.165f, 3});
    GameObject* landed = ballAt(0, 5);
    ASSERT_NE(landed, nullptr);
    EXPECT_EQ(landed->layer(), field::layers::Ball);
    EXPECT_FALSE(B(landed)->enabled());
    EXPECT_FALSE(B(landed)->circle()->enabled());
    EXPECT_EQ(landed->transform().parent(), &scene().find("-Ball")->transform());
    EXPECT_EQ(landed->getComponent<engine::RigidBody>(), nullptr);
    EXPECT_EQ(field::LevelData::LimitAmount(), 29.f);
    EXPECT_FALSE(creator().GetSquare(0, 0)->gameObject().getComponent<engine::BoxCollider>()->enabled());
}

TEST_F(Field, CellSearchWidensUntilAFreeCellIsFound) {
    play(level({kBlue11, kBlue11, kBlue11, kBlue11}));
    GameObject* shot = loadedBall();
    field::ball* b = B(shot);
    pointerInBand();
    // Stopped right on a taken cell in the middle of the block.
    Vec3 busy = creator().GetSquare(1, 5)->transform().position();
    shot->transform().setPosition(busy);
    b->newBall = true;
    b->StopBall(true);
    int physicsSteps = 0;
    double start = engine::Time::fixedTime;
    while (!b->stopedBall && physicsSteps < 100) {
        step();
        physicsSteps =
            static_cast<int>(std::lround((engine::Time::fixedTime - start) / engine::Time::fixedDeltaTime));
    }
    ASSERT_TRUE(b->stopedBall || !b->findMesh);
    // Radii 0.1 and 0.2, then 0.4, 0.6, ... every second step: the free cells of row 4 lie
    // 1.74 below.
    EXPECT_GT(physicsSteps, 10);
    float d = Vec3::distance(b->meshPos, busy);
    EXPECT_GT(d, 1.5f);
    EXPECT_LT(d, 2.0f);
    runFor(0.2);
    field::Grid* cell = nullptr;
    for (int col = 0; col < 11; ++col)
        if (creator().GetSquare(4, col)->Busy() == shot) cell = creator().GetSquare(4, col);
    EXPECT_NE(cell, nullptr);
}

// ---- Matching ----

TEST_F(Field, AGroupOfThreePopsAndAGroupOfTwoDoesNot) {
    play(level({"3 3 1 1 1 1 1 1 1 1 1"}));
    GameObject* two = placeBall(1, 9, BallColor::blue); // with (0,9) and (0,10): part of the blue row
    (void)two;
    GameObject* red = placeBall(1, 0, BallColor::red); // touches (0,0) and (0,1)
    std::vector<engine::Ref<GameObject>> group{ballAt(0, 0), ballAt(0, 1), red};
    B(red)->checkNearestColor();
    EXPECT_EQ(ms().countOfPreparedToDestroy, 3);
    EXPECT_EQ(ms().ComboCount(), 1);
    runFor(1);
    EXPECT_EQ(popped(group), 3u);
    EXPECT_EQ(play::mainscript::score, 150);

    play(level({"3 1 1 1 1 1 1 1 1 1 1", "0 0 0 0 0 0 0 0 0 0 0"}));
    ms().setComboCount(4);
    GameObject* pair = placeBall(1, 0, BallColor::red); // touches red (0,0) and blue (0,1)
    B(pair)->checkNearestColor();
    EXPECT_EQ(ms().countOfPreparedToDestroy, 2);
    EXPECT_EQ(ms().bounceCounter, 1);
    EXPECT_EQ(ms().ComboCount(), 0);
    runFor(1);
    EXPECT_NE(ballAt(0, 0), nullptr);
    EXPECT_EQ(play::mainscript::score, 0);
}

TEST_F(Field, TheColourBallPopsTheBallsItsAreaQueryReachesWhateverTheirColours) {
    // Rows in colours that make no group; the colour ball comes to rest in the hole at (4, 5).
    const std::string even = "1 2 1 2 1 2 1 2 1 2 1", odd = "3 4 5 3 4 5 3 4 5 3 4";
    play(level({even, odd, even, odd, "1 2 1 2 1 0 1 2 1 2 1", odd, even, odd, even}));
    field::Grid* hole = creator().GetSquare(4, 5);
    GameObject* colourBall =
        creator().createBall(hole->transform().position(), BallColor::blue, false, 4, true);
    // The six touching neighbours, and the six of the next ring 1.16 away.
    const std::vector<std::pair<int, int>> reached = {{4, 4}, {4, 6}, {3, 4}, {3, 5}, {5, 4}, {5, 5},
                                                      {2, 5}, {6, 5}, {3, 3}, {3, 6}, {5, 3}, {5, 6}};
    // The ring 1.34 away stays.
    const std::vector<std::pair<int, int>> kept = {{4, 3}, {4, 7}, {2, 4}, {2, 6}, {6, 4}, {6, 6}};
    std::vector<engine::Ref<GameObject>> gone{colourBall}, stay;
    for (auto [r, c] : reached) gone.emplace_back(ballAt(r, c));
    for (auto [r, c] : kept) stay.emplace_back(ballAt(r, c));
    ms().setComboCount(0);
    B(colourBall)->DestroyAround();
    EXPECT_EQ(ms().ComboCount(), 1);
    runFor(1);
    EXPECT_EQ(popped(gone), gone.size());
    EXPECT_EQ(popped(stay), 0u);
}

TEST_F(Field, AChainOfThreeInARowPopsAndLargeGroupsPopFast) {
    play(level({"2 2 2 2 2 2 2 2 2 2 2", "3 3"}));
    GameObject* end = placeBall(1, 2, BallColor::red);
    std::vector<engine::Ref<GameObject>> chain{ballAt(1, 0), ballAt(1, 1), end};
    B(end)->checkNearestColor();
    runFor(1);
    EXPECT_EQ(popped(chain), 3u);

    // Twelve pop in one frame; five pop one per frame.
    for (auto [n, framesForAll] : {std::pair{12, 1}, std::pair{5, 5}}) {
        // Twelve: the whole top row and one below; five: four on the left and one below.
        play(n == 12 ? level({"4 4 4 4 4 4 4 4 4 4 4"}) : level({"4 4 4 4 2 2 2 2 2 2 2"}));
        GameObject* last = placeBall(1, n == 12 ? 0 : 3, BallColor::violet);
        std::vector<engine::Ref<GameObject>> balls;
        for (GameObject* b : fieldBalls())
            if (b->tag() == "violet") balls.emplace_back(b);
        ASSERT_EQ(balls.size(), static_cast<std::size_t>(n)) << n;
        B(last)->checkNearestColor();
        int frames = 0;
        while (popped(balls) < balls.size() && frames < 20) {
            step();
            ++frames;
        }
        EXPECT_EQ(frames, framesForAll - 1) << n; // the first one pops at once
    }
}

// ---- Support and falling ----

TEST_F(Field, ADetachedGroupFallsAndScoresAHundredABall) {
    // Three yellow balls hang from the two reds at the top left; a yellow at column 5 hangs
    // from blue balls and stays.
    play(level({"3 3 1 1 1 1 1 1 1 1 1", "5 0 0 0 0 5", "5 5"}));
    std::vector<engine::Ref<GameObject>> hanging{ballAt(1, 0), ballAt(2, 0), ballAt(2, 1)};
    engine::Ref<GameObject> stays(ballAt(1, 5));
    GameObject* red = placeBall(1, 1, BallColor::red);
    int32_t before = play::mainscript::score;
    ms().book.checkBall = red; // the main loop takes it as a landed shot
    runFor(3);
    EXPECT_EQ(play::mainscript::score - before, 3 * 50 + 3 * 100);
    for (auto& h : hanging) EXPECT_FALSE(h) << "a hanging ball is still there";
    ASSERT_TRUE(stays);
    EXPECT_EQ(stays->layer(), field::layers::Ball);
}

TEST_F(Field, AFallingBallLeavesTheFieldAndBurstsSoon) {
    play(level({kBlue11, "5"}));
    GameObject* b = ballAt(1, 0);
    engine::Ref<GameObject> ref(b);
    B(b)->StartFall();
    EXPECT_EQ(b->layer(), field::layers::Falling);
    EXPECT_EQ(b->tag(), "Ball");
    EXPECT_EQ(b->transform().parent(), nullptr);
    EXPECT_EQ(creator().GetSquare(1, 0)->Busy(), nullptr);
    auto* rb = b->getComponent<engine::RigidBody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->gravityScale(), 4.5f);
    EXPECT_FALSE(B(b)->circle()->isTrigger());
    float y0 = b->transform().position().y;
    runFor(0.2);
    EXPECT_LT(b->transform().position().y, y0);
    runFor(0.3);
    EXPECT_EQ(play::mainscript::score, 100);
    runFor(1.1);
    EXPECT_FALSE(ref);
}

TEST_F(Field, SupportThroughTheTopAndThroughTheCentreBall) {
    play(level({"1 1", "0 1", "0 0 1"}));
    ms().book.controlArray.clear();
    field::BallList list;
    EXPECT_TRUE(B(ballAt(2, 2))->checkNearestBall(list)); // (2,2) → (1,1) → the top row
    EXPECT_TRUE(list.empty());

    // A Rounded field holds through its centre ball; a ball touching nothing does not.
    play(level({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0 0 0 0 0 3", "0 0 0 0 3 7 0 0 0 2",
                "0 0 0 0 0 3"},
               1));
    step();
    ms().book.controlArray.clear();
    list.clear();
    EXPECT_TRUE(B(ballAt(13, 5))->checkNearestBall(list));
    list.clear();
    EXPECT_FALSE(B(ballAt(12, 9))->checkNearestBall(list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().get(), ballAt(12, 9));
}

TEST_F(Field, AFireBallRemovesNineteenAndStopsAtItsTwentieth) {
    std::initializer_list<std::string> rows = {kBlue11, kBlue11, kBlue11, kBlue11, kBlue11, kBlue11, kBlue11,
                                               kBlue11, kBlue11, kBlue11, kBlue11, kBlue11, kBlue11, kBlue11,
                                               kBlue11, kBlue11, kBlue11, kBlue11, kBlue11, kBlue11};
    play(level(rows));
    // Lower the field so that a shot straight up meets more than twenty balls.
    GameObject* grid = scene().find("-Meshes");
    grid->transform().translate({0, -4, 0});
    std::vector<engine::Ref<GameObject>> field;
    for (GameObject* b : fieldBalls()) field.emplace_back(b);
    GameObject* fire = loadedBall();
    field::ball* fb = B(fire);
    fb->fireBall = true;
    shootAt({0.f, 3.f});
    ASSERT_TRUE(runUntil([&] { return !fb->setTarget; }, 3));
    EXPECT_EQ(fb->fireBallLimit, 0);
    EXPECT_FALSE(fb->circle()->enabled()); // a fire ball flies without its circle
    EXPECT_EQ(popped(field), 19u);

    // The centre ball does not count.
    play(level({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0 0 0 0 3 7 3"}, 1));
    GameObject* f2 = loadedBall();
    B(f2)->fireBall = true;
    B(f2)->setTarget = true;
    engine::Contact touch;
    touch.other = ballAt(12, 5);
    B(f2)->onContact(touch);
    EXPECT_EQ(B(f2)->fireBallLimit, 20);
    GameObject* neighbour = ballAt(12, 4);
    touch.other = neighbour;
    B(f2)->onContact(touch);
    EXPECT_EQ(B(f2)->fireBallLimit, 19);
    EXPECT_TRUE(B(neighbour)->Destroyed());
}

TEST_F(Field, LeftoverBallsFlyUpAfterAWin) {
    play(level({kBlue11}));
    GameObject* b = ballAt(0, 3);
    engine::Ref<GameObject> ref(b);
    B(b)->PushBallAFterWin();
    runFor(0.45);
    EXPECT_EQ(b->layer(), field::layers::Falling);
    auto* rb = b->getComponent<engine::RigidBody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_GT(rb->velocity().y, 5);
    EXPECT_FLOAT_EQ(rb->gravityScale(), 1.f);
    runFor(1);
    EXPECT_EQ(play::mainscript::score, 100);
    EXPECT_EQ(creator().GetSquare(0, 3)->Busy(), nullptr);
}

} // namespace

namespace {

using namespace test;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using field::GameState;

class FieldMore : public GameFixture {
  protected:
    field::ball* B(GameObject* o) { return field::ball::of(o); }
};

const char* kRoundedRing[] = {
    "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0 0 0 0 3 3", "0 0 0 0 3 7 3", "0 0 0 0 3 3"};

std::string roundedRing() {
    std::string t = level({}, 1);
    for (const char* r : kRoundedRing) t += std::string(r) + "\n";
    return t;
}

TEST_F(FieldMore, NeighboursWobbleAndComeBackExactly) {
    play(level({"1 1 1 1 1 1 1 1 1 1 1", "2 2 2 2 2 2 2 2 2 2 2"}));
    std::vector<std::pair<engine::Ref<GameObject>, Vec3>> before;
    for (GameObject* b : fieldBalls()) before.emplace_back(b, b->transform().localPosition());
    shootAt({-0.165f, 2});
    float moved = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        for (auto& [r, p] : before)
            if (r) moved = std::max(moved, Vec3::distance(r->transform().localPosition(), p));
    }
    EXPECT_GT(moved, 0.05f);
    EXPECT_LE(ms().book.animTable.size(), 50u);
    runFor(2);
    for (auto& [r, p] : before) {
        ASSERT_TRUE(r);
        EXPECT_EQ(r->transform().localPosition(), p);
        EXPECT_FALSE(B(r.get())->animStarted);
    }
}

TEST_F(FieldMore, TheBorderZoneTakesBallsButNeverTheCentreBall) {
    play(roundedRing());
    GameObject* zone = scene().find("BorderZone");
    GameObject* centre = scene().findWithTag("centerball");
    GameObject* ring = fieldBalls().front() == centre ? fieldBalls().back() : fieldBalls().front();
    // Move the zone over the centre ball and one ring ball, then check.
    zone->transform().setPosition(centre->transform().position());
    ms().CheckBallsBorderCross();
    EXPECT_FALSE(B(centre)->Destroyed());
    EXPECT_TRUE(B(ring)->Destroyed() ||
                Vec3::distance(ring->transform().position(), centre->transform().position()) > 1);

    // A shot that is being placed over a field ball does not take it away.
    play(roundedRing());
    GameObject* shot = loadedBall();
    GameObject* target = nullptr;
    for (GameObject* b : fieldBalls())
        if (b->tag() != "centerball") target = b;
    shot->transform().setPosition(target->transform().position());
    B(shot)->launched = true;
    B(target)->CheckBallCrossedBorder();
    EXPECT_FALSE(B(target)->Destroyed());
    B(shot)->launched = false; // a ball sitting in the launcher does
    B(target)->CheckBallCrossedBorder();
    EXPECT_TRUE(B(target)->Destroyed());
}

// The top edge of a turning field is solid: a shot that reaches it again after its one
// rebound comes back instead of leaving the screen for ever (which would hold every later
// shot back).
TEST_F(FieldMore, ATurningFieldsTopEdgeSendsAShotBackAfterItsOneRebound) {
    play(roundedRing());
    GameObject* top = scene().find("TopBorder");
    GameObject* shot = loadedBall();
    ASSERT_NE(shot, nullptr);
    engine::Ref<GameObject> ref(shot);
    shootAt({-3.2f, 3});
    ASSERT_TRUE(B(shot)->setTarget);
    B(shot)->touchedTop = true; // its one rebound by rule is spent
    float highest = -100;
    bool handled = runUntil(
        [&] {
            if (ref) highest = std::max(highest, ref->transform().position().y);
            return !ms().book.newBall2 && !ms().book.newBall;
        },
        8);
    EXPECT_TRUE(handled) << "the shot was never done with";
    EXPECT_LT(highest, top->transform().position().y);
}

// With the cell boxes on for a shot's cell search, an empty cell does not take a ball that
// merely passes through it (a falling ball would otherwise claim a cell it is not in).
TEST_F(FieldMore, AnEmptyCellDoesNotTakeABallPassingThroughIt) {
    play(level({"1 1 1 1 1 1 1 1 1 1 1", "2"}));
    GameObject* low = ballAt(1, 0);
    ASSERT_NE(low, nullptr);
    creator().EnableGridColliders();
    B(low)->StartFall();
    std::vector<field::Grid*> below;
    for (int row = 2; row < 8; ++row) below.push_back(creator().GetSquare(row, 0));
    for (int i = 0; i < 20; ++i) {
        step();
        for (field::Grid* cell : below) EXPECT_EQ(cell->Busy(), nullptr);
    }
    creator().OffGridColliders();
}

TEST_F(FieldMore, NoShotWithoutMoves) {
    play(level({"1 1 1"}));
    field::LevelData::setLimitAmount(0);
    engine::GameObject* loaded = loadedBall();
    ASSERT_NE(loaded, nullptr);
    shootAt({0, 2});
    EXPECT_EQ(play::mainscript::shots, 0);
    EXPECT_FALSE(B(loaded)->setTarget);
}

TEST_F(FieldMore, RoundedFieldTurnsAQuarterOfTheHitAngle) {
    using field::LockLevelRounded;
    // Head on: no turn. From the side: a quarter of 90°, clockwise on the right.
    EXPECT_NEAR(LockLevelRounded::turnFor({0, -5}, {0, 1}, {0, 3}), 0, 1e-3);
    EXPECT_NEAR(LockLevelRounded::turnFor({1, -5}, {1, 3}, {0, 3}), -22.5f, 1e-3);
    EXPECT_NEAR(LockLevelRounded::turnFor({-1, -5}, {-1, 3}, {0, 3}), 22.5f, 1e-3);

    play(roundedRing());
    GameObject* grid = scene().find("-Meshes");
    auto* lock = grid->getComponent<LockLevelRounded>();
    lock->Rotate({}, {1.f, 3.f, 0});
    float wanted = *lock->wantedRotation;
    EXPECT_LT(wanted, 0);
    step();
    float r1 = grid->transform().rotation();
    EXPECT_LT(r1, 0);
    EXPECT_GT(r1, wanted);
    runFor(10);
    EXPECT_NEAR(grid->transform().rotation(), wanted, 0.01f);
}

// The stars of the empty top cells stay in their cells through the field's moves.
TEST_F(FieldMore, TheStarsOfEmptyTopCellsStayInTheirCells) {
    play(level({"3 3 0 1 1 0 1 1 1 1 1", "1 1 1"}));
    runFor(1);
    std::vector<GameObject*> stars;
    for (auto& o : scene().objects())
        if (o->name() == "Star" && o->getComponent<field::SmoothMove>()) stars.push_back(o.get());
    ASSERT_EQ(stars.size(), 2u);
    for (int col : {2, 5}) {
        engine::Vec2 cell = creator().GetSquare(0, col)->transform().position().xy();
        bool found = false;
        for (GameObject* s : stars)
            found |= engine::Vec2::distance(s->transform().position().xy(), cell) < 0.01f;
        EXPECT_TRUE(found) << "no star in the cell of column " << col;
    }
}

// The stars of popped top balls fly to the target icon and count there, one per target ball.
TEST_F(FieldMore, TargetStarsOfPoppedTopBallsFlyToTheIconAndCount) {
    play(level({"3 3 1 1 1 1 1 1 1 1 1"}));
    int32_t targets = ms().TargetCounter1();
    field::Grid* cell = creator().GetSquare(1, 0);
    GameObject* red =
        creator().createBall(cell->transform().position(), field::BallColor::red, false, 1, true);
    ms().connectNearBallsGlobal();
    B(red)->checkNearestColor();
    runFor(0.5);
    EXPECT_NE(scene().find("TargetStar"), nullptr); // the two top-row targets left theirs
    EXPECT_EQ(ms().TargetCounter1(), targets);      // still on their way
    runFor(3);
    EXPECT_EQ(scene().find("TargetStar"), nullptr);
    EXPECT_EQ(ms().TargetCounter1(), targets + 2);
}

TEST_F(FieldMore, ABallFarBelowWithNoParentIsRemoved) {
    play(level({"1 1 1"}));
    GameObject* b = ballAt(0, 1);
    engine::Ref<GameObject> ref(b);
    b->transform().setParent(nullptr);
    b->transform().setPosition({0, -15.9f, 0});
    step();
    EXPECT_TRUE(ref);
    b->transform().setPosition({0, -16.1f, 0});
    step();
    EXPECT_FALSE(ref);
}

TEST_F(FieldMore, WaitAfterCloseTurnsIntoPlaying) {
    play(level({"1 1 1"}));
    play::GamePlay::setGameStatus(GameState::WaitAfterClose);
    runFor(0.6);
    play::GamePlay::setGameStatus(GameState::WaitAfterClose); // the wait starts again
    runFor(0.6);
    EXPECT_EQ(status(), GameState::WaitAfterClose);
    runFor(0.5);
    EXPECT_EQ(status(), GameState::Playing);
}

} // namespace
