/*
 * Brings the engine's process-wide services up in a fixed order, takes them down again, and puts
 * the process back to its start between games. startEngine opens the platform first, then a window
 * or an off-screen frame, then the settings store, and only then installs the modules and
 * registers the scenes. When the window or frame cannot be used, it shuts the services down itself
 * before returning false, so stopEngine belongs to a start that succeeded.
 */
#include "app/boot.h"

#include <SDL.h>

#include <cstdio>
#include <string_view>

#include "bridge/cross_android_object.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/physics/physics.h"
#include "engine/render/platform.h"
#include "engine/render/render.h"
#include "engine/store/settings_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "field/field_templates.h"
#include "map/map_windows.h"
#include "map/new_map.h"
#include "play/play_state.h"
#include "progress/menu_star.h"
#include "rewards/window_support.h"
#include "scenes/scenes.h"
#include "startup/ui_wait_script.h"

namespace app {
namespace {

// SDL falls back to a driver that shows nothing when no display answers; a window there would
// run unseen until killed. Asked for by name (SDL_VIDEODRIVER=offscreen), it is meant.
bool onADisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    std::string_view d = driver;
    if (d != "offscreen" && d != "dummy") return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // The variable may hold a comma-separated list of drivers, so the name is searched for inside
    // it: "x11,dummy" counts as asking for dummy.
    return asked && std::string_view(asked).find(d) != std::string_view::npos;
}

} // namespace

bool startEngine(const Boot& boot) {
    using namespace engine;
    Log::setEnabled(boot.log);
    Log::setQuiet(boot.quiet);
    if (boot.platform || boot.frames != Boot::Frames::None) {
        // headless is true by default, so a boot that wants a real window overrides it here;
        // otherwise the window would go to a driver without a display.
        if (!Platform::init(boot.headless && boot.frames != Boot::Frames::Window)) return false;
    }
    if (boot.frames != Boot::Frames::None) {
        bool open = boot.frames == Boot::Frames::Window
                        ? Renderer::openWindow(boot.windowWidth, boot.windowHeight, "Quillory 2021")
                        : Renderer::openOffscreen(boot.frameWidth, boot.frameHeight);
        if (!open) {
            std::fprintf(stderr, "quillory: cannot open %s\n",
                         boot.frames == Boot::Frames::Window ? "a window" : "an off-screen frame");
            Services::shutdown();
            return false;
        }
        if (boot.frames == Boot::Frames::Window && !onADisplay()) {
            std::fprintf(stderr,
                         "quillory: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not "
                         "set); --headless runs without one\n");
            Services::shutdown();
            return false;
        }
    }
    if (boot.settingsFile)
        SettingsStore::open(*boot.settingsFile);
    else
        SettingsStore::useMemory();
    Renderer::install();
    Tween::install();
    Physics::install();
    Audio::open(boot.audio);
    ui::Ui::install();
    // With the layout off, this Input-stage hook only routes the pointer, so presses still reach
    // the UI while no text is laid out.
    if (!boot.layoutTextsEveryFrame)
        Engine::get().setHook(Engine::Stage::Input, "ui", [] { ui::Ui::routePointer(); });
    Engine::get().registerScene("empty", [](Scene&) {});
    scenes::registerAll();
    return true;
}

void stopEngine() {
    // The one teardown order of the process-wide services: the scene (its behaviours save),
    // then sound, renderer and platform, and last the settings store's file.
    engine::Services::shutdown();
}

void resetProcessState(uint64_t seed) {
    // The scene has to end before the resets below: its closing behaviours may still touch tweens,
    // random numbers and statics, and whatever they leave is wiped afterwards.
    engine::Engine::get().shutdown();
    engine::Tween::clear();
    engine::Input::reset();
    engine::Random::seed(seed);
    progress::resetProcessState();
    field::resetProcessState();
    play::resetProcessState();
    bridge::resetProcessState();
    map::NewMapMain::resetStatics();
    map::NewMapBut::iPhonePlatform = false;
    rewards::resetProcessState();
    startup::UIWaitScript::resetStatics();
}

} // namespace app
