// Circle overlaps, segment and ray casts, and the collider outlines for debug drawing.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/physics/world.h"

namespace engine {

using namespace physics;

namespace {

// Longest ray a cast follows; farther than any scene reaches.
constexpr float kMaxRayLength = 1.0e4f;

bool accepts(const Collider* c, uint32_t mask) {
    return c && ((mask >> c->gameObject().layer()) & 1u) && isLive(*c);
}

Collider* treeCollider(int32 proxy) {
    return static_cast<Collider*>(queryTree().GetUserData(proxy));
}

// Whether a circle overlaps a collider's shape when that is plain from its box, clear of the
// edge by more than kSure, or nothing when it takes Box2D's exact test to tell.
std::optional<bool> plainOverlap(Vec2 center, float radius, const b2Shape* shape, const b2Transform& xf) {
    constexpr float kSure = 0.01f;
    b2AABB box;
    shape->ComputeAABB(&box, xf, 0);
    float dx = std::max({box.lowerBound.x - center.x, 0.f, center.x - box.upperBound.x});
    float dy = std::max({box.lowerBound.y - center.y, 0.f, center.y - box.upperBound.y});
    float toBox = std::sqrt(dx * dx + dy * dy); // never more than to the shape in it
    if (toBox > radius + kSure) return false;
    if (shape->GetType() == b2Shape::e_circle) {
        float r = shape->m_radius;
        b2Vec2 c = b2Mul(xf, static_cast<const b2CircleShape*>(shape)->m_p);
        float d = std::sqrt((c.x - center.x) * (c.x - center.x) + (c.y - center.y) * (c.y - center.y));
        if (d < radius + r - kSure) return true;
        return std::nullopt;
    }
    // An unturned box fills its bounding box but for the rounding of its corners (far below kSure).
    if (shape->GetType() != b2Shape::e_polygon || xf.q.s != 0 || xf.q.c != 1) return std::nullopt;
    const auto* poly = static_cast<const b2PolygonShape*>(shape);
    if (poly->m_count != 4) return std::nullopt;
    float minX = poly->m_vertices[0].x, maxX = minX, minY = poly->m_vertices[0].y, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, poly->m_vertices[i].x), maxX = std::max(maxX, poly->m_vertices[i].x);
        minY = std::min(minY, poly->m_vertices[i].y), maxY = std::max(maxY, poly->m_vertices[i].y);
    }
    for (int i = 0; i < 4; ++i) {
        const b2Vec2& v = poly->m_vertices[i];
        if ((v.x != minX && v.x != maxX) || (v.y != minY && v.y != maxY)) return std::nullopt;
    }
    if (toBox < radius - kSure) return true;
    return std::nullopt;
}

struct OverlapHit {
    uint64_t order, id;
    Collider* collider;
};

// Box2D's world reports the fixtures in a box, the query tree its leaves: both come to the
// query's report(collider).
template <class Query> class BoxQuery : public b2QueryCallback {
  public:
    bool ReportFixture(b2Fixture* f) override {
        static_cast<Query*>(this)->report(colliderOf(f));
        return true;
    }
    bool QueryCallback(int32 proxy) {
        static_cast<Query*>(this)->report(treeCollider(proxy));
        return true;
    }
};

class OverlapQuery : public BoxQuery<OverlapQuery> {
  public:
    OverlapQuery(Vec2 center, float radius, uint32_t mask) : mask_(mask) {
        probe_.m_radius = radius;
        xf_.Set(toB2(center), 0);
    }
    void report(Collider* c) {
        if (!accepts(c, mask_)) return;
        ShapeAt at = shapeOf(*c);
        if (!at) return;
        std::optional<bool> plain = plainOverlap(fromB2(xf_.p), probe_.m_radius, at.shape, *at.xf);
        if (plain ? *plain : b2TestOverlap(&probe_, 0, at.shape, 0, xf_, *at.xf))
            hits.push_back({c->impl()->rec->order, c->id(), c});
    }
    std::vector<OverlapHit> hits;

  private:
    uint32_t mask_;
    b2CircleShape probe_;
    b2Transform xf_;
};

struct CastHit {
    uint64_t id;
    RayHit hit;
};

