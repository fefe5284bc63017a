// Playing with the keyboard or a gamepad: turning the aim shows the aim line, the shoot key
// fires along it, the swap key swaps; all through the pointer path a finger takes.
#include "tests/scenes/game_fixture.h"

#include "play/aim_line.h"
#include "play/key_aim.h"

namespace {

using namespace test;
using engine::Input;
using field::GameState;

class KeyAimTest : public GameFixture {
  protected:
    play::KeyAim& keys() { return *scene().find("AimLine")->getComponent<play::KeyAim>(); }
    play::DrawLine& line() { return *scene().find("AimLine")->getComponent<play::DrawLine>(); }
    void press(Input::Control c) {
        Input::pushControl(c, true);
        step();
        Input::pushControl(c, false);
        step();
    }
    int dotsShown() {
        int n = 0;
        for (auto& d : line().pointers)
            if (d && d->activeInHierarchy()) ++n;
        return n;
    }
};

TEST_F(KeyAimTest, TheShootKeyAloneFiresStraightUp) {
    const std::string red = "3 3 3 3 3 3 3 3 3 3 3";
    play(level({red, red}));
    ASSERT_TRUE(runUntil([&] { return loadedBall() != nullptr; }, 3));
    press(Input::Control::Shoot);
    runFor(4);
    EXPECT_EQ(play::mainscript::shots, 1);
    EXPECT_EQ(status(), GameState::Win);
}

TEST_F(KeyAimTest, TurningShowsTheAimLineAndTheShotFollowsIt) {
    play(level({"1 2 4 5 1 2 4 5 1 2 4"}));
    ASSERT_TRUE(runUntil([&] { return loadedBall() != nullptr; }, 3));
    engine::GameObject* shot = loadedBall();
    Input::pushControl(Input::Control::Right, true);
    runFor(0.7);
    EXPECT_TRUE(keys().aiming());
    EXPECT_GT(keys().angle(), 25.f);
    EXPECT_TRUE(line().draw);
    EXPECT_GT(dotsShown(), 3);
    // The line leans right, the way the aim turned.
    EXPECT_GT(play::DrawLine::waypoints[1].x, play::DrawLine::waypoints[0].x);
    Input::pushControl(Input::Control::Right, false);
    // The left stick turns it back a little.
    float before = keys().angle();
    Input::setStick(-1);
    runFor(0.1);
    Input::setStick(0);
    step();
    EXPECT_NEAR(keys().angle(), before - 0.1f * play::KeyAim::kTopSpeed, 3.f);
    float startX = shot->transform().position().x;
    press(Input::Control::Shoot);
    step();
    EXPECT_EQ(play::mainscript::shots, 1);
    EXPECT_FALSE(keys().aiming());
    runFor(0.1);
    EXPECT_GT(shot->transform().position().x, startX + 0.05f); // flying up and to the right
    EXPECT_FALSE(line().draw);
}

// A short press turns a fine step; a held key turns slowly at first and then faster, so that a
// whole sweep takes about a second and a half.
TEST_F(KeyAimTest, ShortPressesAreFineAndAHeldKeySweepsInAboutASecondAndAHalf) {
    play(level({"1 2 4 5 1 2 4 5 1 2 4"}));
    ASSERT_TRUE(runUntil([&] { return loadedBall() != nullptr; }, 3));
    for (int i = 0; i < 11; ++i) press(Input::Control::Right);
    EXPECT_NEAR(keys().angle(), 11 * play::KeyAim::kTapStep, 0.01f);
    // A press let go within its frame still counts.
    Input::pushControl(Input::Control::Left, true);
    Input::pushControl(Input::Control::Left, false);
    step();
    EXPECT_NEAR(keys().angle(), 10 * play::KeyAim::kTapStep, 0.01f);

    Input::pushControl(Input::Control::Left, true);
    ASSERT_TRUE(runUntil([&] { return keys().angle() <= -keys().maxAngle(); }, 3));
    Input::pushControl(Input::Control::Left, false);
    step();
    Input::pushControl(Input::Control::Right, true);
    double start = engine::Time::time;
    ASSERT_TRUE(runUntil([&] { return keys().angle() >= keys().maxAngle(); }, 3));
    double sweep = engine::Time::time - start;
    Input::pushControl(Input::Control::Right, false);
    EXPECT_GT(keys().maxAngle(), 60.f);
    EXPECT_GT(sweep, 1.2);
    EXPECT_LT(sweep, 1.8);
    // Most of the first half second is slow.
    Input::pushControl(Input::Control::Left, true);
    runFor(0.25);
    EXPECT_LT(keys().maxAngle() - keys().angle(), 10.f);
    Input::pushControl(Input::Control::Left, false);
    step();
}

TEST_F(KeyAimTest, TheSwapKeySwapsAndTheAngleStopsAtItsLimit) {
    play(level({"1 2 4 5 1 2 4 5 1 2 4"}));
    ASSERT_TRUE(
        runUntil([&] { return loadedBall() && ms().boxSecond->getComponent<field::Grid>()->Busy(); }, 3));
    ASSERT_TRUE(Input::locateByName && Input::locateByName("Change")) << "no swap button to press";
    field::Grid* cat = ms().catapult();
    engine::GameObject* before = cat->Busy();
    press(Input::Control::Swap);
    step(); // the button's release, a frame after its press
    EXPECT_NE(cat->Busy(), before);
    EXPECT_EQ(play::mainscript::shots, 0); // a swap is no shot
    // At the widest angle a release still fires: the aim never goes where a shot cannot.
    Input::pushControl(Input::Control::Left, true);
    runFor(3);
    EXPECT_FLOAT_EQ(keys().angle(), -keys().maxAngle());
    Input::pushControl(Input::Control::Left, false);
    step();
    press(Input::Control::Shoot);
    runFor(0.1);
    EXPECT_EQ(play::mainscript::shots, 1);
}

} // namespace
