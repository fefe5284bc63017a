// Keys and gamepad buttons as the window delivers them: what the game reads from them, and what
// a recording hears.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/input.h"
#include "engine/core/services.h"
#include "engine/render/platform.h"

using namespace engine;

namespace {

// Builds the event from zero and fills in just the type and key code, then leaves it in SDL's
// queue. Nothing reaches Input until frame() pumps that queue.
void key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
}

void button(uint8_t b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = b;
    SDL_PushEvent(&e);
}

// Pumps before beginFrame, so events queued since the last call count as pressed in the frame that
// starts here. A second call with nothing queued ends the press and keeps the hold.
void frame() {
    Platform::pumpEvents();
    Input::beginFrame();
}

TEST(Controls, KeysAndPadButtonsArriveAsThemselvesAndMakeTheGamesControls) {
    ASSERT_TRUE(Platform::init(true));
    Input::reset();
    std::vector<OutsideEvent> heard;
    // The listener captures heard by reference, so it has to be unset before this test's locals go
    // away.
    Input::listener = [&](const OutsideEvent& e) { heard.push_back(e); };
    struct Case {
        SDL_Keycode key;
        Key as;
    } keys[] = {{SDLK_LEFT, Key::Left},     {SDLK_RIGHT, Key::Right},       {SDLK_UP, Key::Up},
                {SDLK_DOWN, Key::Down},     {SDLK_RETURN, Key::Enter},      {SDLK_KP_ENTER, Key::Enter},
                {SDLK_SPACE, Key::Space},   {SDLK_TAB, Key::Tab},           {SDLK_ESCAPE, Key::Escape},
                {SDLK_PAGEUP, Key::PageUp}, {SDLK_PAGEDOWN, Key::PageDown}, {SDLK_LSHIFT, Key::Shift}};
    for (const Case& c : keys) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        // Emptied for each key, so the count of two below covers one press and one release of this
        // key alone.
        heard.clear();
        key(c.key, true);
        frame();
        EXPECT_TRUE(Input::keyPressed(c.as));
        // No event is queued for this frame: the press has to lapse by itself while the hold
        // stays.
        frame();
        EXPECT_FALSE(Input::keyPressed(c.as)); // pressed once, held on
        EXPECT_TRUE(Input::keyHeld(c.as));
        key(c.key, false);
        frame();
        EXPECT_FALSE(Input::keyHeld(c.as));
        // A recording hears the key itself going down and up.
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_EQ(heard[0].kind, OutsideEvent::Kind::KeyDown);
        EXPECT_EQ(heard[0].key, c.as);
        EXPECT_EQ(heard[1].kind, OutsideEvent::Kind::KeyUp);
    }
    struct Pad {
        uint8_t button;
        Key as;
    } pads[] = {{SDL_CONTROLLER_BUTTON_A, Key::PadA},
                {SDL_CONTROLLER_BUTTON_B, Key::PadB},
                {SDL_CONTROLLER_BUTTON_X, Key::PadX},
                {SDL_CONTROLLER_BUTTON_Y, Key::PadY},
                {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::PadLeft},
                {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::PadRight},
                {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::PadUp},
                {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::PadDown},
                {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::PadLeftShoulder},
                {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::PadRightShoulder}};
    for (const Pad& p : pads) {
        SCOPED_TRACE(keyName(p.as));
        button(p.button, true);
        frame();
        EXPECT_TRUE(Input::keyPressed(p.as));
        button(p.button, false);
        frame();
        EXPECT_FALSE(Input::keyHeld(p.as));
    }

    // The level's controls, from keys and pad buttons alike.
    struct Control {
        // Several keys share one control, for example Space, Enter and PadA all shoot, so each row
        // must release its key before the next row presses.
        Key key;
        Input::Control control;
    } controls[] = {{Key::Left, Input::Control::Left},   {Key::PadLeft, Input::Control::Left},
                    {Key::Right, Input::Control::Right}, {Key::PadRight, Input::Control::Right},
                    {Key::Space, Input::Control::Shoot}, {Key::Enter, Input::Control::Shoot},
                    {Key::PadA, Input::Control::Shoot},  {Key::Tab, Input::Control::Swap},
                    {Key::PadX, Input::Control::Swap}};
    for (const Control& c : controls) {
        SCOPED_TRACE(keyName(c.key));
        // Goes straight into Input without SDL's queue, so beginFrame alone is enough to make the
        // press show.
        Input::pushKey(c.key, true);
        Input::beginFrame();
        EXPECT_TRUE(Input::controlPressed(c.control));
        // Claiming takes effect within the same frame and takes away the press only; the control
        // still reads as held.
        Input::claimKey(c.key); // a focused button took it
        EXPECT_FALSE(Input::controlPressed(c.control));
        EXPECT_TRUE(Input::controlHeld(c.control));
        Input::pushKey(c.key, false);
        Input::beginFrame();
    }
    key(SDLK_RIGHT, true);
    frame();
    EXPECT_EQ(Input::turn(), 1.f);
    // Only queued here; the release is delivered by the next frame(), together with the Escape
    // press.
    key(SDLK_RIGHT, false);

    // Escape and B are the back key.
    key(SDLK_ESCAPE, true);
    frame();
    EXPECT_TRUE(Input::backPressed());
    key(SDLK_ESCAPE, false);
    // Escape's release and B's press arrive in the same frame, and the release must not hide the
    // new press.
    button(SDL_CONTROLLER_BUTTON_B, true);
    frame();
    EXPECT_TRUE(Input::backPressed());
    button(SDL_CONTROLLER_BUTTON_B, false);
    frame();
    EXPECT_FALSE(Input::backPressed());

    // The stick: a small lean is none, a full one turns at full speed; a recording hears each
    // change once.
    heard.clear();
    // This lean turns nothing and leaves no event: of the three setStick calls up to the count
    // below, one is heard, as the repeated full lean adds none either.
    Input::setStick(0.1f);
    frame();
    EXPECT_EQ(Input::turn(), 0.f);
    Input::setStick(-1.f, 0.5f);
    Input::setStick(-1.f, 0.5f);
    frame();
    EXPECT_EQ(Input::turn(), -1.f);
    EXPECT_EQ(Input::stick(), (Vec2{-1, 0.5f}));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, OutsideEvent::Kind::Stick);
    // Centred after the count was checked, so a further event here cannot upset it.
    Input::setStick(0);
    // Unset while heard still exists; a later event would otherwise be pushed into a destroyed
    // vector.
    Input::listener = nullptr;
    Input::reset();
    Services::shutdown();
}

} // namespace
