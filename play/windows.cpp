/*
 * Helpers for showing and hiding windows: they set the controller's input mask, play the click,
 * and switch a named child of the canvas on or off.
 */
#include "play/windows.h"

#include "engine/audio/clips.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "field/sound.h"
#include "play/mainscript.h"

namespace play {

void inputMask(bool on) {
    // Without a controller the call does nothing.
    if (mainscript* ms = mainscript::Instance) ms->hasMask = on;
}

void clickSound() {
    field::Sound::play(engine::clips::kClick);
}

void modalWindow(bool shown) {
    inputMask(shown);
    clickSound();
}

bool showCanvasChild(std::string_view name, bool shown) {
    if (!engine::Engine::get().hasActiveScene()) return false;
    engine::GameObject* canvas = engine::currentScene().find("Canvas");
    engine::GameObject* child = canvas ? canvas->findChild(name) : nullptr;
    // Also reached when the canvas itself is absent, since child is then null.
    if (!child) {
        engine::Log::warn("the scene has no \"{}\" under \"Canvas\"", name);
        return false;
    }
    child->setActive(shown);
    return true;
}

} // namespace play
