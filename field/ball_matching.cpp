// Every ball of the field: its neighbours, the colour group, the support search, pops,
// falls, bursts, the colour ball's area pop and the boosts' looks.
#include "field/ball.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/tween/tween.h"
#include "field/bouncer.h"
#include "field/color_ball_script.h"
#include "field/creator_ball.h"
#include "field/field_layers.h"
#include "field/grid.h"
#include "field/level_control.h"
#include "field/level_data.h"
#include "field/lock_level_rounded.h"
#include "field/shot_touch.h"
#include "field/target_star_marker.h"
#include "field/sound.h"
#include "progress/init_script.h"

namespace field {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

bool isVertical() {
    return LevelData::mode == ModeGame::Vertical;
}

} // namespace

// ---- Matching ----

void ball::connectNearBalls() {
    linkNearBalls(
        engine::Physics::overlapCircle(transform().position().xy(), kLinkRadius, layers::bit(layers::Ball)));
}

// Rebuilds the list from nothing, keeping the first eight in the order given. Nothing else is
// filtered: if touching holds this ball's own collider, it takes one of the eight places, and
// checkNearestBall skips it later.
void ball::linkNearBalls(const std::vector<engine::Collider*>& touching) {
    nearBalls.clear();
    for (engine::Collider* c : touching)
        if (nearBalls.size() <= 7) nearBalls.emplace_back(&c->gameObject());
    countNEarBalls = static_cast<int32_t>(nearBalls.size());
}

// Depth-first spread through balls of one tag. group is both the result and the record of visits:
// a ball is added before its own neighbours are searched, which ends the recursion when two balls
// are neighbours of each other.
void ball::colorSearch(GameObject& from, BallList& group) {
    Vec3 at = from.transform().position();
    for (engine::Collider* c :
         engine::Physics::overlapCircle(at.xy(), kColorReach, layers::bit(layers::Ball))) {
        GameObject* h = &c->gameObject();
        if (h->tag() != from.tag() || contains(group, h)) continue;
        float d = Vec3::distance(h->transform().position(), at);
        // The circle search also returns balls it only clips at the edge, so the centres are
        // measured too. A distance of zero drops the ball itself.
        if (d <= 0 || d > kColorReach) continue;
        group.emplace_back(h);
        colorSearch(*h, group);
    }
}

void ball::checkNearestColor() {
    LevelControl* control = LevelControl::Current;
    if (!control) return;
    engine::Scene& scene = gameObject().scene();
    const std::string& tag = gameObject().tag();
    for (auto& o : scene.objects())
        if (o->layer() == layers::Ball && o->name().find("Rainbow") != std::string::npos) o->setTag(tag);

    BallList group{&gameObject()};
    Vec3 at = transform().position();
    for (GameObject* o : scene.findAllWithTag(tag)) {
        if (contains(group, o)) continue;
        float d = Vec3::distance(o->transform().position(), at);
        if (d <= 0 || d > kNearReach) continue;
        group.emplace_back(o);
        colorSearch(*o, group);
    }
    control->countOfPreparedToDestroy = static_cast<int32_t>(group.size());
    if (group.size() >= 3) {
        control->setComboCount(control->ComboCount() + 1);
        DestroyCor(group, 0.00001f);
        control->CheckFreeChicken();
    } else {
        ++control->bounceCounter;
        control->setComboCount(0);
    }
    control->dropingDown = false;
}

bool ball::checkNearestBall(BallList& list) {
    LevelControl* control = LevelControl::Current;
    if (!control) return true;
    bool held;
    if (LevelData::mode == ModeGame::Rounded) {
        held = gameObject().tag() == "centerball";
    } else {
        GameObject* top = control->topBorderObject();
        held = top && top->transform().position().y - transform().position().y <= kHeldByTop;
    }
    if (held) {
        for (auto& r : list)
            if (r && !contains(control->book.controlArray, r.get())) control->book.controlArray.push_back(r);
        list.clear();
        return true;
    }
    if (contains(control->book.controlArray, &gameObject())) {
        list.clear();
        return true;
    }
    list.emplace_back(&gameObject());
    Vec3 at = transform().position();
    BallList near = nearBalls; // a search below may relink nothing, but keep our own copy
    for (auto& r : near) {
        GameObject* n = r.get();
        if (!n || n == &gameObject() || n->layer() != layers::Ball || contains(list, n)) continue;
        float d = Vec3::distance(n->transform().position(), at);
        if (d <= 0 || d > kNearReach) continue;
        ball* nb = of(n);
        if (!nb) continue;
        ++control->book.arraycounter;
        if (nb->checkNearestBall(list)) return true;
    }
    return false;
}

