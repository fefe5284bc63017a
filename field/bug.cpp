/*
 * Runs a critter that sits on one of the children of the scene's "Spiders" object, pays score when
 * balls knock it, and finally flies off the field. Parentage is the only record of who sits where:
 * a place with no child is free, so hopping in claims a place and leaving releases it. Every
 * movement is a coroutine that steps a progress from 0 to 1 each frame. The hop and the bump write
 * local positions relative to the place, and the exit writes world positions, so the first two
 * have to stop before the critter is detached.
 */
#include "field/bug.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/tween/tween.h"
#include "field/ball.h"
#include "field/creator_ball.h"
#include "field/level_control.h"
#include "field/limited_sound.h"
#include "field/sound.h"

namespace field {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Progress of a move: seconds since its start times its speed.
float progressSince(double start, float speed) {
    // Subtracts in double before narrowing, so a long-running clock does not cost the small
    // difference its precision. A move ends at progress 1, after 1 / speed seconds: 2 s at speed
    // 0.5.
    return static_cast<float>(engine::Time::time - start) * speed;
}

} // namespace

// The colour is stored before the picture is looked up, so score and bonus follow it even when
// there is no picture for it.
void Bug::ChangeColor(int i) {
    color = i;
    if (i < 0 || i >= static_cast<int>(textures.size())) {
        engine::Log::warn("critter {}: no picture for colour {}", gameObject().name(), i);
        return;
    }
    if (auto* s = gameObject().getComponent<engine::SpriteRenderer>())
        s->setSprite(textures[static_cast<std::size_t>(i)]);
}

void Bug::start() {
    GameObject* sp = gameObject().scene().find("Spiders");
    if (!sp) {
        engine::Log::warn("critter {}: the scene has no \"Spiders\"; it stays where it is",
                          gameObject().name());
        return;
    }
    spiders = sp;
    ChangeColor(0);
    int32_t combo = LevelControl::Current ? LevelControl::Current->ComboCount() : 0;
    // The later test wins: combo 3 gives colour 1, combo 5 gives 2, and 15, divisible by both,
    // ends at 2. Without the lower bound a combo of 0 would pass both tests.
    if (combo >= 1 && combo % 3 == 0) ChangeColor(1);
    if (combo >= 1 && combo % 5 == 0) ChangeColor(2);
    SelectPlace();
}

void Bug::SelectPlace() {
    GameObject* sp = spiders.get();
    if (!sp) return;
    std::vector<GameObject*> free;
    for (GameObject* place : sp->transform().children())
        if (place->transform().childCount() == 0) free.push_back(place);
    if (free.empty()) {
        engine::Log::debug("critter {}: no free place", gameObject().name());
        return;
    }
    GameObject* place =
        free[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(free.size())))];
    moveId_ = startCoroutine(MoveToPlace(place));
}

// A hop onto the place: straight across, 3 units up on the way, landing on the place's
// origin. Only then does the critter become solid.
engine::Task Bug::MoveToPlace(engine::Ref<GameObject> place) {
    GameObject* p = place.get();
    if (!p) co_return;
    // Parenting comes before the first wait, so the place counts as taken during the whole hop and
    // another critter choosing meanwhile passes it over.
    transform().setParent(&p->transform(), true);
    // Read after parenting, so the start is relative to the place and both curves can end at 0.
    Vec3 from = transform().localPosition();
    engine::AnimationCurve x{{0.f, from.x}, {1.f, 0.f}};
    engine::AnimationCurve y{{0.f, from.y}, {1.f, 0.f}};
    y.addKey(0.5f, from.y + kHopHeight);
    double start = engine::Time::time;
    // At these speeds the hop lasts between about 1.7 and 2.5 s.
    float speed = engine::Random::range(0.4f, 0.6f);
    float d = 0;
    for (;;) {
        if (d >= 1) {
            if (auto* c = gameObject().getComponent<engine::CircleCollider>()) c->setTrigger(false);
            arrived_ = true;
            co_return;
        }
        if (d > 0.8f && d < 0.81f) Sound::play("swish_0");
        d = progressSince(start, speed);
        transform().setLocalPosition({x.evaluate(d), y.evaluate(d), 0});
        co_await engine::nextFrame();
    }
}

void Bug::onContact(const engine::Contact& c) {
    if (c.trigger) return;
    GameObject* other = c.other.get();
    if (other && ball::isBallName(*other)) knock(*other);
}

