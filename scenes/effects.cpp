/*
 * Animates small scene objects from elapsed time rather than frame counts, so speed does not
 * depend on the frame rate. The burst and the label run as coroutines and destroy their own object
 * at the end, while Twinkle goes on in update() for as long as it is updated. LevelMessage decides
 * once, in start(), whether to show itself.
 */
#include "scenes/effects.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/render/render.h"
#include "engine/ui/text.h"
#include "field/creator_ball.h"

namespace scenes {

void BurstEffect::start() {
    startCoroutine(play());
}

engine::Task BurstEffect::play() {
    auto* sprite = gameObject().getComponent<engine::SpriteRenderer>();
    engine::Vec2 from = transform().localScale();
    double start = engine::Time::time;
    for (;;) {
        float t = static_cast<float>((engine::Time::time - start) / lifetime);
        if (t >= 1) break;
        // Scale runs from 0.6 to 1.4 of the starting size, passing 1.0 at half the lifetime.
        transform().setLocalScale(from * (0.6f + 0.8f * t));
        if (sprite) sprite->color.a = 1 - t;
        co_await engine::nextFrame();
    }
    engine::destroy(&gameObject());
}

void FloatingLabel::start() {
    startCoroutine(play());
}

engine::Task FloatingLabel::play() {
    auto* text = gameObject().getComponent<engine::ui::Text>();
    engine::Vec3 from = transform().localPosition();
    double start = engine::Time::time;
    for (;;) {
        float t = static_cast<float>((engine::Time::time - start) / lifetime);
        if (t >= 1) break;
        transform().setLocalPosition({from.x, from.y + 60 * t, from.z});
        // Stays at its own opacity for the first 60 percent, then fades: t = 0.8 gives 0.5.
        if (text && t > 0.6f) text->color.a = 1 - (t - 0.6f) / 0.4f;
        co_await engine::nextFrame();
    }
    engine::destroy(&gameObject());
}

void Twinkle::update() {
    // A negative born_ marks the first update. The resting scale is taken then, and each later
    // scale is computed from it, so the breathing does not build up.
    if (born_ < 0) {
        born_ = engine::Time::time;
        rest_ = transform().localScale();
    }
    float t = static_cast<float>(engine::Time::time - born_);
    // With breath at 0.12 the scale swings between 0.88 and 1.12 of the resting size.
    float k = 1 + breath * std::sin(t / period * 6.2831853f);
    transform().setLocalScale(rest_ * k);
    if (spin != 0) transform().setLocalRotation(transform().localRotation() + spin * engine::Time::deltaTime);
}

void LevelMessage::start() {
    const std::string& error = field::creatorBall::loadError;
    if (error.empty()) {
        gameObject().setActive(false);
        return;
    }
    if (auto* text = gameObject().getComponent<engine::ui::Text>())
        text->setText("This level cannot be played.\n" + error);
}

} // namespace scenes
