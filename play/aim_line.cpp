#include "play/aim_line.h"

#include <cmath>
#include <limits>

#include "engine/core/input.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "field/ball.h"
#include "field/grid.h"
#include "field/level_data.h"
#include "field/shot_touch.h"
#include "play/mainscript.h"
#include "progress/menu_star.h"

namespace play {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kFar = 40; // how far the path of a shot is followed on one leg

bool isSideWall(const GameObject& o, int borderLayer) {
    return o.layer() == borderLayer && o.name() != "GameOverBorder" && o.name() != "borderForRoundedLevels" &&
           o.name() != "TopBorder";
}

bool isFieldBall(const GameObject& o, int ballLayer) {
    if (o.layer() != ballLayer || o.pendingDestroy()) return false;
    field::ball* b = field::ball::of(&o);
    return !b || !b->Destroyed();
}

struct Layers {
    int border = engine::Layers::named("Border");
    int ball = engine::Layers::named("Ball");
    uint32_t pathMask() const {
        uint32_t m = 0;
        if (border >= 0) m |= 1u << border;
        if (ball >= 0) m |= 1u << ball;
        return m;
    }
};

// The first run of the aim line: a 10-unit segment through every collider, nearest first.
// A side wall ends it with the rebound; a field ball (or the top edge, where a shot stops
// too) ends it there; anything else stretches it to its full length and the walk goes on.
// When the segment crosses nothing, w keeps what it held.
void firstRun(Vec2 o, Vec2 d, std::array<Vec2, 3>& w, bool& wall, bool& hitBall) {
    Layers l;
    wall = hitBall = false;
    const Vec2 end = o + d * DrawLine::kReach;
    auto ends = [&](const engine::RayHit& h) {
        const GameObject& obj = *h.object;
        return isSideWall(obj, l.border) || obj.layer() == l.ball ||
               (obj.layer() == l.border && obj.name() == "TopBorder");
    };
    if (auto h = engine::Physics::segmentCastFirst(o, end, 0xffffffffu, ends)) {
        if (isSideWall(*h->object, l.border)) {
            w[1] = h->point;
            w[2] = h->point + Vec2{-d.x, d.y} * 100;
            wall = true;
        } else {
            w[1] = w[2] = h->point;
            hitBall = true;
        }
        return;
    }
    if (engine::Physics::segmentCastFirst(o, end)) w[1] = w[2] = end;
}

// The line ends where the shot will be caught: at its first touch of the field along the
// first run, or after a wall along the second.
void endAtFirstTouch(std::array<Vec2, 3>& w, bool wall) {
    const bool topStops = field::LevelData::mode == field::ModeGame::Vertical ||
                          field::LevelData::mode == field::ModeGame::Animals;
    if (auto t = field::shot::firstTouch(w[0], w[1], topStops)) {
        w[1] = w[2] = w[0] + (w[1] - w[0]) * t->fraction;
        return;
    }
    if (!wall) return;
    Vec2 end = w[1] + (w[2] - w[1]).normalized() * kFar;
    if (auto t = field::shot::firstTouch(w[1], end, topStops)) w[2] = w[1] + (end - w[1]) * t->fraction;
}

} // namespace

ShotPath shotPath(Vec2 from, Vec2 direction, float r, const TouchRule& touch) {
    ShotPath out;
    out.points.push_back(from);
    Vec2 d = direction.normalized();
    if (d.sqrLength() == 0) return out;
    Layers l;
    // A shot of some width meets only the walls here; what stops it is the touch rule.
    uint32_t mask = r > 0 && l.border >= 0 ? 1u << l.border : l.pathMask();
    Vec2 pos = from, dir = d;
    for (int leg = 0; leg <= 4; ++leg) {
        enum class Kind { None, Stop, Wall } kind = Kind::None;
        float best = std::numeric_limits<float>::infinity();
        // The centre line: walls, the top edge and balls (for the shot itself, only the walls:
        // what stops it is the flight's touch rule below).
        auto ends = [&](const engine::RayHit& h) {
            const GameObject& obj = *h.object;
            if (isSideWall(obj, l.border)) return !(leg > 0 && h.distance < 1e-3f); // not the wall just left
            return r <= 0 && (obj.name() == "TopBorder" || isFieldBall(obj, l.ball));
        };
        if (auto h = engine::Physics::segmentCastFirst(pos, pos + dir * kFar, mask, ends)) {
            if (isSideWall(*h->object, l.border)) {
                float t = h->distance - (r > 0 ? r / std::max(std::abs(dir.x), 1e-3f) : 0.f);
                best = std::max(t, 0.f);
                kind = Kind::Wall;
            } else {
                best = h->distance;
                kind = Kind::Stop;
            }
        }
        if (r > 0 && touch) {
            float reach = std::min(best, kFar);
            if (auto t = touch(pos, pos + dir * reach)) {
                best = reach * *t;
                kind = Kind::Stop;
            }
        }
        if (kind == Kind::None) return out;
        Vec2 at = pos + dir * best;
        out.points.push_back(at);
        if (kind == Kind::Stop) {
            out.stops = true;
            return out;
        }
        pos = at;
        dir = {-dir.x, dir.y};
    }
    return out;
}