class SegmentQuery {
  public:
    SegmentQuery(uint32_t mask, std::vector<CastHit>& hits) : mask_(mask), hits_(hits) {}
    float report(Collider* c, const b2Vec2& point, const b2Vec2& normal, float fraction) {
        if (!accepts(c, mask_)) return -1; // not this one; go on
        hits_.push_back({c->id(), {c, &c->gameObject(), fromB2(point), fromB2(normal), fraction, 0}});
        return 1; // keep the whole segment: every hit counts
    }

  private:
    uint32_t mask_;
    std::vector<CastHit>& hits_;
};

// Colliders that hold the start of a cast; Box2D's ray cast does not report them.
class StartQuery : public BoxQuery<StartQuery> {
  public:
    StartQuery(Vec2 start, Vec2 normal, uint32_t mask, std::vector<CastHit>& hits)
        : start_(start), normal_(normal), mask_(mask), hits_(hits) {}
    void report(Collider* c) {
        if (!accepts(c, mask_)) return;
        ShapeAt at = shapeOf(*c);
        if (!at || !at.shape->TestPoint(*at.xf, toB2(start_))) return;
        for (const CastHit& h : hits_)
            if (h.hit.collider == c) return;
        hits_.push_back({c->id(), {c, &c->gameObject(), start_, normal_, 0, 0}});
    }

  private:
    Vec2 start_, normal_;
    uint32_t mask_;
    std::vector<CastHit>& hits_;
};

// The nearest accepted hit; each accepted hit clips the ray to itself, so farther colliders are
// never tested. Ties go to the collider made first, as in segmentCastAll.
class FirstQuery {
  public:
    FirstQuery(uint32_t mask, float length, const std::function<bool(const RayHit&)>& accept)
        : mask_(mask), length_(length), accept_(accept) {}
    float report(Collider* c, const b2Vec2& point, const b2Vec2& normal, float fraction) {
        if (!accepts(c, mask_)) return -1;
        RayHit hit{c, &c->gameObject(), fromB2(point), fromB2(normal), fraction, fraction * length_};
        if (accept_ && !accept_(hit)) return -1;
        if (!best || fraction < best->hit.fraction || (fraction == best->hit.fraction && c->id() < best->id))
            best = CastHit{c->id(), hit};
        return best->hit.fraction;
    }
    std::optional<CastHit> best;

  private:
    uint32_t mask_;
    float length_;
    const std::function<bool(const RayHit&)>& accept_;
};

b2RayCastInput rayFrom(b2Vec2 a, b2Vec2 b, float maxFraction) {
    b2RayCastInput in;
    in.p1 = a;
    in.p2 = b;
    in.maxFraction = maxFraction;
    return in;
}

// One collider's shape against a ray, as Box2D's world tests a fixture: a hit goes to the
// query, whose answer shortens the ray (or not); a miss leaves the ray as it is.
template <class Query> float testRay(Query& q, Collider* c, const b2RayCastInput& in) {
    ShapeAt at = shapeOf(*c);
    b2RayCastOutput out;
    if (!at || !at.shape->RayCast(&out, in, *at.xf, 0)) return in.maxFraction;
    b2Vec2 point = (1.0f - out.fraction) * in.p1 + out.fraction * in.p2;
    return q.report(c, point, out.normal, out.fraction);
}

// A ray through the query tree, its hits reported to a query as Box2D's world reports its own.
template <class Query> class TreeRay {
  public:
    explicit TreeRay(Query& q) : q_(q) {}
    float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
        return testRay(q_, treeCollider(proxy), input);
    }

  private:
    Query& q_;
};

// A ray through Box2D's world that passes over the colliders off the layer mask before any
// shape test (b2World::RayCast tests every shape the ray's box meets, then asks). The rest is
// as b2World::RayCast does it: a collider that is not asked about leaves the ray as it is.
template <class Query> class WorldRay {
  public:
    WorldRay(Query& q, uint32_t mask)
        : q_(q), mask_(mask), broadPhase_(world().GetContactManager().m_broadPhase) {}
    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
        Collider* c = colliderOf(static_cast<b2FixtureProxy*>(broadPhase_.GetUserData(proxyId))->fixture);
        return accepts(c, mask_) ? testRay(q_, c, input) : input.maxFraction;
    }

  private:
    Query& q_;
    uint32_t mask_;
    const b2BroadPhase& broadPhase_;
};

// At most this many colliders on a cast's layers are tested one by one rather than through
// the world's tree (the walls, say, among a field of balls).
constexpr std::size_t kFewColliders = 24;

