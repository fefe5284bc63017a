// The life of a shot: firing on release, the flight with its speed band and rebounds, the
// catch at its first touch, the cell search and the snap, the wobble of its neighbours.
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
#include "progress/menu_star.h"

namespace field {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

Vec2 toWorld(Vec2 screen) {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->screenToWorld(screen) : screen;
}

} // namespace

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

    LevelControl* control = LevelControl::Current;
    // A ball whose cell was found settles there, wherever the pointer is.
    if (stopedBall) {
        transform().setPosition(meshPos);
        stopedBall = false;
        if (newBall) {
            newBall = false;
            gameObject().setLayer(layers::Ball);
            // A field ball is found by its square box alone, so neighbour lists count it once.
            if (circle_) circle_->setEnabled(false);
            if (control) control->book.checkBall = &gameObject();
            setEnabled(false);
            return;
        }
    }

    Vec2 pointer = toWorld(engine::Input::pointerPosition());
    if (!control || control->hasMask || pointer.y > kPointerTop || pointer.y < kPointerBottom ||
        control->gameOver)
        return;

    // While the level-2 guide waits for a button (steps 1, 3 and 5) a release fires nothing.
    int32_t guideStep = progress::MenuStar::guideShowL2Step;
    if (released && progress::MenuStar::guideShowL2 && (guideStep == 1 || guideStep == 3 || guideStep == 5))
        return;
    if (released) {
        Vec2 p = toWorld(releaseScreen);
        GameState s = LevelStatus::GameStatus();
        // With no move left the loaded ball stays: a shot is always a move.
        if (newBall && !launched && !setTarget && !control->book.newBall2 && !control->gameOver &&
            LevelData::LimitAmount() > 0 && (s == GameState::Playing || s == GameState::WaitForTarget2) &&
            p.y > kFireLine && !LevelControl::StopControl)
            fire(p);
    }
    if (setTarget) speedBand();
    if (setTarget) limits();
    if (setTarget && !fireBall) catchFirstTouch();

    Vec3 pos = transform().position();
    if (fireBall && !destroyed_ && (pos.y <= -10 || pos.y >= 5)) {
        control->CheckFreeChicken();
        setTarget = launched = false;
        DestroySingle(&gameObject());
        control->book.checkBall = &gameObject();
    }
}

void ball::fire(Vec2 p) {
    LevelControl* control = LevelControl::Current;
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
    control->book.newBall = &gameObject();
    control->book.newBall2 = &gameObject();
    ++LevelControl::shots;
    if (auto* rb = body()) rb->addForce(d, engine::ForceMode::Force);
    // Each shot of the level-2 guide moves it on; the shot after the fire ball ends it.
    if (progress::MenuStar::guideShowL2) {
        ++progress::MenuStar::guideShowL2Step;
        control->guideAnimation();
        if (progress::MenuStar::guideShowL2Step >= 6) progress::MenuStar::guideShowL2 = false;
    }
}

// The shot's speed stays between 30 and 40, and it never creeps sideways while rising.
void ball::speedBand() {
    LevelControl* control = LevelControl::Current;
    if (isPaused || (control->dropDownTime != 0 && engine::Time::time < control->dropDownTime)) return;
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
        if (LevelControl* control = LevelControl::Current) control->book.checkBall = &gameObject();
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
    LevelControl* control = LevelControl::Current;
    creatorBall* creator = creatorBall::Instance;
    launched = true;
    if (control) LevelControl::lastBall = transform().position();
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

// The nearest free cell whose box lies within radius of the point.
Grid* ball::nearestFreeCell(Vec2 at, float radius) {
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
        if (GameObject* balls = container()) transform().setParent(&balls->transform(), true);
        if (auto* rb = body()) gameObject().removeComponent(rb);
        co_await engine::physicsStep();
        dropTarget = transform().position();
        if (findMesh) {
            r += 0.2f;
            if (r > 30) { // no free cell anywhere: the shot is lost
                engine::Log::warn("{}: no free cell for the shot", gameObject().name());
                findMesh = false;
                growUp();
                if (LevelControl* control = LevelControl::Current) control->book.checkBall = &gameObject();
            }
        }
        co_await engine::physicsStep();
    }
    if (LevelControl* control = LevelControl::Current) {
        control->connectNearBallsGlobal();
        if (taken) {
            control->book.animTable.clear();
            PlayHitAnim(transform().position());
        }
    }
    if (creatorBall* creator = creatorBall::Instance) creator->OffGridColliders();
    co_await engine::waitSeconds(0.5);
}

// ---- The wobble ----

void ball::PlayHitAnim(Vec3 landed) {
    LevelControl* control = LevelControl::Current;
    if (!control) return;
    Vec3 pos = transform().position();
    auto found = engine::Physics::overlapCircle(pos.xy(), 0.5f, layers::bit(layers::Ball));
    for (engine::Collider* c : found) {
        GameObject* n = &c->gameObject();
        if (n == &gameObject() || contains(control->book.animTable, n) || control->book.animTable.size() > 49)
            continue;
        ball* nb = of(n);
        if (!nb || nb->animStarted) continue;
        nb->startWobble(0.15f, landed);
        nb->PlayHitAnim(landed);
    }
    if (!contains(control->book.animTable, &gameObject()))
        startWobble(0, found.empty() ? pos : found.front()->transform().position());
}

void ball::startWobble(float f, Vec3 reference) {
    LevelControl* control = LevelControl::Current;
    animStarted = true;
    if (control) control->book.animTable.push_back(&gameObject());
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

} // namespace field