// ---- Pops, falls and bursts ----

void ball::growUp() {
    startCoroutine(explode());
}

// Grows evenly to 1.2 times the starting size: from 1 over 0.1 s, the scale is 1.1 after 0.05 s.
// The last step sets the end size itself, since a frame seldom falls exactly on it. seconds must
// be above zero because it divides.
engine::Task ball::growOver(float seconds) {
    Vec2 from = transform().localScale();
    Vec2 to = from * 1.2f;
    double start = engine::Time::time;
    for (;;) {
        float f = static_cast<float>((engine::Time::time - start) / seconds);
        if (f >= 1) {
            transform().setLocalScale(to);
            break;
        }
        transform().setLocalScale(Vec2::lerp(from, to, f));
        co_await engine::nextFrame();
    }
}

void ball::leaveTargetStar(bool counts) {
    if (!engine::Templates::has("Prefabs/TargetStar")) return;
    GameObject* star = engine::Templates::instantiate("Prefabs/TargetStar", transform().position());
    if (auto* move = star ? star->getComponentInChildren<SmoothMove>(true) : nullptr) move->counts = counts;
}

// The burst of a ball: its colliders go off, it grows by a fifth in 0.1 s, its picture
// gives way to the burst effect (and, for a target of a Vertical level, a target star). It
// makes no sound of its own: the combo notes, the pots and the critters are heard instead.
engine::Task ball::burst() {
    if (circle_) circle_->setEnabled(false);
    if (box_) box_->setEnabled(false);
    co_await growOver(0.1f);
    if (sprite_) sprite_->setEnabled(false);
    Vec3 p = transform().position();
    if (engine::Templates::has("Particles/BubbleExplosion"))
        engine::Templates::instantiate("Particles/BubbleExplosion", {p.x, p.y, p.z - 20}, mesh.get());
    // A falling target left its counting star when it began to fall.
    if (isVertical() && isTarget) leaveTargetStar(!falling);
}

engine::Task ball::explode() {
    co_await burst();
    engine::destroy(&gameObject(), 0.5);
}

void ball::DestroyCor(const BallList& balls, float pause) {
    startCoroutine(destroyCor(balls, pause));
}

engine::Task ball::destroyCor(BallList balls, float pause) {
    BallList copy;
    for (auto& r : balls)
        if (!contains(copy, r.get()) || !r) copy.push_back(r);
    if (LevelControl* control = LevelControl::Current) control->bounceCounter = 0;
    int32_t running = 0;
    int n = 0;
    for (auto& r : copy) {
        GameObject* b = r.get();
        if (!b) continue;
        if (beginsWithBall(*b)) b->setLayer(layers::Removed);
        ball* bb = of(b);
        if (bb) bb->growUp();
        ++n;
        if (box_) box_->setEnabled(false);
        running += LevelStatus::destoryScore;
        if (bb) bb->setDestroyed(true);
        if (balls.size() < 10 || n % 20 == 0) co_await engine::waitSeconds(pause);
    }
    if (LevelControl* control = LevelControl::Current)
        control->PopupScore(running, transform().position(), false);
}

void ball::DestroySingle(GameObject* b, float) {
    if (!b) return;
    LevelControl* control = LevelControl::Current;
    if (control) control->bounceCounter = 0;
    if (beginsWithBall(*b)) b->setLayer(layers::Removed);
    if (ball* bb = of(b)) {
        bb->growUp();
        bb->setDestroyed(true);
    }
    if (control) control->PopupScore(LevelStatus::destoryScore, transform().position(), false);
}

// The colour ball pops itself and every ball whose collision box reaches within 1.0 of the cell
// it is about to take (found as the cell search will find it), as the area query around that
// cell reports them: a box reaches the circle when its centre is within 1.0 and half the box's
// side. That is the six touching neighbours and the six balls of the next ring, 1.16 away (two
// rows straight up or down, or a row and a cell and a half across); the ring 1.34 away stays.
// Thirteen balls and whatever hung from them make the boost, at 150 gold, worth more than the
// eight moves that gold buys otherwise.
void ball::DestroyAround() {
    Vec2 at = transform().position().xy();
    Vec2 centre = at;
    Grid* cell = nearestFreeCell(at, 0.1f);
    for (float r = 0.2f; !cell && r <= 1.0f; r += 0.2f) cell = nearestFreeCell(at, r);
    if (cell) centre = cell->transform().position().xy();
    BallList list{&gameObject()};
    const float reach = kAreaPop + kSideOfBox / 2;
    for (engine::Collider* c : engine::Physics::overlapCircle(centre, reach, layers::bit(layers::Ball))) {
        GameObject* o = &c->gameObject();
        if (contains(list, o) || o->tag() == "centerball") continue;
        if (Vec2::distance(o->transform().position().xy(), centre) > reach) continue;
        list.emplace_back(o);
    }
    if (LevelControl* control = LevelControl::Current) control->setComboCount(control->ComboCount() + 1);
    DestroyCor(list, 0.001f);
}