void Bug::knock(GameObject& o) {
    playLimited("bug", &FieldBook::bugSounds, kSoundWindow, kMaxSounds);
    // The ball's own count of knocks (it stays at 2 from the second knock on).
    int32_t hits = 1;
    if (ball* b = ball::of(&o)) {
        // The count is read back after the setter because the setter limits it; the score must use
        // the limited value.
        b->setHitBug1(b->HitBug + 1);
        hits = b->HitBug;
    }
    Vec3 at = transform().position();
    // Uses the colour from before any step down below. A ball's second knock on a critter of
    // colour 2 pays score * 2 * 3, six times the base.
    if (LevelControl* control = LevelControl::Current)
        control->PopupScore(score * hits * (color + 1), at, false);
    StartAnim(o.transform().position());

    if (color == 2) {
        // The top colour drops a bonus ball and steps down.
        Sound::play("combo_5");
        ChangeColor(1);
        creatorBall* creator = creatorBall::Instance;
        // The bonus ball appears one unit above the critter and is made to fall at once, so it
        // never stays as a field ball; StartFall bursts it after 0.3 s and that burst adds its own
        // score.
        GameObject* bonus =
            creator ? creator->createBall({at.x, at.y + 1, 0}, BallColor::random, false, 1, false) : nullptr;
        if (ball* b = ball::of(bonus))
            b->StartFall();
        else
            engine::Log::warn("critter {}: the bonus ball could not be made", gameObject().name());
    }
}

void Bug::StartAnim(Vec3 point) {
    if (leaving_) return; // a leaving critter flies on
    bumpId_ = startCoroutine(bump(point));
}

// Squashed a little, the critter is pushed half a unit away from the ball and springs back
// onto its place.
engine::Task Bug::bump(Vec3 point) {
    Vec2 away = transform().position().xy() - point.xy();
    float len = away.length();
    // Written as a negated comparison so that a NaN length is refused too; dividing by a zero
    // length would put the critter at an invalid position.
    if (!(len > 1e-6f) || !std::isfinite(len)) co_return; // no direction: no bump
    Vec2 u = away / len;
    Vec3 s = transform().localPosition();
    Vec3 a = s + Vec3{u.x * 0.5f, u.y * 0.5f, 0};
    engine::AnimationCurve sx{{0.f, 1.f}, {1.f, 1.2f}}, sy{{0.f, 1.f}, {1.f, 0.8f}};
    engine::AnimationCurve rx{{0.f, 1.2f}, {1.f, 1.f}}, ry{{0.f, 0.8f}, {1.f, 1.f}};
    double start = engine::Time::time;
    float d = 0;
    while (d < 1) {
        d = progressSince(start, kBumpSpeed);
        transform().setLocalPosition(Vec3::lerp(s, a, std::min(d, 1.f)));
        transform().setLocalScale({sx.evaluate(d), sy.evaluate(d)});
        co_await engine::nextFrame();
    }
    // The way back aims at the local origin, not at the position the push began from, so a critter
    // struck while already displaced still ends on its place.
    Vec3 l = transform().localPosition();
    start = engine::Time::time;
    d = 0;
    while (d < 1) {
        d = progressSince(start, kBumpSpeed);
        transform().setLocalPosition(Vec3::lerp(l, {}, std::min(d, 1.f)));
        transform().setLocalScale({rx.evaluate(d), ry.evaluate(d)});
        co_await engine::nextFrame();
    }
}

void Bug::MoveOut() {
    if (leaving_) return;
    leaving_ = true;
    // Both coroutines write the local position, which becomes the world position once the parent
    // is gone; left running, they would drag the critter toward the world origin and fight the
    // exit flight.
    stopCoroutine(moveId_);
    stopCoroutine(bumpId_);
    transform().setParent(nullptr, true); // the place is free again
    // A bump stopped halfway leaves the critter squashed, so its scale is put back here.
    transform().setLocalScale({1, 1});
    Sound::play("bugDissapier");
    startCoroutine(leave());
}

// Up 3 units, then on to height 10, above the visible field; then the critter goes.
engine::Task Bug::leave() {
    Vec3 p = transform().position();
    engine::AnimationCurve y{{0.f, p.y}, {1.f, kLeaveHeight}};
    y.addKey(0.5f, p.y + kHopHeight);
    double start = engine::Time::time;
    float d = 0;
    for (;;) {
        if (d >= 1) {
            engine::destroy(&gameObject());
            co_return;
        }
        d = progressSince(start, kLeaveSpeed);
        transform().setPosition({p.x, y.evaluate(d), 0});
        co_await engine::nextFrame();
    }
}

// Lists critters still hopping in as well, since they are parented from the start of the hop, but
// not those leaving. Just the first child of a place is looked at.
std::vector<Bug*> Bug::onPlaces(engine::Scene& scene) {
    std::vector<Bug*> out;
    GameObject* sp = scene.find("Spiders");
    if (!sp) return out;
    for (GameObject* place : sp->transform().children())
        if (place->transform().childCount() > 0)
            if (Bug* b = place->transform().child(0).gameObject().getComponent<Bug>()) out.push_back(b);
    return out;
}

// Sends off up to two critters chosen at random; with one present, the second round finds nothing.
void Bug::DestroyBugs(engine::Scene& scene) {
    for (int round = 0; round < 2; ++round) {
        // Listed afresh each round: MoveOut detaches its critter immediately, so the second draw
        // cannot pick the same one.
        std::vector<Bug*> found = onPlaces(scene);
        if (found.empty()) continue;
        found[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(found.size())))]->MoveOut();
    }
}

} // namespace field
