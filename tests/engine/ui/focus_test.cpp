// The key focus: arrows, Tab and the pad move it between the buttons a tap could reach, Enter
// presses the one in focus, a window keeps it inside and gives it back when it closes.
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/ui/button.h"
#include "engine/ui/focus.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

class FocusTest : public test::UiFixture {
  protected:
    // A button that counts its clicks under `name`.
    GameObject* button(const std::string& name, GameObject* parent, Vec2 at, Vec2 size = {120, 80}) {
        GameObject* o = panel(name, parent, at, size);
        o->addComponent<Button>()->onClick.add([this, name] { clicks.push_back(name); });
        return o;
    }
    void key(Key k) {
        Input::pushKey(k, true);
        step();
        Input::pushKey(k, false);
        step();
    }
    // While nothing asks for it, the focus looks at what is in reach every few frames.
    void settle() { steps(Focus::kQuietLookEvery); }
    std::string focused() {
        GameObject* o = Focus::current();
        return o ? o->name() : "none";
    }
    std::vector<std::string> clicks;
};

TEST_F(FocusTest, ArrowsMoveToTheNearestButtonThatWayAndTabGoesInReadingOrder) {
    // A row of three and one below the middle.
    button("left", nullptr, {-200, 100});
    button("middle", nullptr, {0, 100});
    button("right", nullptr, {200, 100});
    button("below", nullptr, {20, -150});
    Focus::startsWith(scene().find("Canvas")->findChild("middle"));
    settle();
    EXPECT_EQ(focused(), "middle");
    EXPECT_FALSE(Focus::shown());
    key(Key::Right); // the first key only shows where the focus is
    EXPECT_TRUE(Focus::shown());
    EXPECT_EQ(focused(), "middle");
    struct Move {
        Key key;
        const char* to;
    } moves[] = {{Key::Right, "right"}, {Key::Right, "right"},  {Key::Down, "below"},
                 {Key::Up, "middle"},   {Key::PadLeft, "left"}, {Key::Tab, "middle"},
                 {Key::Tab, "right"},   {Key::Tab, "below"},    {Key::Tab, "left"}};
    for (const Move& m : moves) {
        key(m.key);
        EXPECT_EQ(focused(), m.to) << keyName(m.key);
    }
    Input::pushKey(Key::Shift, true);
    key(Key::Tab); // Shift+Tab goes back, round the end
    EXPECT_EQ(focused(), "below");
    Input::pushKey(Key::Shift, false);
    // The stick leans as the cross does; held, a direction repeats.
    Input::setStick(0, -0.9f);
    step();
    EXPECT_EQ(focused(), "middle");
    Input::setStick(0, 0);
    key(Key::Right);
    Input::pushKey(Key::Left, true);
    steps(static_cast<int>((Focus::kRepeatDelay - 0.1f) * 60));
    EXPECT_EQ(focused(), "middle"); // right → middle at once
    steps(static_cast<int>(0.15f * 60));
    EXPECT_EQ(focused(), "left"); // and on after a while
    Input::pushKey(Key::Left, false);
    step();
    EXPECT_TRUE(clicks.empty());
}

TEST_F(FocusTest, EnterPressesTheButtonInFocusAndTheGameDoesNotSeeTheKey) {
    button("play", nullptr, {0, 0});
    GameObject* off = button("off", nullptr, {0, -200});
    off->getComponent<Button>()->interactable = false; // out of reach
    Focus::startsWith(scene().find("Canvas")->findChild("play"));
    settle();
    for (Key k : {Key::Enter, Key::Space, Key::PadA}) {
        Input::pushKey(k, true);
        step();
        EXPECT_FALSE(Input::keyPressed(k)) << keyName(k); // taken by the button
        Input::pushKey(k, false);
        step();
    }
    EXPECT_EQ(clicks, (std::vector<std::string>{"play", "play", "play"}));
    key(Key::Down);
    key(Key::Down);
    EXPECT_EQ(focused(), "play");
    // Escape is the back key, left to the game.
    Input::pushKey(Key::Escape, true);
    step();
    EXPECT_TRUE(Input::backPressed());
    Input::pushKey(Key::Escape, false);
    step();
}

TEST_F(FocusTest, AWindowKeepsTheFocusInsideAndGivesItBackWhenItCloses) {
    button("a", nullptr, {-150, 300});
    button("b", nullptr, {150, 300});
    // The window: a shade over the whole screen, a card, two buttons.
    GameObject* shade = panel("window", nullptr, {}, {720, 1280}, Color{0, 0, 0, 0.5f});
    shade->addComponent<Button>()->onClick.add([] {}); // a tap around the card closes it
    GameObject* card = panel("card", shade, {0, 0}, {500, 500});
    card->addComponent<Button>(); // swallows taps, does nothing
    button("ok", card, {-100, -100});
    button("cancel", card, {100, -100});
    Focus::startsWith(card->findChild("ok"));
    shade->setActive(false);
    settle();
    key(Key::Right);
    key(Key::Right);
    EXPECT_EQ(focused(), "b");

    shade->setActive(true);
    settle();
    EXPECT_EQ(focused(), "ok");
    for (Key k : {Key::Up, Key::Up, Key::Right, Key::Right}) key(k);
    EXPECT_EQ(focused(), "cancel"); // never under the shade, nor on the shade or the card
    key(Key::Tab);
    EXPECT_EQ(focused(), "ok");
    shade->setActive(false);
    settle();
    EXPECT_EQ(focused(), "b");
    shade->setActive(true);
    settle();
    EXPECT_EQ(focused(), "ok"); // opened again: on its opening button again
}

TEST_F(FocusTest, TheFocusFollowsTheMouseAndNothingInReachLeavesTheKeysToTheGame) {
    GameObject* a = button("a", nullptr, {-150, 0});
    button("b", nullptr, {150, 0});
    settle();
    EXPECT_EQ(focused(), "none");
    moveTo(screen({150, 0}));
    EXPECT_EQ(focused(), "b");
    EXPECT_TRUE(Focus::shown()); // hovered
    moveTo(screen({0, -400}));
    EXPECT_FALSE(Focus::shown());
    key(Key::Left);
    EXPECT_TRUE(Focus::shown());
    key(Key::Left);
    EXPECT_EQ(focused(), "a");
    tap(screen({150, 0})); // a click moves it too, and hides the ring until keys are used
    EXPECT_EQ(focused(), "b");
    EXPECT_FALSE(Focus::shown());
    EXPECT_EQ(clicks, std::vector<std::string>{"b"});

    // Out of reach (a level's head-up display): the game has the keys.
    Focus::keepOut(canvasObj);
    settle();
    EXPECT_EQ(focused(), "none");
    Input::pushKey(Key::Space, true);
    Input::pushKey(Key::Left, true);
    step();
    EXPECT_TRUE(Input::keyPressed(Key::Space));
    EXPECT_TRUE(Input::keyPressed(Key::Left));
    Input::pushKey(Key::Space, false);
    Input::pushKey(Key::Left, false);
    step();
    EXPECT_EQ(clicks.size(), 1u);
    (void)a;
}

} // namespace
