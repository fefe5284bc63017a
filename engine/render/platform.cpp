#include "engine/render/platform.h"

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/render/render.h"

namespace engine {

bool Platform::init(bool headless) {
    if (headless) {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Log::error("SDL could not start: {}", SDL_GetError());
        return false;
    }
    Engine::get().headless = headless;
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
    Renderer::close();
    SDL_Quit();
}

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
            Input::push({PointerEvent::Kind::Move, {float(ev.motion.x), float(ev.motion.y)}});
            break;
        case SDL_KEYDOWN:
            if (ev.key.repeat) break;
            if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) Input::pushBack();
            if (ev.key.keysym.sym == SDLK_F11) Renderer::toggleFullscreen();
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            // Losing focus is going to the background, as on a phone.
            case SDL_WINDOWEVENT_FOCUS_LOST:
                e.setApplicationFocus(false);
                e.setApplicationPaused(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                e.setApplicationPaused(false);
                e.setApplicationFocus(true);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                e.setApplicationPaused(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                e.setApplicationPaused(false);
                break;
            default:
                break;
            }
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
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void Platform::waitForNextFrame(double frameStart, double frameSeconds) {
    double left = frameSeconds - (now() - frameStart);
    if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
}

} // namespace engine