ShotPrediction predictShot(Vec2 from, Vec2 direction, float r) {
    ShotPrediction out;
    Vec2 d = direction.normalized();
    out.waypoints = {from, from + d * DrawLine::kReach, from + d * DrawLine::kReach};
    out.path.push_back(from);
    if (d.sqrLength() == 0) return out;
    firstRun(from, d, out.waypoints, out.hitWall, out.hitBall);
    out.waypoints[0] = from;
    const bool topStops = field::LevelData::mode == field::ModeGame::Vertical ||
                          field::LevelData::mode == field::ModeGame::Animals;
    ShotPath p = shotPath(from, d, r, [topStops](Vec2 a, Vec2 b) -> std::optional<float> {
        if (auto t = field::shot::firstTouch(a, b, topStops)) return t->fraction;
        return std::nullopt;
    });
    out.path = std::move(p.points);
    out.stops = p.stops;
    if (out.stops) out.stop = out.path.back();
    return out;
}

// ---- The dots ----

void LinePoint::awake() {
    sprite_ = gameObject().getComponent<engine::SpriteRenderer>();
}

void LinePoint::show(bool on) {
    if (sprite_ && sprite_->enabled() != on) sprite_->setEnabled(on);
    if (!ring_) ring_ = gameObject().findChild("Ring");
    if (GameObject* ring = ring_.get())
        if (auto* s = ring->getComponent<engine::SpriteRenderer>(); s && s->enabled() != on)
            s->setEnabled(on);
}

void LinePoint::update() {
    if (startPoint == nextPoint) {
        show(false);
        travelled = 0;
        return;
    }
    if (sprite_ && !sprite_->enabled()) return; // the line is hidden: nothing to march
    Vec2 leg = nextPoint - startPoint;
    float length = leg.length();
    travelled += speed * engine::Time::deltaTime;
    if (travelled >= length) travelled = 0; // reached the next place: back to its own
    Vec2 at = startPoint + leg / length * travelled;
    transform().setPosition({at.x, at.y, transform().position().z});
}

engine::Color DrawLine::colorOfBall(const GameObject& b) {
    auto* sprite = b.getComponent<engine::SpriteRenderer>();
    const std::string name = sprite ? sprite->sprite() : std::string("ball_") + b.tag();
    struct Entry {
        const char* sprite;
        engine::Color color;
    };
    static const Entry table[] = {
        {"ball_blue", engine::Color::rgba8(0x33, 0x94, 0xFF)},
        {"ball_green", engine::Color::rgba8(0x54, 0xCF, 0x3A)},
        {"ball_red", engine::Color::rgba8(0xFF, 0x44, 0x56)},
        {"ball_violet", engine::Color::rgba8(0xA6, 0x5C, 0xF5)},
        {"ball_yellow", engine::Color::rgba8(0xFF, 0xD2, 0x1F)},
        {"ball_centerball", engine::Color::rgba8(0xFF, 0xC8, 0x3A)},
        {"ball_colorboost", engine::Color::rgba8(0xFF, 0x8A, 0xD8)},
        {"ball_fireboost", engine::Color::rgba8(0xFF, 0x7A, 0x1A)},
        {"ball_random", engine::Color::rgba8(0xD8, 0xDC, 0xE8)},
    };
    for (const Entry& e : table)
        if (name == e.sprite) return e.color;
    return engine::Color::white();
}

void DrawLine::awake() {
    GeneratePoints();
    HidePoints();
    Vec2 o = transform().position().xy();
    waypoints = {o, o + Vec2{0, 5}, o + Vec2{0, 5}};
}

void DrawLine::GeneratePoints() {
    engine::Scene& s = gameObject().scene();
    Vec3 o = transform().position();
    auto make = [&](const char* prefix, int i) {
        GameObject* dot = s.create(std::string(prefix) + std::to_string(i), &gameObject());
        dot->transform().setPosition(o);
        auto* sprite = dot->addComponent<engine::SpriteRenderer>(pointer, Vec2{kDotSize, kDotSize});
        sprite->sortingLayer = "Effects";
        sprite->orderInLayer = 1;
        // An untinted ring under the tinted dot: the line reads on any background, a blue dot
        // on the blue sky too.
        GameObject* ring = s.create("Ring", dot);
        auto* edge = ring->addComponent<engine::SpriteRenderer>(pointerRing, Vec2{kRingSize, kRingSize});
        edge->sortingLayer = "Effects";
        edge->setEnabled(false);
        dot->addComponent<LinePoint>();
        return engine::Ref<GameObject>(dot);
    };
    pointers.clear();
    pointers2.clear();
    for (int i = 0; i < kFirstRun; ++i) pointers.push_back(make("Dot", i));
    for (int j = 0; j < kSecondRun; ++j) pointers2.push_back(make("DotAfterWall", j));
}

