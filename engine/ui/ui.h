#pragma once
// The UI system: pointer routing, drawing and lookup of UI objects.
//
//   Ui::install();   // once, after Renderer::install()
//
// registers the pointer routing as the engine's Input stage hook "ui", the drawing as the
// renderer overlay "ui" (after the world) and Input::locateByName for scripts' "tap NAME".
// A press that lands on a UI element that takes taps is claimed from the game's input
// (Input::claimPointer) for as long as it lasts. The key focus (engine/ui/focus.h) runs in the
// same hook, after the pointer, and draws its ring over the canvases.
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/math.h"

struct SDL_Renderer;

namespace engine::ui {

class Ui {
  public:
    static constexpr int kOverlayPriority = 100;
    // How far (screen pixels) the finger moves before a press becomes a drag.
    static inline float dragThreshold = 10;

    static void install();
    static void uninstall();

    // One frame of pointer routing (the Input stage hook).
    static void routePointer();
    // Draws every canvas (the overlay).
    static void draw(SDL_Renderer* renderer);
    // Lays out every label whose text or rectangle changed (runs their rebuild hooks).
    static void refreshTexts();

    // The topmost element that takes taps at a screen point, or null.
    static GameObject* raycast(Vec2 screen);
    // Screen centre of the topmost active UI object with this name (or path ending, "a/b").
    static std::optional<Vec2> locate(std::string_view name);
    // A button a tap on its centre would click now: shown, interactable, with something to do
    // and not covered there (a modal window's shade covers everything under it), with its
    // centre and bounds on the screen. In drawing order.
    struct Reachable {
        GameObject* object = nullptr;
        Vec2 center{};
        Vec2 min{}, max{};
        bool aside = false; // kept aside from the keys until asked for (Button::focusAside)
    };
    static std::vector<Reachable> reachableButtons();
    // The object a click at a screen point would reach, or null.
    static GameObject* clickTargetAt(Vec2 screen);
    // The bounds of an object's rectangle on the screen, when it is on a visible canvas.
    static std::optional<std::pair<Vec2, Vec2>> screenBounds(const GameObject& o);

    // The object that took the current press, if any.
    static GameObject* pressedObject();
    // Forgets the current press (scene changes do this by themselves).
    static void resetPointer();
};

} // namespace engine::ui
