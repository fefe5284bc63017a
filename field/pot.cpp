/*
 * Turns a contact with a named ball into a catch: the ball is removed and its body frozen, a pop
 * sound is requested, a splash object is spawned and the pot's score goes to the level's popup.
 * Separately, every update compares the label with the score times the current multiplier and
 * rewrites it only on a difference. The splash animates itself, while the pot times its removal.
 */
#include "field/pot.h"

#include "engine/core/engine.h"
#include "engine/core/templates.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "field/ball.h"
#include "field/level_control.h"
#include "field/limited_sound.h"
#include "field/sound.h"

namespace field {

using engine::GameObject;
using engine::Vec3;

std::string Pot::labelText() const {
    // The cast widens the product to 64 bits before multiplying; a score of 100 with a multiplier
    // of 2 reads 200.
    return std::to_string(static_cast<int64_t>(score) * LevelControl::doubleScore);
}

void Pot::update() {
    if (engine::ui::Text* text = label.get()) {
        std::string t = labelText();
        if (text->text() != t) text->setText(std::move(t));
    }
}

void Pot::onContact(const engine::Contact& c) {
    if (c.trigger) return;
    GameObject* other = c.other.get();
    // A ball already waiting for removal is skipped, so a further contact does not credit it
    // again.
    if (!other || other->pendingDestroy() || !ball::isBallName(*other)) return;
    catchBall(*other, dynamic_cast<engine::Collider*>(c.otherCollider.get()));
}

void Pot::catchBall(GameObject& o, engine::Collider* touching) {
    // The ball stops in this step and goes at the end of the frame, before it can burst and
    // score as a falling ball.
    if (ball* b = ball::of(&o))
        b->SplashDestroy();
    else
        engine::destroy(&o);
    if (auto* rb = o.getComponent<engine::RigidBody>()) {
        rb->setType(engine::BodyType::Kinematic);
        rb->setVelocity({});
    }
    if (touching) touching->setEnabled(false);

    playLimited("pops", &FieldBook::potSounds, kSoundWindow, kMaxSounds);
    PlaySplash({});
    Vec3 p = transform().position();
    // Passes the plain score, not the label's product.
    if (LevelControl* control = LevelControl::Current)
        control->PopupScore(score, {p.x, p.y + 1, 0.5f}, false);
}

void Pot::PlaySplash(engine::Vec2) {
    if (splashPrefab.empty() || !engine::Templates::has(splashPrefab)) return;
    Vec3 p = transform().position();
    GameObject* splash =
        engine::Templates::instantiate(splashPrefab, {p.x + kSplashOffset.x, p.y + kSplashOffset.y, 0});
    if (splash) engine::destroy(splash, kSplashLife);
}

void PotSplash::start() {
    // Grows out of the pot's mouth and fades.
    engine::Vec2 full = transform().localScale();
    // The full scale is read before this change, so a sprite of scale 1 grows from 0.5 to 1.2.
    transform().setLocalScale(full * 0.5f);
    engine::Tween::scale(&gameObject(), full * 1.2f, lifetime).ease(engine::Ease::OutQuad);
    if (auto* sprite = gameObject().getComponentInChildren<engine::SpriteRenderer>()) {
        // The callback holds a Ref and checks it on each step, because the sprite can be gone
        // before the fade ends.
        engine::Ref<engine::SpriteRenderer> ref(sprite);
        engine::Tween::value(1, 0, lifetime, [ref](float a) {
            if (engine::SpriteRenderer* s = ref.get()) s->color.a = a;
        }).ease(engine::Ease::InQuad);
    }
}

} // namespace field