void DrawLine::HidePoints() {
    shown_ = false;
    for (auto* list : {&pointers, &pointers2})
        for (auto& r : *list)
            if (GameObject* dot = r.get())
                if (auto* point = dot->getComponent<LinePoint>()) point->show(false);
}

void DrawLine::place(GameObject* dot, Vec2 at, GameObject*& previous) {
    auto* point = dot->getComponent<LinePoint>();
    auto* sprite = dot->getComponent<engine::SpriteRenderer>();
    if (point) {
        // A dot that stays on the same stretch keeps marching; one that moves starts afresh.
        if (Vec2::distance(point->startPoint, at) > 1e-3f) point->travelled = 0;
        point->startPoint = point->nextPoint = at;
    }
    dot->transform().setPosition({at.x, at.y, 0}); // the dot's own update marches it on
    if (point) point->show(true);
    if (sprite) sprite->color = col;
    shown_ = true;
    if (previous)
        if (auto* prev = previous->getComponent<LinePoint>()) prev->nextPoint = at;
    previous = dot;
}

void DrawLine::GeneratePositionsPoints() {
    if (play::mainscript* ms = play::mainscript::Instance)
        if (field::Grid* cat = ms->catapult())
            if (GameObject* loaded = cat->Busy()) {
                col = colorOfBall(*loaded);
                col.a = 1;
            }

    // Where the dots go, worked out before any of them moves (moving one would make every
    // physics query bring the whole world up to date again).
    Vec2 w0 = waypoints[0], w1 = waypoints[1], w2 = waypoints[2];
    std::vector<Vec2> first, second;
    float l1 = Vec2::distance(w0, w1);
    Vec2 d1 = (w1 - w0).normalized();
    for (int i = 0; i < kFirstRun; ++i) {
        float distance = static_cast<float>(i) * kFirstSpacing;
        if (distance >= l1) break;
        first.push_back(w0 + d1 * distance);
    }
    float l2 = Vec2::distance(w1, w2);
    Vec2 d2 = (w2 - w1).normalized();
    bool lastHidden = false; // the run ended on a dot above the height limit
    for (int j = 0; j < kSecondRun; ++j) {
        float distance = static_cast<float>(j) * kSecondSpacing;
        if (distance >= l2) break;
        Vec2 at = w1 + d2 * distance;
        second.push_back(at);
        if (at.y > kSecondTop) {
            lastHidden = true;
            break;
        }
        bool nearBall = false;
        for (engine::Collider* c : engine::Physics::overlapCircle(at, kNearBall))
            if (field::ball::isBallName(c->gameObject())) {
                nearBall = true;
                break;
            }
        if (nearBall) break;
    }

    HidePoints();
    GameObject* previous = nullptr;
    for (std::size_t i = 0; i < first.size(); ++i)
        if (GameObject* dot = pointers[i].get()) place(dot, first[i], previous);
    previous = nullptr;
    for (std::size_t j = 0; j < second.size(); ++j)
        if (GameObject* dot = pointers2[j].get()) place(dot, second[j], previous);
    if (lastHidden && !second.empty())
        if (GameObject* dot = pointers2[second.size() - 1].get())
            if (auto* point = dot->getComponent<LinePoint>()) point->show(false);
}

void DrawLine::update() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    Vec2 m = cam->screenToWorld(engine::Input::pointerPosition());
    play::mainscript* ms = play::mainscript::Instance;
    if (ms && ms->hasMask) return;
    const bool inBand = m.y <= field::ball::kPointerTop && m.y >= field::ball::kPointerBottom;
    // A release ends the line wherever it comes, and even when the press came in the same frame
    // (a quick tap).
    if (engine::Input::pointerUp() || (draw && !engine::Input::pointerHeld())) {
        draw = false;
        if (shown_) HidePoints();
        return;
    }
    if (engine::Input::pointerDown() && inBand) draw = true;
    // The line shows only where a release would fire: not over the top bar, not below the fire
    // line. Dragged back, it shows again.
    if (!draw || !inBand || m.y <= field::ball::kFireLine) {
        if (shown_) HidePoints();
        return;
    }
    int step = progress::MenuStar::guideShowL2Step;
    if (progress::MenuStar::guideShowL2 && (step == 1 || step == 3 || step == 5)) {
        if (ms) ms->stopGuideAnimation();
        return;
    }
    if (play::mainscript::StopControl) return;

    Vec2 o = transform().position().xy();
    waypoints[0] = o;
    Vec2 d = (m - o).normalized();
    bool wall = false, hitBall = false;
    firstRun(o, d, waypoints, wall, hitBall);
    endAtFirstTouch(waypoints, wall);
    GeneratePositionsPoints();
}

} // namespace play
