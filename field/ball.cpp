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
#include "field/smooth_move.h"
#include "field/sound.h"
#include "progress/init_script.h"

namespace field {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

Vec2 toWorld(Vec2 screen) {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->screenToWorld(screen) : screen;
}

bool isVertical() {
    return LevelData::mode == ModeGame::Vertical;
}

} // namespace

bool ball::isBallName(const GameObject& o) {
    return o.name().find("ball") != std::string::npos;
}

engine::RigidBody* ball::body() const {
    return gameObject().getComponent<engine::RigidBody>();
}

void ball::awake() {
    box_ = gameObject().getComponent<engine::BoxCollider>();
    circle_ = gameObject().getComponent<engine::CircleCollider>();
    sprite_ = gameObject().getComponent<engine::SpriteRenderer>();
    dropTarget = transform().position();
    Meshes = gameObject().scene().find("-Ball");
    fireballArray = {&gameObject()};
}

// The picture stays for the pop's grow step and goes with the burst (see burst()), so a
// popped ball never leaves a hole before its sparkle.
void ball::setDestroyed(bool on) {
    destroyed_ = on;
    if (!on) return;
    if (box_) box_->setEnabled(false);
}

// ---- The shot ----

// A release is seen by the physics step of its frame, or by the next one when the frame
// had no physics step.
void ball::update() {
    if (engine::Input::pointerUp() && releaseFrame_ != engine::Time::frameCount) {
        releaseLatched_ = true;
        latchedPoint_ = engine::Input::pointerPosition();
        releaseFrame_ = engine::Time::frameCount;
    }
}

void ball::fixedUpdate() {
    bool released = false;
    Vec2 releaseScreen{};
    if (engine::Input::pointerUp() && releaseFrame_ != engine::Time::frameCount) {
        released = true;
        releaseScreen = engine::Input::pointerPosition();
        releaseFrame_ = engine::Time::frameCount;
    } else if (releaseLatched_) {
        released = true;
        releaseScreen = latchedPoint_;
    }
    releaseLatched_ = false;

    LevelControl* ms = LevelControl::Current;
    // A ball whose cell was found settles there, wherever the pointer is.
    if (stopedBall) {
        transform().setPosition(meshPos);
        stopedBall = false;
        if (newBall) {
            newBall = false;
            gameObject().setLayer(layers::Ball);
            // A field ball is found by its square box alone, so neighbour lists count it once.
            if (circle_) circle_->setEnabled(false);
            if (ms) ms->checkBall = &gameObject();
            setEnabled(false);
            return;
        }
    }

    Vec2 pointer = toWorld(engine::Input::pointerPosition());
    if (!ms || ms->hasMask || pointer.y > kPointerTop || pointer.y < kPointerBottom || ms->gameOver) return;

    if (released) {
        Vec2 p = toWorld(releaseScreen);
        GameState s = LevelStatus::GameStatus();
        // With no move left the loaded ball stays: a shot is always a move.
        if (newBall && !launched && !setTarget && !ms->newBall2 && !ms->gameOver &&
            LevelData::LimitAmount() > 0 && (s == GameState::Playing || s == GameState::WaitForTarget2) &&
            p.y > kFireLine && !LevelControl::StopControl)
            fire(p);
    }
    if (setTarget) speedBand();
    if (setTarget) limits();
    if (setTarget && !fireBall) catchFirstTouch();

    Vec3 pos = transform().position();
    if (fireBall && !destroyed_ && (pos.y <= -10 || pos.y >= 5)) {
        ms->CheckFreeChicken();
        setTarget = launched = false;
        DestroySingle(&gameObject());
        ms->checkBall = &gameObject();
    }
}

