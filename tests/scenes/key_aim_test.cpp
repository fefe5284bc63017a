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
    runFor(0.5);
    EXPECT_TRUE(keys().aiming());
    EXPECT_NEAR(keys().angle(), 30.f, 3.f);
    EXPECT_TRUE(line().draw);
    EXPECT_GT(dotsShown(), 3);
    // The line leans right, the way the aim turned.
    EXPECT_GT(play::DrawLine::waypoints[1].x, play::DrawLine::waypoints[0].x);
    Input::pushControl(Input::Control::Right, false);
    // The left stick turns it back a little.
    Input::setStick(-1);
    runFor(0.25);
    Input::setStick(0);
    step();
    EXPECT_NEAR(keys().angle(), 15.f, 3.f);
    float startX = shot->transform().position().x;
    press(Input::Control::Shoot);
    step();
    EXPECT_EQ(play::mainscript::shots, 1);
    EXPECT_FALSE(keys().aiming());
    runFor(0.1);
    EXPECT_GT(shot->transform().position().x, startX + 0.05f); // flying up and to the right
    EXPECT_FALSE(line().draw);
}

TEST_F(KeyAimTest, TheSwapKeySwapsAndTheAngleStopsAtItsLimit) {
    play(level({"1 2 4 5 1 2 4 5 1 2 4"}));
    ASSERT_TRUE(runUntil(
        [&] { return loadedBall() && ms().boxSecond->getComponent<field::Grid>()->Busy(); }, 3));
    ASSERT_TRUE(Input::locateByName && Input::locateByName("Change")) << "no swap button to press";
    field::Grid* cat = ms().catapult();
    engine::GameObject* before = cat->Busy();
    press(Input::Control::Swap);
    step(); // the button's release, a frame after its press
    EXPECT_NE(cat->Busy(), before);
    EXPECT_EQ(play::mainscript::shots, 0); // a swap is no shot
    Input::pushControl(Input::Control::Left, true);
    runFor(3);
    EXPECT_FLOAT_EQ(keys().angle(), -play::KeyAim::kMaxAngle);
    Input::pushControl(Input::Control::Left, false);
    step();
}

} // namespace
