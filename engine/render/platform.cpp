/*
 * Starts and stops SDL, turns its events into engine input, pause, focus and redraw requests, and
 * paces frames. init must succeed before pumpEvents is called; it also registers shutdown as a
 * service. pumpEvents empties the SDL queue in one go: pointer, key and gamepad events go to
 * Input, while window and device events go to the Engine and the Renderer. now and
 * waitForNextFrame share one clock, so a frame's start time should come from now.
 */
#include "engine/render/platform.h"

#include <SDL.h>

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/render/render.h"

namespace engine {

bool Platform::init(bool headless) {
    if (headless) {
        // Set before SDL starts, because SDL reads these when it picks its drivers; the 1
        // overwrites a value already in the environment.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // A finger arrives as mouse events and a mouse makes no touch events, so pumpEvents handles
    // just the mouse cases and sees no press twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // Video is not started here; the Renderer starts it when it opens a window, so an off-screen
    // run can do without.
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Log::error("SDL could not start: {}", SDL_GetError());
        return false;
    }
    // Gamepads for a player at the window (each one plugged in is announced as added).
    if (!headless && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::debug("no gamepads: {}", SDL_GetError());
    Engine::get().headless = headless;
    // Keeps repeated calls from adding the service twice. The callback clears the flag, so an init
    // after a shutdown registers again.
    static bool registered = false;
    if (!registered) {
        registered = true;
        Services::add("platform", ServiceStage::Media, [] {
            registered = false;
            shutdown();
        });
    }
    return true;
}

void Platform::shutdown() {
    // The renderer goes first: its textures, window and close hooks still need SDL running.
    Renderer::close();
    SDL_Quit();
}

namespace {

// Several SDL keys may give one engine key, such as both Enter keys. A key with no counterpart
// gives nullopt, and pumpEvents drops it.
std::optional<Key> keyFor(SDL_Keycode key) {
    switch (key) {
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_PAGEUP:
        return Key::PageUp;
    case SDLK_PAGEDOWN:
        return Key::PageDown;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return Key::Shift;
    case SDLK_F5:
        return Key::F5;
    default:
        return std::nullopt;
    }
}

std::optional<Key> keyForButton(uint8_t button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return Key::PadA;
    case SDL_CONTROLLER_BUTTON_B:
        return Key::PadB;
    case SDL_CONTROLLER_BUTTON_X:
        return Key::PadX;
    case SDL_CONTROLLER_BUTTON_Y:
        return Key::PadY;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Key::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Key::PadRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Key::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Key::PadDown;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return Key::PadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return Key::PadRightShoulder;
    default:
        return std::nullopt;
    }
}

// SDL reports one axis per event while Input takes both, so the last value of each is kept here.
// All gamepads share it.
Vec2 g_stick{};

} // namespace

// A quit event does not end the loop: the rest of the queue is still handled, and the result tells
// the caller afterwards.
bool Platform::pumpEvents() {
    Engine& e = Engine::get();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT:
            e.requestQuit();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button == SDL_BUTTON_LEFT)
                Input::push({PointerEvent::Kind::Down, {float(ev.button.x), float(ev.button.y)}});
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button == SDL_BUTTON_LEFT)
                Input::push({PointerEvent::Kind::Up, {float(ev.button.x), float(ev.button.y)}});
            break;
        case SDL_MOUSEMOTION:
            // Pointer positions are in canvas pixels already, since SDL maps the mouse through the
            // logical size set on the window's renderer.
            Input::push({PointerEvent::Kind::Move, {float(ev.motion.x), float(ev.motion.y)}});
            break;
        case SDL_KEYDOWN:
            // A held key sends repeated downs; only the first one counts, so F11 does not flip
            // full screen back and forth.
            if (ev.key.repeat) break;
            if (ev.key.keysym.sym == SDLK_AC_BACK) Input::pushBack();
            if (ev.key.keysym.sym == SDLK_F11) Renderer::toggleFullscreen();
            if (auto k = keyFor(ev.key.keysym.sym)) Input::pushKey(*k, true);
            break;
        case SDL_KEYUP:
            if (auto k = keyFor(ev.key.keysym.sym)) Input::pushKey(*k, false);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added gamepad, which is a device index; for a removed one it is an instance
            // id, hence the different lookup below. Until it is opened, a gamepad sends no button
            // or axis events.
            if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which))
                Log::debug("gamepad: {}", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(ev.cdevice.which))
                SDL_GameControllerClose(pad);
            // An unplugged gamepad sends no centring event, so a stick held at that moment would
            // otherwise stay pushed.
            g_stick = {};
            Input::setStick(0, 0);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto k = keyForButton(ev.cbutton.button))
                Input::pushKey(*k, ev.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                // The axis runs from -32768 to 32767, so full right gives 1 and full left a hair
                // below -1.
                float v = static_cast<float>(ev.caxis.value) / 32767.f;
                (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? g_stick.x : g_stick.y) = v;
                Input::setStick(g_stick.x, g_stick.y);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            // Losing focus is going to the background, as on a phone.
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Focus is dropped before the pause and comes back after the resume, so the two
                // changes nest.
                e.setApplicationFocus(false);
                e.setApplicationPaused(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                e.setApplicationPaused(false);
                e.setApplicationFocus(true);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                e.setApplicationPaused(true);
                Renderer::setVisible(false); // nothing to draw for
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                e.setApplicationPaused(false);
                // Becoming visible again also makes the Renderer redraw everything, as the
                // window's old pixels may be gone.
                Renderer::setVisible(true);
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                // Marks the whole frame for redrawing and drops the kept layer; without it an
                // unchanged scene would be skipped and the window left stale.
                Renderer::invalidate();
                break;
            default:
                break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET: // the kept layer's texture lost its pixels
        case SDL_RENDER_DEVICE_RESET:
            Renderer::invalidate();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            e.setApplicationPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            e.setApplicationPaused(false);
            break;
        default:
            break;
        }
    }
    return !e.quitRequested();
}

double Platform::now() {
    // The counter has no fixed starting point, so only differences between two calls mean
    // anything.
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void Platform::waitForNextFrame(double frameStart, double frameSeconds) {
    // With a 1/60 s frame of which 10 ms are used, 6.67 ms are left and the sleep is cut to 6
    // whole milliseconds. A frame that is late, or has 1 ms or less to go, does not sleep.
    double left = frameSeconds - (now() - frameStart);
    if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
}

} // namespace engine