template <class Query> void castWorld(Query& q, uint32_t mask, b2Vec2 a, b2Vec2 b) {
    b2RayCastInput in = rayFrom(a, b, 1);
    const State& s = state();
    std::size_t few = 0;
    for (uint32_t m = mask; m && few <= kFewColliders; m &= m - 1)
        few += s.byLayer[static_cast<std::size_t>(__builtin_ctz(m))].size();
    if (few > kFewColliders) {
        WorldRay<Query> ray(q, mask);
        world().GetContactManager().m_broadPhase.RayCast(&ray, in);
        return;
    }
    // The same tests and answers as the tree's walk, each shape's own ray test deciding; the
    // nearest hit so far shortens the ray for the rest.
    for (uint32_t m = mask; m; m &= m - 1)
        for (Collider* c : s.byLayer[static_cast<std::size_t>(__builtin_ctz(m))]) {
            if (!accepts(c, mask)) continue;
            float value = testRay(q, c, in);
            if (value > 0) in.maxFraction = value;
        }
}

// Box2D's world and then the query tree, for a box query.
template <class Query> void queryBox(Query& q, const b2AABB& box) {
    world().QueryAABB(&q, box);
    if (state().queryTree) state().queryTree->Query(&q, box);
}
// The query tree's part of a ray, up to `maxFraction` of it.
template <class Query> void castTree(Query& q, b2Vec2 a, b2Vec2 b, float maxFraction) {
    if (!state().queryTree || !(maxFraction > 0)) return;
    TreeRay<Query> ray(q);
    state().queryTree->RayCast(&ray, rayFrom(a, b, maxFraction));
}

} // namespace

std::vector<Collider*> Physics::overlapCircle(Vec2 center, float radius, uint32_t layerMask) {
    if (!finite(center) || !std::isfinite(radius) || radius < 0) {
        Log::warn("physics: overlap circle at ({}, {}) with radius {} ignored", center.x, center.y, radius);
        return {};
    }
    sync();
    OverlapQuery q(center, radius, layerMask);
    b2AABB box;
    box.lowerBound = {center.x - radius, center.y - radius};
    box.upperBound = {center.x + radius, center.y + radius};
    queryBox(q, box);
    std::sort(q.hits.begin(), q.hits.end(), [](const OverlapHit& a, const OverlapHit& b) {
        return a.order != b.order ? a.order < b.order : a.id < b.id;
    });
    std::vector<Collider*> out;
    out.reserve(q.hits.size());
    for (const OverlapHit& h : q.hits) out.push_back(h.collider);
    return out;
}

std::vector<Collider*> Physics::overlapCircleAmong(Vec2 center, float radius, uint32_t layerMask,
                                                   const std::vector<Collider*>& candidates) {
    if (!finite(center) || !std::isfinite(radius) || radius < 0) {
        Log::warn("physics: overlap circle at ({}, {}) with radius {} ignored", center.x, center.y, radius);
        return {};
    }
    OverlapQuery q(center, radius, layerMask);
    for (Collider* c : candidates)
        if (c) q.report(c);
    std::sort(q.hits.begin(), q.hits.end(), [](const OverlapHit& a, const OverlapHit& b) {
        return a.order != b.order ? a.order < b.order : a.id < b.id;
    });
    std::vector<Collider*> out;
    out.reserve(q.hits.size());
    for (const OverlapHit& h : q.hits)
        if (out.empty() || out.back() != h.collider) out.push_back(h.collider); // a candidate given twice
    return out;
}

std::vector<Physics::ColliderBounds> Physics::bounds(uint32_t layerMask) {
    sync();
    std::vector<ColliderBounds> out;
    for (auto& rec : state().recs) {
        for (Collider* c : rec->colliders) {
            ShapeAt at = c ? shapeOf(*c) : ShapeAt{};
            if (!at || !accepts(c, layerMask)) continue;
            b2AABB box;
            at.shape->ComputeAABB(&box, *at.xf, 0);
            out.push_back({c, fromB2(box.lowerBound), fromB2(box.upperBound)});
        }
    }
    return out;
}