void ball::fire(Vec2 p) {
    LevelControl* ms = LevelControl::Current;
    launched = true;
    Sound::play("swish_0");
    stopAnimation();
    worldPos = p;
    Vec3 pos = transform().position();
    Vec2 d = p - pos.xy();
    mTouchOffsetX = d.x;
    mTouchOffsetY = d.y;
    float angle = std::atan2(d.y, d.x);
    xOffset = std::cos(angle);
    yOffset = std::sin(angle);
    speed = {xOffset, yOffset};
    if (!fireBall && circle_) circle_->setEnabled(true);
    target = {p.x, p.y, 0};
    setTarget = true;
    startTime = engine::Time::time;
    dropTarget = pos;
    if (progress::InitScript::Instance) progress::InitScript::Instance->BoostActivated = false;
    ms->newBall = &gameObject();
    ms->newBall2 = &gameObject();
    ++LevelControl::shots;
    if (auto* rb = body()) rb->addForce(d, engine::ForceMode::Force);
}

// The shot's speed stays between 30 and 40, and it never creeps sideways while rising.
void ball::speedBand() {
    LevelControl* ms = LevelControl::Current;
    if (isPaused || (ms->dropDownTime != 0 && engine::Time::time < ms->dropDownTime)) return;
    if (transform().position().xy() == target.xy()) return;
    engine::RigidBody* rb = body();
    if (!rb) return;
    Vec2 v = rb->velocity();
    float m = v.length() / 2;
    if (m > 20)
        v = v.normalized() * 40;
    else if (m > 0 && m < 15)
        v = v.normalized() * 30;
    if (v.y > 0 && v.y < 1.5f) v.y = 1.7f;
    rb->setVelocity(v);
}

void ball::limits() {
    Vec3 pos = transform().position();
    engine::RigidBody* rb = body();
    Vec2 v = rb ? rb->velocity() : Vec2{};
    // Below the field heading down: the shot is lost. A shot turned back from the top of a
    // Rounded field heads down too, whatever its release point was; it pops as well rather
    // than falling for ever.
    if (pos.y <= bottomBorder && (target.y < 0 || v.y < 0)) {
        growUp();
        StopBall(false);
        // The lost shot still counts as a move that burst nothing.
        if (LevelControl* ms = LevelControl::Current) ms->checkBall = &gameObject();
        return;
    }
    if (pos.x <= leftBorder && target.x < 0 && fireBall) {
        target.x = -target.x;
        v.x = -v.x;
    }
    if (pos.x >= rightBorder && target.x > 0 && fireBall) {
        target.x = -target.x;
        v.x = -v.x;
    }
    if (LevelData::mode == ModeGame::Rounded && pos.y >= topBorder && target.y > 0 && !touchedTop) {
        touchedTop = true;
        v.y = -v.y;
    }
    if (rb) rb->setVelocity(v);
}

// The physics moves a shot by up to a ball's width per step: it is caught here, before the
// step, at the first touch along the stretch it is about to fly, and stops there.
void ball::catchFirstTouch() {
    engine::RigidBody* rb = body();
    if (!rb) return;
    Vec2 a = transform().position().xy();
    Vec2 b = a + rb->velocity() * engine::Time::fixedDeltaTime;
    bool topStops = LevelData::mode == ModeGame::Vertical || LevelData::mode == ModeGame::Animals;
    auto touch = shot::firstTouch(a, b, topStops);
    if (!touch) return;
    Vec2 at = a + (b - a) * touch->fraction;
    // Not past the walls: the physics turns the shot back there first.
    if ((at.x < leftBorder && at.x < a.x) || (at.x > rightBorder && at.x > a.x)) return;
    transform().setPosition({at.x, at.y, transform().position().z});
    if (touch->ball) {
        StopBall(true, touch->ball);
    } else if (GameObject* top = LevelControl::Current ? LevelControl::Current->topBorderObject() : nullptr) {
        contactRules(*top);
    }
}

void ball::onContact(const engine::Contact& c) {
    if (GameObject* o = c.other.get()) contactRules(*o);
}

void ball::contactRules(GameObject& o) {
    if (isBallName(o) && setTarget) {
        ball* other = of(&o);
        if (other && other->isActiveAndEnabled()) return; // another launcher or flying ball
        // An ordinary shot is caught by its own sweep (catchFirstTouch), by the same rule
        // the aim line and the bot follow; the physics contact would come a step late.
        if (!fireBall) return;
        if (o.tag() == "centerball") return;
        if (--fireBallLimit < 1) {
            StopBall(true, &o);
            DestroyCor(fireballArray, 1e-12f);
        } else if (other && !other->destroyed_) {
            other->setDestroyed(true);
            DestroySingle(&o);
        }
        return;
    }
    if (o.name() == "TopBorder" && setTarget &&
        (LevelData::mode == ModeGame::Vertical || LevelData::mode == ModeGame::Animals) && !findMesh) {
        Vec3 p = transform().position();
        transform().setPosition({p.x, p.y, 0});
        StopBall(true, &o);
        if (fireBall) DestroyCor(fireballArray, 1e-12f);
    }
}

