#include "field/pot.h"

#include "engine/core/engine.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/text.h"
#include "field/ball.h"
#include "field/mainscript.h"
#include "field/sound.h"

namespace field {

using engine::GameObject;
using engine::Vec3;

std::string Pot::labelText() const {
    return std::to_string(static_cast<int64_t>(score) * mainscript::doubleScore);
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

    mainscript* ms = mainscript::Instance;
    if (ms) {
        ++ms->potSounds;
        engine::Ref<mainscript> owner(ms);
        ms->invoke(
            [owner] {
                if (mainscript* m = owner.get()) --m->potSounds;
            },
            kSoundWindow);
        if (ms->potSounds <= kMaxSounds) Sound::play("pops");
    }
    PlaySplash({});
    Vec3 p = transform().position();
    if (ms) ms->PopupScore(score, {p.x, p.y + 1, 0.5f}, false);
}

void Pot::PlaySplash(engine::Vec2) {
    if (splashPrefab.empty() || !engine::Templates::has(splashPrefab)) return;
    Vec3 p = transform().position();
    GameObject* splash =
        engine::Templates::instantiate(splashPrefab, {p.x + kSplashOffset.x, p.y + kSplashOffset.y, 0});
    if (splash) engine::destroy(splash, kSplashLife);
}

void PotSplash::start() {
    startCoroutine(play());
}

engine::Task PotSplash::play() {
    auto* sprite = gameObject().getComponentInChildren<engine::SpriteRenderer>();
    engine::Vec2 from = transform().localScale();
    double start = engine::Time::time;
    for (;;) {
        float t = static_cast<float>((engine::Time::time - start) / lifetime);
        if (t >= 1) break;
        transform().setLocalScale(from * (0.5f + 0.7f * t));
        if (sprite) sprite->color.a = 1 - t * t;
        co_await engine::nextFrame();
    }
    if (sprite) sprite->setEnabled(false);
}

} // namespace field