// Turns the ball into a loose physics body. Tweens are cancelled first, as they would go on
// setting the position against the body. The new layer and tag take it out of the support and
// colour searches. falling tells burst that the counting star has been left, so leaveField must be
// called before this.
void ball::makeFall(float gravityScale) {
    engine::Tween::cancelAll(&gameObject());
    animStarted = false;
    setTarget = false;
    transform().setParent(nullptr, true);
    gameObject().setLayer(layers::Falling);
    gameObject().setTag("Ball");
    engine::RigidBody* rb = body();
    if (!rb) rb = gameObject().addComponent<engine::RigidBody>();
    rb->setType(engine::BodyType::Dynamic);
    rb->setFixedRotation(false);
    rb->setGravityScale(gravityScale);
    if (circle_) {
        circle_->setTrigger(false);
        circle_->setRadius(0.3f);
        circle_->setEnabled(true);
    }
    falling = true;
}

// The ball stops being a field ball: its behaviour goes off, its cell is free again (unless
// another ball took it meanwhile) and a target leaves its star.
void ball::leaveField() {
    setEnabled(false);
    if (Grid* cell = mesh ? mesh->getComponent<Grid>() : nullptr;
        cell && (!cell->Busy() || cell->Busy() == &gameObject()))
        cell->setBusy(nullptr);
    if (isVertical() && isTarget) leaveTargetStar();
}

void ball::StartFall() {
    leaveField();
    makeFall(4.5f);
    startCoroutine(burstAfter(0.3f));
}

engine::Task ball::burstAfter(float delay) {
    co_await engine::waitSeconds(delay);
    co_await burst();
    if (sprite_) sprite_->setEnabled(false);
    if (LevelControl* control = LevelControl::Current)
        control->PopupScore(newBall ? LevelStatus::endScore : LevelStatus::fallingScore,
                            transform().position(), false);
    engine::destroy(&gameObject(), 1.0);
}

void ball::SplashDestroy() {
    if (setTarget)
        if (LevelControl* control = LevelControl::Current) control->book.newBall2.reset();
    engine::destroy(&gameObject());
}

void ball::PushBallAFterWin() {
    if (box_) {
        box_->setOffset({0, 0});
        box_->setSize({kSideOfBox, kSideOfBox});
    }
    setTarget = true;
    startTime = engine::Time::time;
    target = {};
    startCoroutine(flyUpAfterWin());
}

engine::Task ball::flyUpAfterWin() {
    co_await engine::waitSeconds(0.4);
    leaveField();
    makeFall(1);
    // The velocity has to wait for makeFall, which adds the body if there is none and makes it
    // dynamic.
    if (auto* rb = body()) rb->setVelocity({engine::Random::range(-2.4f, 2.4f), 8});
    co_await burstAfter(0.8f);
}

// ---- Boosts ----

void ball::SetBoost(progress::BoostType type) {
    using progress::BoostType;
    // This type has no look of its own; any other type except the fire ball gets the colour ball's
    // look below.
    if (type == BoostType::FiveBallsBoost) return;
    bool fire = type == BoostType::FireBallBoost;
    // No longer a colour: the colour table and the matching pass over it.
    gameObject().setTag("Ball");
    auto* colors = gameObject().getComponent<ColorBallScript>();
    if (sprite_ && colors)
        sprite_->setSprite(
            colors->sprites[fire ? ColorBallScript::kFireBoostPicture : ColorBallScript::kColorBoostPicture]);
    const char* trail = fire ? "Particles/Fireball" : "Particles/Rainbow";
    if (engine::Templates::has(trail))
        if (GameObject* t = engine::Templates::instantiate(trail, transform().position(), &gameObject()))
            t->transform().setLocalPosition({0, 0, -10});
    if (!fire) return;
    if (sprite_) sprite_->orderInLayer = 10;
    if (circle_) circle_->setEnabled(false); // it stays off in flight: the fire ball passes through
    fireBall = true;
    if (!contains(fireballArray, &gameObject())) fireballArray.emplace_back(&gameObject());
}

} // namespace field
