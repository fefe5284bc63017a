/*
 * Feeds pointer events into Input's queue and reads the result after step(), which turns
 * everything queued into one frame's state. Down and up flags last one frame; a claim hides the
 * pointer from the plain queries while the raw ones still see it.
 */
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

using InputTest = test::EngineFixture;

TEST_F(InputTest, PressAndReleaseInOneFrameBothShow) {
    Input::push({PointerEvent::Kind::Down, {10, 20}});
    Input::push({PointerEvent::Kind::Up, {30, 40}});
    step();
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), (Vec2{30, 40}));
    step();
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_FALSE(Input::pointerUp());
}

TEST_F(InputTest, ClaimedPressIsHiddenFromTheGameUntilReleased) {
    Input::push({PointerEvent::Kind::Down, {10, 20}});
    step();
    Input::claimPointer();
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_TRUE(Input::rawPointerDown());
    step();
    EXPECT_FALSE(Input::pointerHeld());
    Input::push({PointerEvent::Kind::Up, {10, 20}});
    step();
    // The claim covers the release too, so the game sees no release without a press.
    EXPECT_FALSE(Input::pointerUp());
    EXPECT_TRUE(Input::rawPointerUp());
    Input::push({PointerEvent::Kind::Down, {10, 20}});
    step();
    EXPECT_TRUE(Input::pointerDown()); // the next press is the game's again
}

} // namespace
