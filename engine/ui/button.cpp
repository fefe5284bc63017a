/*
 * Handlers for a press only set state and call listeners; update() then moves amount_ toward that
 * state and scales the button from restScale_. Clicks arrive separately and don't wait for the
 * animation. Disabling ends it at once.
 */
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/core/time.h"

namespace engine::ui {

void Button::click() {
    if (interactable && isActiveAndEnabled()) onClick.invoke();
}

void Button::pressWithKey() {
    if (!interactable || !isActiveAndEnabled()) return;
    if (!animating_) restScale_ = transform().localScale();
    animating_ = true;
    pressed_ = false;
    amount_ = 1; // from fully pressed back to rest
    onPress.invoke();
    click();
}

void Button::onPointerDown(PointerEventData&) {
    if (!interactable) return;
    // Mid-animation the current scale is already shrunken; saving it as rest would make the button
    // smaller with each quick press.
    if (!animating_) restScale_ = transform().localScale();
    animating_ = true;
    pressed_ = true;
    onPress.invoke();
}

void Button::onPointerUp(PointerEventData&) {
    // Not gated on interactable, so a button switched off mid-press still springs back.
    pressed_ = false;
}

void Button::onPointerClick(PointerEventData&) {
    click();
}

void Button::update() {
    if (!animating_) return;
    float step = pressSeconds > 0 ? Time::deltaTime / pressSeconds : 1.f;
    amount_ = std::clamp(amount_ + (pressed_ ? step : -step), 0.f, 1.f);
    // With pressScale 0.92, amount_ 0.5 gives 0.96 of the rest scale.
    float k = 1 + (pressScale - 1) * amount_;
    transform().setLocalScale(restScale_ * k);
    if (!pressed_ && amount_ <= 0) animating_ = false;
}

void Button::restoreScale() {
    if (animating_) transform().setLocalScale(restScale_);
    animating_ = false;
    pressed_ = false;
    amount_ = 0;
}

void Button::onDisable() {
    restoreScale(); // a window hidden mid-press does not keep a shrunken button
}

} // namespace engine::ui
