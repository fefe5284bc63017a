/*
 * Checks a small text language for scripted input and the player that acts it out. Parsing gives
 * either a list of events in time order or one error string naming the bad line. The player is
 * handed a time before each frame and puts the events due by then into the engine's input state,
 * which the tests read after the frame has run. So deliver comes before step throughout, and an
 * event shows in the frame whose time it states.
 */
#include <gtest/gtest.h>

#include "app/script.h"
#include "engine/core/input.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

// The lines stand at 0.5, 0.2, 1 and 2 s, so the tap written second must come out first. A
// comment, a CRLF ending and an empty line are mixed in and yield no events, which leaves four.
TEST(ScriptParseTest, ReadsEventsInTimeOrderAndReportsBadLines) {
    auto r = app::parseScript("# aim and shoot\r\nat 0.5 down 360 900\nat 0.2 tap Play Button\n\nat 1 up 360 "
                              "900\nat 2 key escape\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<app::ScriptEvent>>(r));
    auto& ev = std::get<std::vector<app::ScriptEvent>>(r);
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].kind, app::ScriptEvent::Kind::Tap);
    EXPECT_EQ(ev[0].name, "Play Button");
    EXPECT_EQ(ev[1].kind, app::ScriptEvent::Kind::Down);
    EXPECT_EQ(ev[1].position, (Vec2{360, 900}));
    EXPECT_EQ(ev[3].kind, app::ScriptEvent::Kind::Key);
    EXPECT_EQ(ev[3].key, Key::Escape);

    for (std::string bad :
         {"at x down 1 2", "at 1 down 1", "at 1 jump", "at 1 key jump", "at 1 keydown",
          "at 1 keyup enter now", "down 1 2", "at 1 up 1 2 3", "at -1 up 1 2", "at 1 tap"}) {
        auto b = app::parseScript("at 0 move 1 1\n" + bad + "\n");
        ASSERT_TRUE(std::holds_alternative<std::string>(b)) << bad;
        EXPECT_NE(std::get<std::string>(b).find("line 2"), std::string::npos) << bad;
    }
}

using ScriptPlayTest = test::EngineFixture;

TEST_F(ScriptPlayTest, InputArrivesAtTheStatedTimes) {
    auto parsed = app::parseScript("at 0.5 down 100 200\nat 0.75 move 150 250\nat 1.0 up 150 250\n");
    app::ScriptPlayer player(std::get<std::vector<app::ScriptEvent>>(parsed));
    std::vector<std::pair<std::string, int64_t>> seen;
    for (int i = 0; i < 90; ++i) {
        // The time passed is that of the frame about to run. With the present time instead, each
        // event would show one frame late.
        player.deliver(Time::time + kFrame);
        step();
        if (Input::pointerDown()) seen.emplace_back("down", Time::frameCount);
        // The pointer stays at this position while it is held, so only the first such frame is
        // recorded.
        if (Input::pointerHeld() && Input::pointerPosition() == Vec2{150, 250} &&
            (seen.empty() || seen.back().first != "move"))
            seen.emplace_back("move", Time::frameCount);
        if (Input::pointerUp()) seen.emplace_back("up", Time::frameCount);
    }
    // Frame n runs at n/60 s: 0.5 s is frame 30, 0.75 s frame 45, 1.0 s frame 60.
    std::vector<std::pair<std::string, int64_t>> want = {{"down", 30}, {"move", 45}, {"up", 60}};
    EXPECT_EQ(seen, want);
    EXPECT_TRUE(player.finished());
}

// Every key and pad button by its name; a press goes down and comes up a frame later, a held
// key stays down until its keyup.
TEST_F(ScriptPlayTest, KeysArePressedOrHeldAsTheScriptSays) {
    std::string text;
    for (int k = 0; k < kKeyCount; ++k)
        text += "at 0.5 key " + std::string(keyName(static_cast<Key>(k))) + "\n";
    text += "at 1 keydown left\nat 1.5 keyup left\n";
    auto parsed = app::parseScript(text);
    ASSERT_TRUE(std::holds_alternative<std::vector<app::ScriptEvent>>(parsed))
        << std::get<std::string>(parsed);
    app::ScriptPlayer player(std::get<std::vector<app::ScriptEvent>>(parsed));
    int pressed = 0;
    int64_t heldFrom = 0, heldTo = 0, leftUpAt = 0;
    for (int i = 0; i < 100; ++i) {
        player.deliver(Time::time + kFrame);
        step();
        for (int k = 0; k < kKeyCount; ++k) pressed += Input::keyPressed(static_cast<Key>(k)) ? 1 : 0;
        // 0.5 s is frame 30, where all the keys are down at once.
        if (Time::frameCount == 30) {
            for (int k = 0; k < kKeyCount; ++k) EXPECT_TRUE(Input::keyHeld(static_cast<Key>(k))) << k;
        }
        if (Time::frameCount == 31 && !Input::keyHeld(Key::Left)) leftUpAt = 31;
        // Frames up to 31 belong to the short press at 0.5 s and are left out. Zero means not seen
        // yet, so each frame number is taken once.
        if (Input::keyHeld(Key::Left) && Time::frameCount > 31 && !heldFrom) heldFrom = Time::frameCount;
        if (heldFrom && !heldTo && !Input::keyHeld(Key::Left)) heldTo = Time::frameCount;
    }
    EXPECT_EQ(pressed, kKeyCount + 1); // each key once, and left again at 1 s
    EXPECT_EQ(leftUpAt, 31);           // a press comes up in the next frame
    EXPECT_EQ(heldFrom, 60);
    EXPECT_EQ(heldTo, 90);
    EXPECT_TRUE(player.finished());
}

TEST_F(ScriptPlayTest, TapPressesAndReleasesOnTheNamedObject) {
    // This hook is static and outlives the test, so it is cleared at the end. Otherwise later
    // tests would find "Play" too.
    Input::locateByName = [](std::string_view name) -> std::optional<Vec2> {
        if (name == "Play") return Vec2{360, 1000};
        return std::nullopt;
    };
    auto parsed = app::parseScript("at 0 tap Play\nat 0 tap Nowhere\n");
    app::ScriptPlayer player(std::get<std::vector<app::ScriptEvent>>(parsed));
    player.deliver(kFrame);
    step();
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_EQ(Input::pointerPosition(), (Vec2{360, 1000}));
    // A tap takes two frames: down in the first, up in the second.
    player.deliver(Time::time + kFrame);
    step();
    EXPECT_TRUE(Input::pointerUp());
    Input::locateByName = nullptr;
    // A name no UI object has stops the run with one line.
    EXPECT_NE(player.error().find("no UI object named \"Nowhere\""), std::string::npos) << player.error();
}

} // namespace