void ball::StopBall(bool pulltoMesh, GameObject*) {
    LevelControl* ms = LevelControl::Current;
    creatorBall* creator = creatorBall::Instance;
    launched = true;
    if (ms) LevelControl::lastBall = transform().position();
    if (creator) creator->EnableGridColliders();
    target = {};
    setTarget = false;
    if (auto* rb = body()) {
        rb->setVelocity({});
        rb->setAngularVelocity(0);
    }
    findMesh = true;
    if (box_) {
        box_->setOffset({0, 0});
        box_->setSize({kSideOfBox, kSideOfBox});
    }
    auto* colors = gameObject().getComponent<ColorBallScript>();
    if (sprite_ && colors && sprite_->sprite() == colors->sprites[ColorBallScript::kColorBoostPicture])
        DestroyAround();
    if (pulltoMesh)
        startCoroutine(pullToMesh());
    else if (creator)
        creator->OffGridColliders(); // no cell is searched: the cell boxes go off again
}

namespace {
// The nearest free cell whose box lies within radius of the point.
Grid* nearestFreeCell(Vec2 at, float radius) {
    Grid* best = nullptr;
    float bestDistance = 0;
    for (engine::Collider* c : engine::Physics::overlapCircle(at, radius, layers::bit(layers::Mesh))) {
        Grid* g = c->gameObject().getComponent<Grid>();
        if (!g || g->Busy()) continue;
        float d = Vec2::distance(c->transform().position().xy(), at);
        if (!best || d < bestDistance) best = g, bestDistance = d;
    }
    return best;
}
} // namespace

engine::Task ball::pullToMesh() {
    float r = 0.2f;
    engine::Ref<GameObject> taken;
    while (findMesh) {
        Vec2 at = transform().position().xy();
        Grid* cell = nearestFreeCell(at, 0.1f);
        if (!cell) cell = nearestFreeCell(at, r);
        if (cell) {
            findMesh = false;
            stopedBall = true;
            meshPos = cell->transform().position();
            taken = &cell->gameObject();
            cell->setBusy(&gameObject());
            if (auto* b = gameObject().getComponent<bouncer>()) b->offset = cell->offset;
            if (LevelData::mode == ModeGame::Rounded && LockLevelRounded::Instance)
                LockLevelRounded::Instance->Rotate({}, transform().position());
        }
        if (GameObject* container = Meshes.get()) transform().setParent(&container->transform(), true);
        if (auto* rb = body()) gameObject().removeComponent(rb);
        co_await engine::physicsStep();
        dropTarget = transform().position();
        if (findMesh) {
            r += 0.2f;
            if (r > 30) { // no free cell anywhere: the shot is lost
                engine::Log::warn("{}: no free cell for the shot", gameObject().name());
                findMesh = false;
                growUp();
                if (LevelControl* ms = LevelControl::Current) ms->checkBall = &gameObject();
            }
        }
        co_await engine::physicsStep();
    }
    if (LevelControl* ms = LevelControl::Current) {
        ms->connectNearBallsGlobal();
        if (taken) {
            ms->animTable.clear();
            PlayHitAnim(transform().position());
        }
    }
    if (creatorBall* creator = creatorBall::Instance) creator->OffGridColliders();
    co_await engine::waitSeconds(0.5);
}

// ---- The wobble ----

