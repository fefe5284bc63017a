/*
 * Finds the earliest point on a straight segment where a moving shot meets a field ball or the top
 * edge. firstTouch takes the top edge as its first candidate, then walks the segment in pieces,
 * asks the physics world for nearby colliders and solves each accepted ball with touchFraction.
 * Fractions always refer to the whole segment, not to a piece, so they compare directly and the
 * smallest wins.
 */
#include "field/shot_touch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "field/ball.h"
#include "field/field_layers.h"
#include "field/level_control.h"

namespace field::shot {

using engine::GameObject;
using engine::Vec2;

std::optional<float> touchFraction(Vec2 a, Vec2 b, Vec2 c, float r) {
    Vec2 d = b - a, f = a - c;
    // Solves aa·t² + bb·t + cc = 0 for the smaller root, the entry into the circle. From (0,0) to
    // (4,0) with c = (2,0) and r = 0.5: aa = 16, bb = -16, cc = 3.75, disc = 16, so t = 12/32 =
    // 0.375, at x = 1.5.
    float cc = f.sqrLength() - r * r;
    if (cc <= 0) return 0.f;
    float aa = d.sqrLength();
    // A point that stands still outside the circle never reaches it; returning here also avoids
    // dividing by zero below.
    if (aa <= 0) return std::nullopt;
    float bb = 2 * Vec2::dot(f, d);
    float disc = bb * bb - 4 * aa * cc;
    if (bb >= 0 || disc < 0) return std::nullopt; // moving away, or passing by
    float t = (-bb - std::sqrt(disc)) / (2 * aa);
    if (t > 1) return std::nullopt;
    return std::max(t, 0.f);
}

namespace {

float touchDistance(const GameObject& o) {
    auto* sprite = o.getComponent<engine::SpriteRenderer>();
    float size = sprite ? std::max(sprite->size.x, sprite->size.y) : kPlainSize;
    return touchFor(size);
}

bool isFieldBall(const GameObject& o) {
    if (o.layer() != layers::Ball || o.pendingDestroy() || !ball::isBallName(o)) return false;
    const ball* b = ball::of(&o);
    return b && !b->Destroyed() && !b->isActiveAndEnabled();
}

GameObject* topEdge() {
    if (LevelControl* control = LevelControl::Current) return control->topBorderObject();
    return nullptr;
}

} // namespace

std::optional<Touch> firstTouch(Vec2 a, Vec2 b, bool topStops) {
    std::optional<Touch> best;
    if (topStops)
        if (GameObject* top = topEdge()) {
            // The height at which the shot's centre stops: an edge at y = 5 gives 4.5, and a move
            // from y = 4 to 6 then touches at fraction 0.25.
            float y = top->transform().position().y - kTopHalf - kRadius;
            if (a.y >= y)
                best = Touch{0, nullptr};
            else if (b.y > a.y && b.y >= y)
                best = Touch{(y - a.y) / (b.y - a.y), nullptr};
        }
    // The segment in pieces of about one unit, nearest first: the first piece with a touch
    // holds the first touch of all (a later piece only starts where this one ends).
    float len = Vec2::distance(a, b);
    int pieces = std::max(1, static_cast<int>(std::ceil(len)));
    const float reach = touchFor(kCenterSize);
    for (int i = 0; i < pieces; ++i) {
        float t0 = static_cast<float>(i) / static_cast<float>(pieces);
        float t1 = static_cast<float>(i + 1) / static_cast<float>(pieces);
        // A touch found from an earlier piece may lie beyond that piece, so the search ends only
        // once the best one is not past this piece's start.
        if (best && best->fraction <= t0) break;
        Vec2 p0 = a + (b - a) * t0, p1 = a + (b - a) * t1;
        Vec2 mid = (p0 + p1) * 0.5f;
        float radius = Vec2::distance(p0, p1) / 2 + reach + 0.5f; // the box corners of a turned ball
        for (engine::Collider* c : engine::Physics::overlapCircle(mid, radius, layers::bit(layers::Ball))) {
            GameObject& o = c->gameObject();
            if (!isFieldBall(o)) continue;
            auto t = touchFraction(a, b, o.transform().position().xy(), touchDistance(o));
            if (t && (!best || *t < best->fraction)) best = Touch{*t, &o};
        }
    }
    return best;
}

} // namespace field::shot
