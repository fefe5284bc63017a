// Keys and gamepad buttons as the window delivers them: what the game reads from them.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/services.h"
#include "engine/render/platform.h"

using namespace engine;

namespace {

// Pushes made-up SDL key and button events onto the real event queue and checks what Input reports
// once a frame has been run. An event counts only after frame() has pumped it, so each check
// follows a push and a frame. One test carries state through from keys to pad buttons to the
// stick, so whatever is pressed must be released before the same control is tried again.
void key(SDL_Keycode k, bool down) {
    // Zeroed first, so the repeat field is 0 and the event reads as a fresh press, not an
    // auto-repeat.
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

// Pumps before beginning the input frame, so that events pushed just before the call can be read
// straight after it.
void frame() {
    Platform::pumpEvents();
    Input::beginFrame();
}

TEST(Controls, KeysAndPadButtonsBecomeTheGamesControls) {
    ASSERT_TRUE(Platform::init(true));
    Input::reset();
    struct Case {
        SDL_Keycode key;
        Input::Control control;
    } keys[] = {{SDLK_LEFT, Input::Control::Left},      {SDLK_RIGHT, Input::Control::Right},
                {SDLK_SPACE, Input::Control::Shoot},    {SDLK_RETURN, Input::Control::Shoot},
                {SDLK_KP_ENTER, Input::Control::Shoot}, {SDLK_TAB, Input::Control::Swap}};
    for (const Case& c : keys) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        key(c.key, true);
        frame();
        EXPECT_TRUE(Input::controlPressed(c.control));
        EXPECT_TRUE(Input::controlHeld(c.control));
        frame();
        EXPECT_FALSE(Input::controlPressed(c.control)); // pressed once, held on
        EXPECT_TRUE(Input::controlHeld(c.control));
        // Three keys share Shoot. Without this release the next one would go down on a control
        // already held.
        key(c.key, false);
        frame();
        EXPECT_FALSE(Input::controlHeld(c.control));
    }
    key(SDLK_RIGHT, true);
    frame();
    EXPECT_EQ(Input::turn(), 1.f);
    // Not pumped here: the release is delivered by the first frame of the pad loop, along with the
    // press of A.
    key(SDLK_RIGHT, false);

    struct Pad {
        uint8_t button;
        Input::Control control;
    } pads[] = {{SDL_CONTROLLER_BUTTON_A, Input::Control::Shoot},
                {SDL_CONTROLLER_BUTTON_X, Input::Control::Swap},
                {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Input::Control::Left},
                {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Input::Control::Right}};
    for (const Pad& p : pads) {
        button(p.button, true);
        frame();
        EXPECT_TRUE(Input::controlPressed(p.control));
        button(p.button, false);
        frame();
        EXPECT_FALSE(Input::controlHeld(p.control));
    }
    // Escape and B are the back key.
    key(SDLK_ESCAPE, true);
    frame();
    EXPECT_TRUE(Input::backPressed());
    key(SDLK_ESCAPE, false);
    // Escape's release and B's press arrive in the same frame, and the press must still be
    // reported.
    button(SDL_CONTROLLER_BUTTON_B, true);
    frame();
    EXPECT_TRUE(Input::backPressed());
    button(SDL_CONTROLLER_BUTTON_B, false);
    frame();
    EXPECT_FALSE(Input::backPressed());

    // The stick: a small lean is none, a full one turns at full speed.
    Input::setStick(0.1f);
    frame();
    EXPECT_EQ(Input::turn(), 0.f);
    Input::setStick(-1.f);
    frame();
    EXPECT_EQ(Input::turn(), -1.f);
    // The stick keeps its value across frames, so it is centred before the state is reset and the
    // services are shut down.
    Input::setStick(0);
    Input::reset();
    Services::shutdown();
}

} // namespace