void ball::PlayHitAnim(Vec3 landed) {
    LevelControl* ms = LevelControl::Current;
    if (!ms) return;
    Vec3 pos = transform().position();
    auto found = engine::Physics::overlapCircle(pos.xy(), 0.5f, layers::bit(layers::Ball));
    for (engine::Collider* c : found) {
        GameObject* n = &c->gameObject();
        if (n == &gameObject() || contains(ms->animTable, n) || ms->animTable.size() > 49) continue;
        ball* nb = of(n);
        if (!nb || nb->animStarted) continue;
        nb->startWobble(0.15f, landed);
        nb->PlayHitAnim(landed);
    }
    if (!contains(ms->animTable, &gameObject()))
        startWobble(0, found.empty() ? pos : found.front()->transform().position());
}

void ball::startWobble(float f, Vec3 reference) {
    LevelControl* ms = LevelControl::Current;
    animStarted = true;
    if (ms) ms->animTable.push_back(&gameObject());
    if (gameObject().tag() == "centerball") return; // the centre ball never moves
    Vec3 pos = transform().position();
    Vec2 dir = pos.xy() - reference.xy();
    float d = dir.length();
    engine::Transform* parent = transform().parent();
    if (d < 1e-4f) {
        animStarted = false;
        return;
    }
    float k = f + 1 / d;
    float leg = 1 / (5 * k);
    Vec2 outWorld = pos.xy() + dir / d * (k / 10);
    Vec3 home = transform().localPosition();
    Vec2 outLocal = parent ? parent->inverseTransformPoint(outWorld) : outWorld;
    engine::Ref<ball> self(this);
    GameObject* obj = &gameObject();
    wobbleTween_ = engine::Tween::moveLocal(obj, {outLocal, home.z}, leg).onComplete([self, obj, home, leg] {
        if (!self) return;
        self->wobbleTween_ = engine::Tween::moveLocal(obj, home, leg).onComplete([self, home] {
            if (!self) return;
            self->transform().setLocalPosition(home);
            self->animStarted = false;
        });
    });
}

// ---- The launcher ball's appearing ----

void ball::startAnimation() {
    stopAnimation();
    transform().setLocalScale({0.6f, 0.6f});
    animTween_ = engine::Tween::scale(&gameObject(), {1, 1}, 0.25f).ease(engine::Ease::OutBack);
}

void ball::stopAnimation() {
    if (animTween_ && engine::Tween::active(animTween_)) {
        engine::Tween::cancel(animTween_);
        transform().setLocalScale({1, 1});
    }
    animTween_ = 0;
}

void ball::CheckBallCrossedBorder() {
    // The centre ball is what the level is about: it is never taken away by the border.
    if (gameObject().tag() == "centerball") return;
    uint32_t mask = layers::bit(layers::BorderZone) | layers::bit(layers::Launcher);
    for (engine::Collider* c : engine::Physics::overlapCircle(transform().position().xy(), 0.1f, mask)) {
        // A shot that is flying or being placed is not the launcher.
        ball* other = of(&c->gameObject());
        if (other && (other->launched || other->findMesh || other->stopedBall)) continue;
        DestroySingle(&gameObject());
        return;
    }
}

// ---- Matching ----

void ball::connectNearBalls() {
    nearBalls.clear();
    for (engine::Collider* c :
         engine::Physics::overlapCircle(transform().position().xy(), 0.5f, layers::bit(layers::Ball)))
        if (nearBalls.size() <= 7) nearBalls.emplace_back(&c->gameObject());
    countNEarBalls = static_cast<int32_t>(nearBalls.size());
}

void ball::colorSearch(GameObject& from, BallList& group) {
    Vec3 at = from.transform().position();
    for (engine::Collider* c : engine::Physics::overlapCircle(at.xy(), 1.0f, layers::bit(layers::Ball))) {
        GameObject* h = &c->gameObject();
        if (h->tag() != from.tag() || contains(group, h)) continue;
        float d = Vec3::distance(h->transform().position(), at);
        if (d <= 0 || d > 1.0f) continue;
        group.emplace_back(h);
        colorSearch(*h, group);
    }
}

