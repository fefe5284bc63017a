#pragma once
// Inside the physics module: the Box2D world, one body record per object that carries
// physics components, and the bookkeeping that keeps Box2D in step with the scene.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/physics.h"

namespace engine::physics {

// Physics records come and go with the objects (a field of balls at once): their memory comes
// from the engine's pool of small blocks.
struct Pooled {
    static void* operator new(std::size_t size) { return poolAllocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { poolFree(p, size); }
};

// What decides a body's kind: static unless a live RigidBody says otherwise.
enum class Kind { Static, Dynamic, Kinematic };

struct RigidState {
    BodyType type = BodyType::Dynamic;
    float gravityScale = 1;
    Vec2 velocity{};
    float angularVelocity = 0; // radians per second
    bool fixedRotation = false;
    float mass = 1;
    bool bullet = true;
    Vec2 pendingForce{};
    Vec2 pendingImpulse{};
};

// The world pose of a transform as Box2D sees it.
struct Pose {
    b2Vec2 position{0, 0};
    float angle = 0; // radians
    Vec2 scale{1, 1};
    bool finite() const {
        return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(angle) &&
               std::isfinite(scale.x) && std::isfinite(scale.y);
    }
};
Pose poseOf(const Transform& t);

// A collider kept out of Box2D's world: its shape in its body's frame and its leaf in the
// query tree (see BodyRec::queryOnly).
struct QueryShape : Pooled {
    b2CircleShape circle;
    b2PolygonShape box;
    bool isCircle = true;
    int32 proxy = b2_nullNode;
    const b2Shape* shape() const {
        return isCircle ? static_cast<const b2Shape*>(&circle) : static_cast<const b2Shape*>(&box);
    }
};

// One per object that has woken colliders or a rigid body.
struct BodyRec : Pooled {
    GameObject* object = nullptr;
    uint64_t order = 0; // when the object joined the physics world; sorts query results
    std::vector<Collider*> colliders;
    RigidBody* rigid = nullptr;
    b2Body* body = nullptr;
    Kind kind = Kind::Static;
    Pose pose;             // the transform's pose the body was last made to agree with
    b2Vec2 bodyPosition{}; // where the body was left after the last placement or write-back
    float bodyAngle = 0;
    int layer = 0;          // the layer the contact filter sees
    uint64_t scanRound = 0; // the last change scan that found it
    bool deferred = false;  // static, and not yet moved to pose
    bool queued = false;
    bool dead = false;
    bool badPose = false;
    // Static colliders on a layer that meets no layer touch nothing: they stand in the query
    // tree instead of Box2D's world, whose contact search would go over every move they make.
    // `xf` is where they stand.
    bool queryOnly = false;
    b2Transform xf;
};

struct ContactRecord {
    Ref<Collider> a, b;
    Vec2 point, normal; // normal from a towards b
    bool trigger;
};

class Listener : public b2ContactListener {
  public:
    void BeginContact(b2Contact* contact) override;
};

// Layers (0-31) are wider than Box2D's 16 filter bits, so contacts are filtered here.
class LayerFilter : public b2ContactFilter {
  public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

// The records under a big subtree that moves again and again (a scrolling field), found once
// and kept while no object gains or loses a child and no record is made or dropped.
struct SubtreeRecords {
    Ref<GameObject> root;
    uint64_t hierarchyEpoch = 0, recordSetEpoch = 0;
    std::vector<BodyRec*> recs; // in the order they joined; empty until its second move
};

struct State {
    std::unique_ptr<b2World> world;
    Listener listener;
    LayerFilter filter;
    Vec2 gravity{0, -9.81f};
    std::array<uint32_t, 32> matrix;
    bool filtersDirty = false;
    std::vector<std::unique_ptr<BodyRec>> recs; // in the order objects joined; dead ones compacted
    std::vector<BodyRec*> queue;                // records to reconcile at the next sync
    std::vector<BodyRec*> rigids;               // the records with a RigidBody, in the order they joined
    std::vector<BodyRec*> deferred;             // static bodies whose placing waits (see syncWorld)
    bool deferredSorted = true;                 // `deferred` is in the order the records joined
    b2AABB deferredBox;                         // around every body of `deferred`, where it is and will be
    bool deferredBoxDirty = true;
    bool deferredNow = false;            // some move was left waiting in this sync
    std::vector<BodyRec*> deferredQuery; // the same for the query tree: until the next query
    bool anyDead = false;
    uint64_t scanRound = 0;
    uint64_t nextOrder = 0;
    uint64_t nextColliderId = 0;
    std::unique_ptr<b2DynamicTree> queryTree; // the query-only colliders (made on first use)
    std::vector<SubtreeRecords> subtrees;
    // The colliders with a fixture in the world, by the layer their body is filtered on: a cast
    // on a mask with only a few of them tests those few instead of walking the world's tree.
    std::array<std::vector<Collider*>, 32> byLayer;
    uint64_t recordSetEpoch = 1;         // grows whenever a record is made or dropped
    std::vector<ContactRecord> contacts; // gathered during a step
    // Box2D was given something since the last step that its next step must look at: a fixture
    // made, a body placed or refiltered (each queues work in its broad phase). While this is
    // clear and no body but a static one is awake, a step would change nothing and is skipped.
    bool worldTouched = true;
    bool debugDraw = false;
    State() { matrix.fill(0xffffffffu); }
};

State& state();
b2World& world(); // made on first use
b2DynamicTree& queryTree();

// Records.
BodyRec& recordFor(GameObject& obj);
void setRigid(BodyRec& rec, RigidBody* rigid);
void enqueue(BodyRec* rec);
void dropRecordIfEmpty(BodyRec* rec);
// Box2D state for one record (its body and fixtures, or its query-tree leaves).
void destroyBody(BodyRec& rec);
void destroyFixture(Collider& c);
// The shape and frame a query tests a collider with: its fixture's, or its query-tree entry's.
struct ShapeAt {
    const b2Shape* shape = nullptr;
    const b2Transform* xf = nullptr;
    explicit operator bool() const { return shape != nullptr; }
};
ShapeAt shapeOf(const Collider& c);
// Keeps State::byLayer up to date with a collider's fixture and its body's layer.
void listFixture(Collider& c, int layer);
void unlistFixture(Collider& c);
void applyMass(BodyRec& rec);
// Brings Box2D up to the scene before a step of `stepSeconds` (a moved static body may wait
// while no dynamic body can reach it in the step) or, with 0, before a query (everything placed).
void syncWorld(float stepSeconds);
// Drops the world with every body in it (the records stay, to be rebuilt on demand).
void dropWorld();

// Shared by the records (world.cpp) and the moves (moves.cpp).
bool rigidLive(const BodyRec& r);
void refilter(BodyRec& r);
bool wantsQueryTree(const BodyRec& r); // no live rigid body, and a layer that meets no layer
b2AABB boxOf(const QueryShape& q, const b2Transform& xf);
void moveQueryShapes(BodyRec& r);
// Moves an existing body to the transform's pose and layer. A static body may be left where
// it is for now (`defer`): it is placed before anything could see it (placeWaiting).
void place(BodyRec& r, const Pose& p, bool defer);
// Brings a placed record to where its pose says, now; a body that is there already is set
// again only when `evenIfThere`.
void placeNow(BodyRec& r, bool evenIfThere);
// The transforms that changed since the last look: every record in their subtrees placed, or
// left waiting (`deferStatic`).
void takeMoves(State& s, bool deferStatic);
// The records left waiting: before a step of `stepSeconds`, those a dynamic body may reach in
// it, or all of them once nothing moves any more; with 0 (before a query), all of them.
void placeWaiting(State& s, float stepSeconds);

// Geometry of a collider in its body's frame, for the given lossy scale.
struct LocalShape {
    bool circle;
    b2Vec2 center;
    float radius; // circle
    b2Vec2 half;  // box half extents
};
LocalShape localShape(const Collider& c, Vec2 scale);

// A live collider: switched on, on an active object that is not being destroyed.
bool isLive(const Collider& c);
inline Collider* colliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}
inline BodyRec* recordOf(b2Body* b) {
    return reinterpret_cast<BodyRec*>(b->GetUserData().pointer);
}

inline b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 fromB2(b2Vec2 v) {
    return {v.x, v.y};
}
inline bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

} // namespace engine::physics

// Nested implementation structs of the public components.
namespace engine {

struct RigidBody::Impl : physics::Pooled {
    physics::RigidState s;
    physics::BodyRec* rec = nullptr;
    // The Box2D body while this component drives it.
    b2Body* body() const {
        return rec && rec->rigid && rec->rigid->impl() == this && rec->kind != physics::Kind::Static
                   ? rec->body
                   : nullptr;
    }
};

struct Collider::Impl : physics::Pooled {
    b2Fixture* fixture = nullptr;
    int listedLayer = -1; // where in State::byLayer it stands while it has a fixture
    std::size_t listedAt = 0;
    std::unique_ptr<physics::QueryShape> query; // in the query tree instead of a fixture
    physics::BodyRec* rec = nullptr;
    bool dirty = true; // the fixture must be made anew
};

} // namespace engine
