#pragma once
// A button: a press shrinks it a little and lets it spring back; a click (press and release
// over it, without a drag) calls its listeners. A button that is not interactable still
// takes the press (nothing under it gets it) but does nothing, and its own graphics are
// drawn with the disabled tint.
#include "engine/core/behaviour.h"
#include "engine/ui/event.h"
#include "engine/ui/pointer.h"

namespace engine::ui {

class Button : public Behaviour, public PointerHandler {
  public:
    bool interactable = true;
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.6f};
    float pressScale = 0.92f;   // of the scale it had when pressed
    float pressSeconds = 0.06f; // to shrink, and again to come back
    // The key focus: whether arrows and Tab can reach it, and whether its window or page opens
    // with it in focus (engine/ui/focus.h).
    bool focusable = true;
    bool focusFirst = false;
    bool focusAside = false; // reached only when asked for (a level's head-up display)

    Event<> onPress;
    Event<> onClick;

    bool pressed() const { return pressed_; }
    // As if the player clicked it (scripts, tests); nothing happens when not interactable.
    void click();
    // Pressed with a key (Enter, Space, the pad's A): it shrinks and springs back, and clicks.
    void pressWithKey();

    unsigned pointerEvents() const override { return Down | Up | Click; }
    void onPointerDown(PointerEventData&) override;
    void onPointerUp(PointerEventData&) override;
    void onPointerClick(PointerEventData&) override;
    void update() override;
    void onDisable() override;

  private:
    void restoreScale();
    bool pressed_ = false;
    bool animating_ = false;
    Vec2 restScale_{1, 1};
    float amount_ = 0; // 0 at rest, 1 fully pressed
};

} // namespace engine::ui