void ball::checkNearestColor() {
    LevelControl* ms = LevelControl::Current;
    if (!ms) return;
    engine::Scene& scene = gameObject().scene();
    const std::string& tag = gameObject().tag();
    for (auto& o : scene.objects())
        if (o->layer() == layers::Ball && o->name().find("Rainbow") != std::string::npos) o->setTag(tag);

    BallList group{&gameObject()};
    Vec3 at = transform().position();
    for (GameObject* o : scene.findAllWithTag(tag)) {
        if (contains(group, o)) continue;
        float d = Vec3::distance(o->transform().position(), at);
        if (d <= 0 || d > 0.9f) continue;
        group.emplace_back(o);
        colorSearch(*o, group);
    }
    ms->countOfPreparedToDestroy = static_cast<int32_t>(group.size());
    if (group.size() >= 3) {
        ms->setComboCount(ms->ComboCount() + 1);
        DestroyCor(group, 0.00001f);
        ms->CheckFreeChicken();
    } else {
        ++ms->bounceCounter;
        ms->setComboCount(0);
    }
    ms->dropingDown = false;
}

bool ball::checkNearestBall(BallList& list) {
    LevelControl* ms = LevelControl::Current;
    if (!ms) return true;
    bool held;
    if (LevelData::mode == ModeGame::Rounded) {
        held = gameObject().tag() == "centerball";
    } else {
        GameObject* top = ms->topBorderObject();
        held = top && top->transform().position().y - transform().position().y <= 0.5f;
    }
    if (held) {
        for (auto& r : list)
            if (r && !contains(ms->controlArray, r.get())) ms->controlArray.push_back(r);
        list.clear();
        return true;
    }
    if (contains(ms->controlArray, &gameObject())) {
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
        if (d <= 0 || d > 0.9f) continue;
        ball* nb = of(n);
        if (!nb) continue;
        ++ms->arraycounter;
        if (nb->checkNearestBall(list)) return true;
    }
    return false;
}

// ---- Pops, falls and bursts ----

void ball::growUp() {
    startCoroutine(explode());
}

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
    if (LevelControl* ms = LevelControl::Current) ms->bounceCounter = 0;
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
    if (LevelControl* ms = LevelControl::Current) ms->PopupScore(running, transform().position(), false);
}

void ball::DestroySingle(GameObject* b, float) {
    if (!b) return;
    LevelControl* ms = LevelControl::Current;
    if (ms) ms->bounceCounter = 0;
    if (beginsWithBall(*b)) b->setLayer(layers::Removed);
    if (ball* bb = of(b)) {
        bb->growUp();
        bb->setDestroyed(true);
    }
    if (ms) ms->PopupScore(LevelStatus::destoryScore, transform().position(), false);
}

// The colour ball pops itself and the balls of the six cells around the cell it is about to
// take (found as the cell search will find it), by their centres: none further away.
void ball::DestroyAround() {
    Vec2 at = transform().position().xy();
    Vec2 centre = at;
    Grid* cell = nearestFreeCell(at, 0.1f);
    for (float r = 0.2f; !cell && r <= 1.0f; r += 0.2f) cell = nearestFreeCell(at, r);
    if (cell) centre = cell->transform().position().xy();
    BallList list{&gameObject()};
    for (engine::Collider* c : engine::Physics::overlapCircle(centre, kAreaPop, layers::bit(layers::Ball))) {
        GameObject* o = &c->gameObject();
        if (contains(list, o) || o->tag() == "centerball") continue;
        if (Vec2::distance(o->transform().position().xy(), centre) > kAreaPop) continue;
        list.emplace_back(o);
    }
    if (LevelControl* ms = LevelControl::Current) ms->setComboCount(ms->ComboCount() + 1);
    DestroyCor(list, 0.001f);
}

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
    if (LevelControl* ms = LevelControl::Current)
        ms->PopupScore(newBall ? LevelStatus::endScore : LevelStatus::fallingScore, transform().position(),
                       false);
    engine::destroy(&gameObject(), 1.0);
}

void ball::SplashDestroy() {
    if (setTarget)
        if (LevelControl* ms = LevelControl::Current) ms->newBall2.reset();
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
    if (auto* rb = body()) rb->setVelocity({engine::Random::range(-2.4f, 2.4f), 8});
    co_await burstAfter(0.8f);
}

// ---- Boosts ----

void ball::SetBoost(progress::BoostType type) {
    using progress::BoostType;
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
