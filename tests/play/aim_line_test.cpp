// The aim line in the game scene: its two runs of dots, the bounce off a side wall, the stop
// at a ball, when it draws and when it keeps still, and the marching of its dots.
#include "engine/render/render.h"
#include "field/shot_touch.h"
#include "play/aim_line.h"
#include "tests/scenes/game_fixture.h"

namespace {

using namespace test;
using engine::GameObject;
using engine::Vec2;
using play::DrawLine;
using play::LinePoint;

const std::string kRed11 = "3 3 3 3 3 3 3 3 3 3 3";
const std::string kBlue11 = "1 1 1 1 1 1 1 1 1 1 1";

class AimLine : public GameFixture {
  protected:
    DrawLine& aim() { return *scene().find("AimLine")->getComponent<DrawLine>(); }
    Vec2 origin() { return scene().find("AimLine")->transform().position().xy(); }
    void pointer(engine::PointerEvent::Kind kind, Vec2 world) {
        engine::Input::push({kind, screenOf(world)});
        step();
    }
    void holdAt(Vec2 world) {
        pointer(engine::PointerEvent::Kind::Down, world);
        pointer(engine::PointerEvent::Kind::Move, world);
    }
    static bool shown(const engine::Ref<GameObject>& dot) {
        return dot && dot->getComponent<engine::SpriteRenderer>()->enabled();
    }
    static int visible(const std::vector<engine::Ref<GameObject>>& dots) {
        int n = 0;
        for (auto& d : dots) n += shown(d);
        return n;
    }
    static LinePoint& point(const engine::Ref<GameObject>& dot) { return *dot->getComponent<LinePoint>(); }
    // The distance from p to the nearest field ball's centre.
    float nearestBall(Vec2 p) {
        float best = 1e9f;
        for (GameObject* b : fieldBalls())
            best = std::min(best, Vec2::distance(b->transform().position().xy(), p));
        return best;
    }
    // No point of the stretch a → b comes within touching distance of a ball before b.
    void expectFirstTouchAt(Vec2 a, Vec2 b) {
        EXPECT_NEAR(nearestBall(b), field::shot::kTouch, 0.01f);
        for (float f = 0; f < 0.98f; f += 0.02f)
            EXPECT_GT(nearestBall(a + (b - a) * f), field::shot::kTouch - 0.01f) << f;
    }
};

TEST_F(AimLine, AimedAtABallTheFirstRunEndsThereAndNothingFollows) {
    play(level({kRed11, kRed11, kRed11, kRed11, kRed11, kRed11}));
    GameObject* lowest = nullptr;
    for (GameObject* b : fieldBalls())
        if (std::abs(b->transform().position().x - origin().x) < 0.2f &&
            (!lowest || b->transform().position().y < lowest->transform().position().y))
            lowest = b;
    ASSERT_NE(lowest, nullptr);
    Vec2 target = lowest->transform().position().xy();
    ASSERT_LT(Vec2::distance(target, origin()), DrawLine::kReach);
    holdAt({origin().x, 0});

    auto& w = DrawLine::waypoints;
    EXPECT_EQ(w[0], origin());
    // The run ends where the shot will be caught: its first touch of a ball, below the ball.
    EXPECT_NEAR(w[1].x, origin().x, 1e-3);
    EXPECT_LT(w[1].y, target.y - 0.5f);
    expectFirstTouchAt(w[0], w[1]);
    EXPECT_EQ(w[2], w[1]);
    float l1 = Vec2::distance(w[0], w[1]);
    int placed = static_cast<int>(std::ceil(l1 * 1.5f));
    EXPECT_EQ(visible(aim().pointers), placed - 1); // the last placed dot hides itself
    EXPECT_EQ(visible(aim().pointers2), 0);
    // In the loaded ball's colour.
    engine::Color red = DrawLine::colorOfBall(*loadedBall());
    EXPECT_EQ(aim().pointers[1]->getComponent<engine::SpriteRenderer>()->color, red);
    // Each shown dot sits in its untinted ring; hidden dots hide their ring.
    for (auto* run : {&aim().pointers, &aim().pointers2})
        for (auto& dot : *run) {
            auto* ring = dot->findChild("Ring")->getComponent<engine::SpriteRenderer>();
            EXPECT_EQ(ring->enabled(), shown(dot));
            EXPECT_EQ(ring->color, engine::Color::white());
        }
    // The dots are linked to the next one of their run.
    EXPECT_EQ(point(aim().pointers[0]).nextPoint, point(aim().pointers[1]).startPoint);
    EXPECT_NEAR(Vec2::distance(point(aim().pointers[1]).startPoint, w[0]), DrawLine::kFirstSpacing, 1e-4);
}

TEST_F(AimLine, OffTheLeftWallTheSecondRunFollowsTheMirroredPath) {
    play(level({kRed11, kBlue11}));
    Vec2 o = origin();
    Vec2 at{-3.5f, -1};
    holdAt(at);
    Vec2 d = (at - o).normalized();
    auto& w = DrawLine::waypoints;
    // The wall's inner face stands at x = -3.85.
    EXPECT_NEAR(w[1].x, -3.85f, 0.02f);
    EXPECT_NEAR(w[1].y, o.y + (w[1].x - o.x) * d.y / d.x, 0.02f);
    Vec2 back = (w[2] - w[1]).normalized();
    EXPECT_NEAR(back.x, -d.x, 1e-4);
    EXPECT_NEAR(back.y, d.y, 1e-4);
    // The rebound ends at the shot's first touch of the field.
    expectFirstTouchAt(w[1], w[2]);

    int second = visible(aim().pointers2);
    ASSERT_GT(second, 3);
    for (int j = 0; j < second; ++j) {
        Vec2 p = point(aim().pointers2[static_cast<std::size_t>(j)]).startPoint;
        EXPECT_NEAR(Vec2::distance(p, w[1]), j * 0.5f, 1e-3);
        EXPECT_LE(p.y, DrawLine::kSecondTop);
    }
    // The run ends near the first ball it meets, or before the top.
    Vec2 last = point(aim().pointers2[static_cast<std::size_t>(second)]).startPoint;
    bool nearBall = false;
    for (GameObject* b : fieldBalls())
        nearBall |= Vec2::distance(b->transform().position().xy(), last) < 0.8f + 0.36f;
    EXPECT_TRUE(nearBall || last.y > DrawLine::kSecondTop);
    EXPECT_FALSE(shown(aim().pointers2[static_cast<std::size_t>(second) + 1]));
}

TEST_F(AimLine, ARunThatMeetsNoBallOrWallIsTenUnitsLong) {
    play(level({kRed11}));
    // Slanted so that ten units end short of the wall and of the shot's first touch.
    holdAt(origin() + Vec2{1.8f, 5.72f});
    auto& w = DrawLine::waypoints;
    EXPECT_NEAR(Vec2::distance(w[0], w[1]), DrawLine::kReach, 1e-3);
    EXPECT_EQ(w[1], w[2]);
    EXPECT_EQ(visible(aim().pointers), DrawLine::kFirstRun - 1);
    EXPECT_EQ(visible(aim().pointers2), 0);
}

// The line shows only where a release would fire: inside the band and above the fire line.
TEST_F(AimLine, TheLineShowsOnlyWhereAReleaseWouldFire) {
    play(level({kRed11, kRed11, kRed11, kRed11, kRed11, kRed11}));
    Vec2 o = origin();
    // Pressed below the band: nothing.
    holdAt({o.x, -6});
    EXPECT_EQ(visible(aim().pointers), 0);
    pointer(engine::PointerEvent::Kind::Up, {o.x, -6});

    holdAt({o.x, 0});
    int drawn = visible(aim().pointers);
    ASSERT_GT(drawn, 0);
    // Dragged over the top bar, or below the fire line: hidden; dragged back: shown again.
    for (float y : {field::ball::kPointerTop + 0.3f, field::ball::kFireLine - 0.3f}) {
        SCOPED_TRACE(y);
        pointer(engine::PointerEvent::Kind::Move, {o.x + 0.5f, y});
        EXPECT_EQ(visible(aim().pointers), 0);
        pointer(engine::PointerEvent::Kind::Move, {o.x, 0});
        EXPECT_EQ(visible(aim().pointers), drawn);
    }
    // Lifted below the fire line: no line is left, and no shot went.
    pointer(engine::PointerEvent::Kind::Move, {o.x, -4});
    pointer(engine::PointerEvent::Kind::Up, {o.x, -4});
    EXPECT_EQ(visible(aim().pointers), 0);
    EXPECT_FALSE(aim().draw);
    EXPECT_EQ(play::mainscript::shots, 0);
    // A release inside the band hides them.
    holdAt({o.x, 0});
    pointer(engine::PointerEvent::Kind::Up, {o.x, 0});
    EXPECT_EQ(visible(aim().pointers), 0);

    // Under a window nothing is drawn and the dots keep their state.
    holdAt({o.x, 0});
    Vec2 before = DrawLine::waypoints[1];
    ms().hasMask = true;
    pointer(engine::PointerEvent::Kind::Move, {-3, 0});
    EXPECT_EQ(DrawLine::waypoints[1], before);
    EXPECT_EQ(visible(aim().pointers), drawn);
    ms().hasMask = false;
    pointer(engine::PointerEvent::Kind::Move, {-3, 0});
    EXPECT_NE(DrawLine::waypoints[1], before);
}

// A quick tap, pressed and lifted within one frame, draws nothing, and a pointer that then
// moves with no finger down draws nothing either.
TEST_F(AimLine, AQuickTapLeavesNoLineBehind) {
    play(level({kRed11, kRed11}));
    Vec2 o = origin();
    engine::Input::push({engine::PointerEvent::Kind::Down, screenOf({o.x, 0})});
    engine::Input::push({engine::PointerEvent::Kind::Up, screenOf({o.x, 0})});
    step();
    EXPECT_EQ(visible(aim().pointers), 0);
    for (float x : {-2.f, -1.f, 1.f, 2.f}) {
        pointer(engine::PointerEvent::Kind::Move, {x, 0});
        EXPECT_EQ(visible(aim().pointers) + visible(aim().pointers2), 0) << "hovering at " << x;
    }
    EXPECT_FALSE(aim().draw);
}

TEST_F(AimLine, DotsMarchTowardTheNextAndJumpBack) {
    play(level({kRed11, kRed11, kRed11, kRed11, kRed11, kRed11}));
    holdAt({origin().x, 0});
    LinePoint& p = point(aim().pointers[2]);
    GameObject& dot = *aim().pointers[2];
    Vec2 start = p.startPoint, next = p.nextPoint;
    ASSERT_NE(start, next);
    float previous = 0;
    bool advanced = false, jumpedBack = false;
    for (int i = 0; i < 12; ++i) {
        pointer(engine::PointerEvent::Kind::Move, {origin().x, 0});
        Vec2 at = dot.transform().position().xy();
        // Always on its stretch of the line.
        EXPECT_NEAR(Vec2::distance(start, at) + Vec2::distance(at, next), Vec2::distance(start, next), 1e-3);
        float along = Vec2::distance(start, at);
        advanced |= along > previous + 1e-3f;
        jumpedBack |= along < previous - 1e-3f;
        previous = along;
    }
    EXPECT_TRUE(advanced);
    EXPECT_TRUE(jumpedBack); // 0.67 units at 5 a second: back at its place within 8 frames
}

TEST_F(AimLine, ThePredictionAllowsForTheBallsSize) {
    play(level({kRed11, kRed11, kRed11, kRed11, kRed11, kRed11}));
    Vec2 o = origin();
    Vec2 d = (Vec2{-3, -3} - o).normalized();
    play::ShotPrediction thin = play::predictShot(o, d);
    play::ShotPrediction wide = play::predictShot(o, d, 0.3f);
    ASSERT_GE(thin.path.size(), 3u);
    ASSERT_GE(wide.path.size(), 3u);
    // The dots' line turns at the wall's face; the ball's centre a radius before it.
    EXPECT_NEAR(thin.path[1].x, -3.85f, 0.02f);
    EXPECT_NEAR(wide.path[1].x, -3.55f, 0.02f);
    EXPECT_TRUE(thin.hitWall && wide.hitWall);
    ASSERT_TRUE(thin.stops && wide.stops);
    // Both stop at the field, the wide one no later than the thin one.
    EXPECT_GT(thin.stop.y, 0.f);
    float thinLength = 0, wideLength = 0;
    for (std::size_t i = 1; i < thin.path.size(); ++i)
        thinLength += Vec2::distance(thin.path[i - 1], thin.path[i]);
    for (std::size_t i = 1; i < wide.path.size(); ++i)
        wideLength += Vec2::distance(wide.path[i - 1], wide.path[i]);
    EXPECT_LT(wideLength, thinLength);
    // Straight at a ball: the thin line stops on a ball's box, the shot at its first touch,
    // which is where the aim line ends.
    play::ShotPrediction up = play::predictShot(o, {0, 1}, 0.3f);
    play::ShotPrediction upThin = play::predictShot(o, {0, 1});
    ASSERT_TRUE(up.stops && upThin.stops && up.hitBall);
    EXPECT_GT(upThin.stop.y, up.stop.y + 0.25f);
    expectFirstTouchAt(o, up.stop);
    holdAt(o + Vec2{0, 3});
    EXPECT_NEAR(DrawLine::waypoints[1].y, up.stop.y, 1e-3);
}

} // namespace
