#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class TweenTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Tween::install();
    }
};

TEST_F(TweenTest, MoveReachesItsTargetOnTimeAndCallsCompletion) {
    GameObject* o = scene().create("o");
    int done = 0;
    Tween::move(o, {3, 0, 0}, 0.3f).ease(Ease::Linear).onComplete([&] { ++done; });
    steps(9); // 0.15 s: halfway with linear easing
    EXPECT_NEAR(o->transform().position().x, 1.5f, 0.02f);
    steps(8);
    EXPECT_EQ(done, 0);
    step(); // 0.3 s
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(o->transform().position().x, 3.f);
    steps(5);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTakesTheStartValueLate) {
    GameObject* o = scene().create("o");
    Tween::move(o, {1, 0, 0}, 0.1f).delay(0.2f);
    steps(6); // 0.1 s into the delay: the object may still be moved by others
    o->transform().setPosition({-1, 0, 0});
    EXPECT_FLOAT_EQ(o->transform().position().x, -1.f);
    steps(12);
    EXPECT_FLOAT_EQ(o->transform().position().x, 1.f);
}

TEST_F(TweenTest, EasingCurves) {
    EXPECT_FLOAT_EQ(ease(Ease::Linear, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(ease(Ease::InOutBack, 0.f), 0.f);
    EXPECT_FLOAT_EQ(ease(Ease::InOutBack, 1.f), 1.f);
    EXPECT_NEAR(ease(Ease::InOutBack, 0.5f), 0.5f, 1e-5);
    EXPECT_LT(ease(Ease::InOutBack, 0.1f), 0.f); // backs off before it goes
    EXPECT_GT(ease(Ease::InOutBack, 0.9f), 1.f); // and overshoots before it settles
}

TEST_F(TweenTest, PingPongGoesBackAndForthAndRestartJumpsBack) {
    GameObject* a = scene().create("a");
    GameObject* b = scene().create("b");
    Tween::move(a, {1, 0, 0}, 0.5f).loop(LoopMode::PingPong, 2);
    Tween::move(b, {1, 0, 0}, 0.5f).loop(LoopMode::Restart);
    steps(45); // 0.75 s: a on its way back, b on its second run
    EXPECT_NEAR(a->transform().position().x, 0.5f, 0.03f);
    EXPECT_NEAR(b->transform().position().x, 0.5f, 0.03f);
    steps(15);
    EXPECT_NEAR(a->transform().position().x, 0.f, 1e-4);
    EXPECT_FALSE(Tween::isTweening(a));
    EXPECT_TRUE(Tween::isTweening(b));
}

TEST_F(TweenTest, AlongPointsAndGoneWithItsObject) {
    GameObject* o = scene().create("o");
    Tween::moveAlong(o, {{1, 0, 0}, {1, 1, 0}}, 0.6f);
    steps(18); // 0.3 s: the start point (0,0) → (1,0) → (1,1), halfway is the corner
    EXPECT_NEAR(o->transform().position().x, 1.f, 0.03f);
    EXPECT_NEAR(o->transform().position().y, 0.f, 0.03f);
    destroy(o);
    step();
    step();
    EXPECT_EQ(Tween::count(), 0u);
}

TEST(AnimationCurveTest, PassesThroughItsKeysAndHoldsTheEnds) {
    AnimationCurve y{{0.f, 2.f}, {1.f, 0.f}};
    y.addKey(0.5f, 5.f);
    EXPECT_FLOAT_EQ(y.evaluate(0.f), 2.f);
    EXPECT_FLOAT_EQ(y.evaluate(0.5f), 5.f);
    EXPECT_FLOAT_EQ(y.evaluate(1.f), 0.f);
    EXPECT_FLOAT_EQ(y.evaluate(-3.f), 2.f);
    EXPECT_FLOAT_EQ(y.evaluate(7.f), 0.f);
    // Flat at the ends: values close to an end key stay close to it.
    EXPECT_NEAR(y.evaluate(0.01f), 2.f, 0.05f);
    // Smooth in the middle: no kink either side of the added key.
    float left = (y.evaluate(0.5f) - y.evaluate(0.49f)) / 0.01f;
    float right = (y.evaluate(0.51f) - y.evaluate(0.5f)) / 0.01f;
    EXPECT_NEAR(left, right, 1.0f);
    AnimationCurve two{{0.f, 0.f}, {0.5f, 2.3f}};
    EXPECT_NEAR(two.evaluate(0.25f), 1.15f, 1e-4);
}

} // namespace