std::vector<RayHit> Physics::segmentCastAll(Vec2 a, Vec2 b, uint32_t layerMask) {
    if (!finite(a) || !finite(b)) {
        Log::warn("physics: segment cast from ({}, {}) to ({}, {}) ignored", a.x, a.y, b.x, b.y);
        return {};
    }
    sync();
    Vec2 d = b - a;
    float length = d.length();
    std::vector<CastHit> hits;
    if (length > b2_epsilon) {
        SegmentQuery q(layerMask, hits);
        castWorld(q, layerMask, toB2(a), toB2(b));
        castTree(q, toB2(a), toB2(b), 1);
    }
    StartQuery start(a, length > b2_epsilon ? -d / length : Vec2{}, layerMask, hits);
    b2AABB box;
    box.lowerBound = {a.x - b2_epsilon, a.y - b2_epsilon};
    box.upperBound = {a.x + b2_epsilon, a.y + b2_epsilon};
    queryBox(start, box);
    std::sort(hits.begin(), hits.end(), [](const CastHit& x, const CastHit& y) {
        return x.hit.fraction != y.hit.fraction ? x.hit.fraction < y.hit.fraction : x.id < y.id;
    });
    std::vector<RayHit> out;
    out.reserve(hits.size());
    for (CastHit& h : hits) {
        h.hit.distance = h.hit.fraction * length;
        out.push_back(h.hit);
    }
    return out;
}

std::optional<RayHit> Physics::segmentCastFirst(Vec2 a, Vec2 b, uint32_t layerMask,
                                                const std::function<bool(const RayHit&)>& accept) {
    if (!finite(a) || !finite(b)) {
        Log::warn("physics: segment cast from ({}, {}) to ({}, {}) ignored", a.x, a.y, b.x, b.y);
        return std::nullopt;
    }
    sync();
    Vec2 d = b - a;
    float length = d.length();
    FirstQuery first(layerMask, length, accept);
    if (length > b2_epsilon) {
        castWorld(first, layerMask, toB2(a), toB2(b));
        // Nothing in the tree beyond the world's nearest hit can be nearer (and a hit at the
        // very start ends the search, as it ends Box2D's).
        castTree(first, toB2(a), toB2(b), first.best ? first.best->hit.fraction : 1.f);
    }
    // Colliders holding the start come at fraction 0, after any ray hit there of the same collider.
    std::vector<CastHit> starts;
    if (first.best) starts.push_back(*first.best);
    StartQuery start(a, length > b2_epsilon ? -d / length : Vec2{}, layerMask, starts);
    b2AABB box;
    box.lowerBound = {a.x - b2_epsilon, a.y - b2_epsilon};
    box.upperBound = {a.x + b2_epsilon, a.y + b2_epsilon};
    queryBox(start, box);
    std::optional<CastHit> best = first.best;
    for (std::size_t i = first.best ? 1 : 0; i < starts.size(); ++i) {
        if (accept && !accept(starts[i].hit)) continue;
        if (!best || best->hit.fraction > 0 || starts[i].id < best->id) best = starts[i];
    }
    if (!best) return std::nullopt;
    best->hit.distance = best->hit.fraction * length;
    return best->hit;
}

std::vector<RayHit> Physics::rayCastAll(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    Vec2 dir = direction.normalized();
    if (!finite(origin) || !finite(direction) || (dir.x == 0 && dir.y == 0) || std::isnan(distance) ||
        distance < 0) {
        Log::warn("physics: ray cast from ({}, {}) along ({}, {}) for {} ignored", origin.x, origin.y,
                  direction.x, direction.y, distance);
        return {};
    }
    return segmentCastAll(origin, origin + dir * std::min(distance, kMaxRayLength), layerMask);
}

std::vector<Physics::DebugShape> Physics::debugShapes() {
    std::vector<DebugShape> out;
    for (auto& up : state().recs) {
        const BodyRec& r = *up;
        if (r.dead || r.object->pendingDestroy() || !r.object->activeInHierarchy()) continue;
        Pose p = poseOf(r.object->transform());
        if (!p.finite()) continue;
        b2Transform xf(p.position, b2Rot(p.angle));
        for (const Collider* c : r.colliders) {
            LocalShape ls = localShape(*c, p.scale);
            DebugShape d{};
            d.circle = ls.circle;
            d.center = fromB2(b2Mul(xf, ls.center));
            d.trigger = c->isTrigger();
            d.enabled = c->enabled();
            if (ls.circle) {
                d.radius = ls.radius;
            } else {
                const b2Vec2 k[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                for (int i = 0; i < 4; ++i)
                    d.corners[i] =
                        fromB2(b2Mul(xf, ls.center + b2Vec2(k[i].x * ls.half.x, k[i].y * ls.half.y)));
            }
            out.push_back(d);
        }
    }
    return out;
}

} // namespace engine
