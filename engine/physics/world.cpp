/*
 * Keeps a Box2D world matching the scene's rigid bodies and colliders, steps it, and hands poses
 * and contacts back to the game. Components change a per-object record and queue it; syncWorld
 * drains the queue through reconcile, which puts the record's shapes either in the Box2D world or,
 * when they can touch nothing, in a separate query tree. Physics::step syncs first, then solves,
 * writes poses to transforms and finally delivers the contacts the listener gathered while
 * solving. All of this shares the one State from state(). dropWorld discards both structures but
 * keeps the records queued, so the next sync builds them again.
 */
#include "engine/physics/world.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine::physics {
namespace {

// Solver passes per step: more of them cost time, fewer leave stacks softer and overlaps larger.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Box2D drops the rebound of contacts slower than this; bouncy colliders keep even slow
// glancing hits off a wall.
constexpr float kBounceThreshold = 0.01f;
// Smallest radius or half extent handed to Box2D, so a collider scaled or sized to zero still
// gives a shape with some area.
constexpr float kMinExtent = 0.001f;

// A RigidBody that is switched off counts as absent, which turns the object back into a static
// collider.
Kind wantedKind(const BodyRec& r) {
    if (!rigidLive(r)) return Kind::Static;
    return r.rigid->type() == BodyType::Dynamic ? Kind::Dynamic : Kind::Kinematic;
}

// The Box2D shape of a collider's geometry, made in whichever of the two holders it takes.
const b2Shape* makeShape(const LocalShape& ls, b2CircleShape& circle, b2PolygonShape& box) {
    // The result points into one of the caller's two holders, so they have to outlive its use.
    if (ls.circle) {
        circle.m_p = ls.center;
        circle.m_radius = ls.radius;
        return &circle;
    }
    box.SetAsBox(ls.half.x, ls.half.y, ls.center, 0);
    return &box;
}

// The shapes can live on the stack because CreateFixture clones the one it is given. r.body must
// exist, and r.pose.scale must be current, since the scale is baked into the shape.
void createFixture(BodyRec& r, Collider& c) {
    b2CircleShape circle;
    b2PolygonShape box;
    b2FixtureDef def;
    def.shape = makeShape(localShape(c, r.pose.scale), circle, box);
    // With equal density, area alone decides how mass is spread; applyMass then scales the total
    // to the RigidBody's mass.
    def.density = 1;
    def.friction = c.friction();
    def.restitution = c.bounciness();
    // Box2D uses the lower threshold of the two fixtures in a contact, so one bouncy collider is
    // enough to keep a slow rebound.
    if (c.bounciness() > 0) def.restitutionThreshold = kBounceThreshold;
    def.isSensor = c.isTrigger();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.impl()->fixture = r.body->CreateFixture(&def);
    c.impl()->dirty = false;
    state().worldTouched = true;
    // castWorld walks these per-layer lists when few colliders are on the cast's layers, so a
    // fixture left unlisted would be missed by such casts.
    listFixture(c, r.layer);
}

// The leaf's box is computed from r.xf, so moveQueryShapes has to run first. The collider must
// have no leaf at this point, or the old one would stay in the tree with nothing pointing at it.
void createQueryShape(BodyRec& r, Collider& c) {
    LocalShape ls = localShape(c, r.pose.scale);
    Collider::Impl* ci = c.impl();
    if (!ci->query) ci->query = std::make_unique<QueryShape>();
    QueryShape& q = *ci->query;
    q.isCircle = ls.circle;
    makeShape(ls, q.circle, q.box);
    q.proxy = queryTree().CreateProxy(boxOf(q, r.xf), &c);
    ci->dirty = false;
}

// Takes the leaf out but keeps the QueryShape for reuse. A proxy of b2_nullNode means "not in the
// tree", so a second call does nothing.
void destroyQueryShape(Collider& c) {
    QueryShape* q = c.impl()->query.get();
    if (!q || q->proxy == b2_nullNode) return;
    queryTree().DestroyProxy(q->proxy);
    q->proxy = b2_nullNode;
}

// Brings a record whose colliders meet nothing to what they ask for, in the query tree.
void reconcileQuery(BodyRec& r, const Pose& p) {
    // The record has either a body or tree leaves, not both, so a collider is not reported twice
    // by a query that asks both structures.
    if (r.body) destroyBody(r);
    // Worked out before r.pose is overwritten below. Shapes hold their scale, so a new scale, or a
    // record just entering the tree, means making all of them again.
    bool rescale = !r.queryOnly || !(p.scale == r.pose.scale);
    r.queryOnly = true;
    r.kind = Kind::Static;
    r.layer = r.object->layer();
    r.pose = p;
    // Moves the leaves that stay and also sets r.xf, which createQueryShape reads in the loop
    // below.
    moveQueryShapes(r);
    for (Collider* c : r.colliders) {
        Collider::Impl* ci = c->impl();
        if (!c->isActiveAndEnabled()) {
            destroyQueryShape(*c);
            continue;
        }
        // A leaf whose geometry is unchanged has already been moved and can stay.
        if (!rescale && !ci->dirty && ci->query && ci->query->proxy != b2_nullNode) continue;
        destroyQueryShape(*c);
        createQueryShape(r, *c);
    }
}

// Builds the body from r.pose and the RigidBody's stored state. Velocity comes from RigidState,
// where destroyBody saved it, so a body made anew carries on at its old speed.
void createBody(BodyRec& r, Kind kind) {
    b2BodyDef def;
    def.type = kind == Kind::Dynamic     ? b2_dynamicBody
               : kind == Kind::Kinematic ? b2_kinematicBody
                                         : b2_staticBody;
    def.position = r.pose.position;
    def.angle = r.pose.angle;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
    RigidState* rs = kind != Kind::Static ? &r.rigid->impl()->s : nullptr;
    if (rs) {
        def.linearVelocity = toB2(rs->velocity);
        def.angularVelocity = rs->angularVelocity;
        def.gravityScale = rs->gravityScale;
        def.fixedRotation = rs->fixedRotation;
        def.bullet = kind == Kind::Dynamic && rs->bullet;
    }
    r.body = world().CreateBody(&def);
    r.kind = kind;
    // bodyPosition and bodyAngle hold the pose Box2D last had. placeNow and writeBack compare
    // against them to skip bodies that have not moved.
    r.bodyPosition = r.pose.position;
    r.bodyAngle = r.pose.angle;
    // A new body has no fixtures; the dirty flags make reconcile create them.
    for (Collider* c : r.colliders) c->impl()->dirty = true;
}

// Brings one record to what its components ask for.
void reconcile(BodyRec& r) {
    GameObject& o = *r.object;
    bool objectLive = o.activeInHierarchy() && !o.pendingDestroy();
    bool anyCollider = false;
    if (objectLive)
        for (Collider* c : r.colliders) anyCollider = anyCollider || c->isActiveAndEnabled();
    // A live RigidBody without colliders still gets a body, so it can fall and carry velocity. A
    // collider that is switched off does not keep a body alive.
    if (!objectLive || (!anyCollider && !rigidLive(r))) {
        destroyBody(r);
        return;
    }
    Pose p = poseOf(o.transform());
    if (!p.finite()) {
        // badPose limits the error to one report until the pose is finite again; meanwhile the
        // object has no body and no leaves.
        if (!r.badPose)
            Log::error("physics: \"{}\" has a position, rotation or scale that is not a number", o.path());
        r.badPose = true;
        destroyBody(r);
        return;
    }
    r.badPose = false;
    if (wantsQueryTree(r)) {
        reconcileQuery(r, p);
        return;
    }
    if (r.queryOnly) destroyBody(r); // out of the query tree, into the world
    Kind kind = wantedKind(r);
    // A change of kind makes a new body instead of converting the old one. Going from kinematic to
    // dynamic keeps the velocity, which destroyBody stores and createBody reads back.
    if (r.body && r.kind != kind) destroyBody(r);
    bool fixturesChanged = false;
    if (!r.body) {
        r.pose = p;
        r.layer = o.layer();
        createBody(r, kind);
        fixturesChanged = true;
    } else {
        // Has to come before place, which overwrites r.pose and with it the old scale.
        if (!(p.scale == r.pose.scale))
            for (Collider* c : r.colliders) c->impl()->dirty = true;
        place(r, p, false);
    }
    for (Collider* c : r.colliders) {
        Collider::Impl* ci = c->impl();
        if (!c->isActiveAndEnabled()) {
            if (ci->fixture) {
                destroyFixture(*c);
                fixturesChanged = true;
            }
            continue;
        }
        // Unchanged fixtures are kept on purpose: a fixture made again loses its contacts, and
        // Box2D would report them as beginning once more.
        if (ci->fixture && !ci->dirty) continue;
        destroyFixture(*c);
        createFixture(r, *c);
        fixturesChanged = true;
    }
    // Runs after the last fixture change, because Box2D recomputes the body's mass from density
    // when fixtures come and go.
    if (fixturesChanged) applyMass(r);
    // This follows applyMass because the speed gained is impulse divided by mass: an impulse of
    // (4, 0) on a mass of 2 adds (2, 0). Clearing it afterwards keeps it from being applied again
    // at the next reconcile.
    if (r.kind == Kind::Dynamic) {
        // An impulse given before the body existed.
        RigidState& rs = r.rigid->impl()->s;
        if (rs.pendingImpulse.x != 0 || rs.pendingImpulse.y != 0)
            r.body->ApplyLinearImpulseToCenter(toB2(rs.pendingImpulse), true);
        rs.pendingImpulse = {};
    }
}

// Records are freed here and not when they die, since the queue and deferred lists hold plain
// pointers to them. Those lists are pruned first; recs owns the records, and erasing there first
// would leave the other predicates reading freed memory. The rigids list needs no pass: a record
// dies only without a RigidBody, and setRigid unlists it when that is cleared.
void compact(State& s) {
    if (!s.anyDead) return;
    s.anyDead = false;
    for (auto* list : {&s.deferred, &s.deferredQuery})
        list->erase(std::remove_if(list->begin(), list->end(), [](BodyRec* r) { return r->dead; }),
                    list->end());
    s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(), [](BodyRec* r) { return r->dead; }),
                  s.queue.end());
    s.recs.erase(std::remove_if(s.recs.begin(), s.recs.end(), [](auto& r) { return r->dead; }), s.recs.end());
}

// Every dynamic and kinematic body hands its pose to its transform. The transforms it sets
// go on the change list like any other, and the next sync finds them already in place (their
// children's colliders still need placing).
void writeBack(State& s) {
    for (BodyRec* rp : s.rigids) {
        BodyRec& r = *rp;
        if (r.dead || !r.body || r.kind == Kind::Static) continue;
        b2Vec2 pos = r.body->GetPosition();
        float angle = r.body->GetAngle();
        // An exact comparison is enough, as an unmoved body returns the very values stored here.
        // Skipping it keeps its transform off the change list.
        if (pos.x == r.bodyPosition.x && pos.y == r.bodyPosition.y && angle == r.bodyAngle) continue;
        Transform& t = r.object->transform();
        // The simulation is flat, so the transform keeps its own z.
        t.setPosition({pos.x, pos.y, t.position().z});
        // An unchanged angle is not written, which spares the rotation a rounding trip through
        // degrees.
        if (angle != r.bodyAngle) t.setRotation(angle * kRad2Deg);
        r.bodyPosition = pos;
        r.bodyAngle = angle;
        // Read back from the transform, whose value may differ from Box2D's by rounding. place
        // compares against r.pose, so storing the body's own pose could look like a move and shift
        // the body again.
        r.pose = poseOf(t);
    }
}

// Calls onContact on the behaviours of one side. The references are resolved again before each
// call, since a callback may destroy or disable either collider.
void deliverSide(const Ref<Collider>& ownRef, const Ref<Collider>& otherRef, Vec2 point, Vec2 normal,
                 bool trigger) {
    Collider* own = ownRef.get();
    Collider* other = otherRef.get();
    if (!own || !other || !isLive(*own) || !isLive(*other)) return;
    std::vector<Ref<Behaviour>> receivers;
    // The receivers are gathered before the first call because a callback can add or remove
    // components on this object.
    for (Behaviour* b : own->gameObject().getComponents<Behaviour>()) receivers.emplace_back(b);
    Contact contact;
    contact.other = &other->gameObject();
    contact.otherCollider = other;
    contact.ownCollider = own;
    contact.point = point;
    contact.normal = normal;
    contact.trigger = trigger;
    for (auto& ref : receivers) {
        Behaviour* b = ref.get();
        // An earlier receiver may have ended the contact (destroyed or switched off either side).
        own = ownRef.get();
        other = otherRef.get();
        if (!own || !other || !isLive(*own) || !isLive(*other)) return;
        // Only this receiver is skipped; the contact itself still stands for the rest.
        if (!b || !b->isActiveAndEnabled()) continue;
        b->onContact(contact);
    }
}

void deliverContacts(State& s) {
    // The list is moved out so that a callback which leads to s.contacts being cleared or filled
    // cannot disturb the loop.
    std::vector<ContactRecord> list = std::move(s.contacts);
    s.contacts.clear();
    for (const ContactRecord& c : list) {
        deliverSide(c.a, c.b, c.point, c.normal, c.trigger);
        // The stored normal points from a to b. Negating it for the second call gives both sides a
        // normal pointing from their own collider towards the other.
        deliverSide(c.b, c.a, c.point, -c.normal, c.trigger);
    }
}

// A point and normal for a trigger contact, which Box2D gives no manifold for: the middle of
// the overlap along the line between the closest points of the shapes' cores.
void sensorPoint(b2Fixture* fa, b2Fixture* fb, Vec2& point, Vec2& normal) {
    b2DistanceInput in;
    in.proxyA.Set(fa->GetShape(), 0);
    in.proxyB.Set(fb->GetShape(), 0);
    in.transformA = fa->GetBody()->GetTransform();
    in.transformB = fb->GetBody()->GetTransform();
    // Without radii a circle counts as its centre, so two overlapping circles still have a
    // distance and a direction between them.
    in.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    b2Vec2 n = out.pointB - out.pointA;
    // Two circles of radius 1 at x = 0 and x = 1.5 give n = (1, 0), edge points pa = 1 and pb =
    // 0.5, and a contact point at x = 0.75.
    if (out.distance > b2_epsilon) {
        n *= 1.0f / out.distance;
        float ra = fa->GetShape()->m_radius, rb = fb->GetShape()->m_radius;
        b2Vec2 pa = out.pointA + ra * n, pb = out.pointB - rb * n;
        point = fromB2(0.5f * (pa + pb));
    } else {
        // The cores themselves overlap, so the closest points give no direction; the line between
        // the centres of the bounding boxes stands in. If those centres coincide, the normal stays
        // zero.
        point = fromB2(0.5f * (out.pointA + out.pointB));
        n = fb->GetAABB(0).GetCenter() - fa->GetAABB(0).GetCenter();
        n.Normalize();
    }
    normal = fromB2(n);
}

} // namespace

bool rigidLive(const BodyRec& r) {
    return r.rigid && r.rigid->isActiveAndEnabled();
}

// Makes Box2D ask LayerFilter again about current contacts and look for new pairs, then moves the
// colliders to the list of their layer. r.layer must already hold the new layer. A query-only
// record has no body and needs none of this.
void refilter(BodyRec& r) {
    if (!r.body) return;
    state().worldTouched = true;
    for (b2Fixture* f = r.body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    for (Collider* c : r.colliders)
        if (c->impl()->fixture) listFixture(*c, r.layer);
}

// The collider remembers its layer and index, which lets unlistFixture remove it without a search.
void listFixture(Collider& c, int layer) {
    Collider::Impl* ci = c.impl();
    if (ci->listedLayer == layer) return;
    unlistFixture(c);
    auto& list = state().byLayer[static_cast<std::size_t>(layer)];
    ci->listedLayer = layer;
    ci->listedAt = list.size();
    list.push_back(&c);
}

// Fills the gap with the last entry: removing A from [A, B, C] leaves [C, B], with C's index now
// 0. The lists therefore have no fixed order, and casts settle ties by collider id instead. A
// listedLayer of -1 means not listed.
void unlistFixture(Collider& c) {
    Collider::Impl* ci = c.impl();
    if (ci->listedLayer < 0) return;
    auto& list = state().byLayer[static_cast<std::size_t>(ci->listedLayer)];
    Collider* last = list.back();
    list[ci->listedAt] = last;
    last->impl()->listedAt = ci->listedAt;
    list.pop_back();
    ci->listedLayer = -1;
}

// A matrix row of 0 means the layer collides with no layer at all. Without a live RigidBody such
// an object matters only to queries, so it stays out of the solver's world. This reads the
// object's present layer, which r.layer may still lag behind.
bool wantsQueryTree(const BodyRec& r) {
    return !rigidLive(r) && state().matrix[static_cast<std::size_t>(r.object->layer())] == 0;
}

b2AABB boxOf(const QueryShape& q, const b2Transform& xf) {
    b2AABB box;
    q.shape()->ComputeAABB(&box, xf, 0);
    return box;
}

// Moves a query-only record's leaves to where its pose says.
void moveQueryShapes(BodyRec& r) {
    // Taken before bodyPosition is overwritten. The tree stretches a leaf's box along this
    // displacement, so a leaf that keeps moving the same way needs fewer reinsertions.
    b2Vec2 displacement = r.pose.position - r.bodyPosition;
    r.xf.Set(r.pose.position, r.pose.angle);
    r.bodyPosition = r.pose.position;
    r.bodyAngle = r.pose.angle;
    for (Collider* c : r.colliders)
        if (QueryShape* q = c->impl()->query.get(); q && q->proxy != b2_nullNode)
            queryTree().MoveProxy(q->proxy, boxOf(*q, r.xf), displacement);
}

// Brings the body or leaves to r.pose, which the caller has already set. With evenIfThere false, a
// record that moved away and came back while waiting costs nothing.
void placeNow(BodyRec& r, bool evenIfThere) {
    const Pose& p = r.pose;
    if (!evenIfThere && p.position.x == r.bodyPosition.x && p.position.y == r.bodyPosition.y &&
        p.angle == r.bodyAngle)
        return;
    if (r.queryOnly) {
        moveQueryShapes(r);
        return;
    }
    r.body->SetTransform(p.position, p.angle);
    state().worldTouched = true;
    r.bodyPosition = p.position;
    r.bodyAngle = p.angle;
}

// Stores the new pose, then moves the record at once or puts it on a waiting list. Only static
// records may wait, since a body under simulation must be right before it is solved.
void place(BodyRec& r, const Pose& p, bool defer) {
    bool moved =
        p.position.x != r.pose.position.x || p.position.y != r.pose.position.y || p.angle != r.pose.angle;
    // Set even when the move is deferred, so several moves while waiting collapse into the last
    // one.
    r.pose = p;
    if (moved) {
        if (defer && r.kind == Kind::Static) {
            // The flag keeps a record from being listed twice.
            if (!r.deferred) {
                r.deferred = true;
                State& s = state();
                // A collider in the query tree waits for the next query; a body in the world
                // is looked at again before every step.
                (r.queryOnly ? s.deferredQuery : s.deferred).push_back(&r);
                if (!r.queryOnly) s.deferredSorted = false;
            }
            state().deferredNow = true;
            if (!r.queryOnly) state().deferredBoxDirty = true;
        } else {
            placeNow(r, !r.queryOnly);
        }
    }
    // r.layer is updated before refilter because both the layer lists and LayerFilter go by the
    // record's layer, not the object's.
    if (r.layer != r.object->layer()) {
        r.layer = r.object->layer();
        refilter(r);
        if (wantsQueryTree(r) != r.queryOnly) enqueue(&r); // into the query tree or out of it
    }
}

State& state() {
    // Never destroyed: components of a scene that outlives it at exit still deregister.
    static State* s = new State;
    return *s;
}

// Made on first use and again after dropWorld. Gravity lives in State, so a new world starts with
// the current setting. The listener and filter are members of State too and outlive any world that
// points to them.
b2World& world() {
    State& s = state();
    if (!s.world) {
        s.world = std::make_unique<b2World>(toB2(s.gravity));
        s.world->SetContactListener(&s.listener);
        s.world->SetContactFilter(&s.filter);
        s.world->SetAllowSleeping(false);
        s.worldTouched = true;
    }
    return *s.world;
}

// Calling this creates the tree; code that only wants to look checks state().queryTree first.
b2DynamicTree& queryTree() {
    State& s = state();
    if (!s.queryTree) s.queryTree = std::make_unique<b2DynamicTree>();
    return *s.queryTree;
}

// Finds the shape in whichever structure holds it, or returns an empty ShapeAt when the collider
// is in neither. The pointers refer to the live fixture or record and last only until that
// changes.
ShapeAt shapeOf(const Collider& c) {
    const Collider::Impl* ci = c.impl();
    if (ci->fixture) return {ci->fixture->GetShape(), &ci->fixture->GetBody()->GetTransform()};
    if (ci->query && ci->query->proxy != b2_nullNode && ci->rec) return {ci->query->shape(), &ci->rec->xf};
    return {};
}

// What localToWorld, rotation and lossyScale give, worked out in the same order in one walk up
// the parents.
Pose poseOf(const Transform& t) {
    Affine m = Affine::trs(t.localPosition().xy(), t.localRotation(), t.localScale());
    float degrees = 0.f + t.localRotation();
    // Signs are kept: -1 under a parent of 2 gives -2, and localShape needs the sign to mirror the
    // offset.
    Vec2 scale{1.f * t.localScale().x, 1.f * t.localScale().y};
    for (const Transform* up = t.parent(); up; up = up->parent()) {
        m = Affine::trs(up->localPosition().xy(), up->localRotation(), up->localScale()) * m;
        degrees += up->localRotation();
        scale = {scale.x * up->localScale().x, scale.y * up->localScale().y};
    }
    Pose p;
    p.position = {m.tx, m.ty};
    p.angle = degrees * kDeg2Rad;
    p.scale = scale;
    return p;
}

// Box2D bodies have no scale, so it is applied to the geometry here. Offsets take the signed scale
// and extents its absolute value. At scale (-2, 3), an offset of (1, 0) becomes (-2, 0), a circle
// of radius 0.5 gets 1.5, and a box of size (1, 2) gets half extents (1, 3).
LocalShape localShape(const Collider& c, Vec2 scale) {
    LocalShape ls{};
    Vec2 a{std::fabs(scale.x), std::fabs(scale.y)};
    ls.center = {c.offset().x * scale.x, c.offset().y * scale.y};
    if (c.shape() == Collider::Shape::Circle) {
        ls.circle = true;
        ls.radius = std::max(static_cast<const CircleCollider&>(c).radius() * std::max(a.x, a.y), kMinExtent);
    } else {
        Vec2 size = static_cast<const BoxCollider&>(c).size();
        ls.half = {std::max(size.x * a.x * 0.5f, kMinExtent), std::max(size.y * a.y * 0.5f, kMinExtent)};
    }
    return ls;
}

// An object waiting to be destroyed already counts as gone for queries and contacts.
bool isLive(const Collider& c) {
    return c.isActiveAndEnabled() && !c.gameObject().pendingDestroy();
}

// Returns the object's one record, making it on first use. The order number only grows and is not
// reused, so an object whose record was dropped sorts after the older ones when it gets a new one.
BodyRec& recordFor(GameObject& obj) {
    State& s = state();
    if (auto* known = static_cast<BodyRec*>(obj.physicsRecord())) return *known;
    auto rec = std::make_unique<BodyRec>();
    rec->object = &obj;
    rec->order = ++s.nextOrder;
    rec->layer = obj.layer();
    BodyRec* raw = rec.get();
    ++s.recordSetEpoch;
    s.recs.push_back(std::move(rec));
    obj.setPhysicsRecord(raw);
    return *raw;
}

// The rigids list stays sorted by record order, so one binary search finds the entry to erase or
// the place to insert. Replacing one RigidBody by another leaves the list alone.
void setRigid(BodyRec& rec, RigidBody* rigid) {
    auto& list = state().rigids;
    auto pos = std::lower_bound(list.begin(), list.end(), rec.order,
                                [](const BodyRec* r, uint64_t order) { return r->order < order; });
    bool listed = pos != list.end() && *pos == &rec;
    if (rigid && !listed) list.insert(pos, &rec);
    if (!rigid && listed) list.erase(pos);
    rec.rigid = rigid;
}

// The queued flag keeps a record in the queue once, however many of its components change before
// the next sync. Null and dead records are ignored.
void enqueue(BodyRec* rec) {
    if (!rec || rec->dead || rec->queued) return;
    rec->queued = true;
    state().queue.push_back(rec);
}

// Detaches a record that has neither colliders nor a RigidBody. The object forgets it at once, so
// recordFor can make a fresh one, while the memory stays until compact runs.
void dropRecordIfEmpty(BodyRec* rec) {
    if (!rec || rec->dead || !rec->colliders.empty() || rec->rigid) return;
    State& s = state();
    destroyBody(*rec);
    ++s.recordSetEpoch;
    rec->object->setPhysicsRecord(nullptr);
    rec->object = nullptr;
    rec->dead = true;
    s.anyDead = true;
}

// Removes the collider from whichever structure holds it. It is unlisted before the fixture goes,
// so no cast finds it through its layer list.
void destroyFixture(Collider& c) {
    destroyQueryShape(c);
    Collider::Impl* ci = c.impl();
    if (!ci->fixture) return;
    unlistFixture(c);
    if (ci->rec && ci->rec->body) ci->rec->body->DestroyFixture(ci->fixture);
    ci->fixture = nullptr;
    state().worldTouched = true;
}

// Takes the record out of both structures and marks its colliders dirty, so a later reconcile
// makes their shapes again.
void destroyBody(BodyRec& r) {
    if (r.queryOnly) {
        for (Collider* c : r.colliders) {
            destroyQueryShape(*c);
            c->impl()->dirty = true;
        }
        r.queryOnly = false;
    }
    if (!r.body) return;
    // Saved so that createBody can restore the motion if the body is made again.
    if (r.kind != Kind::Static && r.rigid) {
        RigidState& rs = r.rigid->impl()->s;
        rs.velocity = fromB2(r.body->GetLinearVelocity());
        rs.angularVelocity = r.body->GetAngularVelocity();
    }
    // DestroyBody frees the fixtures along with the body, so the colliders have to let go of their
    // pointers.
    for (Collider* c : r.colliders) {
        unlistFixture(*c);
        c->impl()->fixture = nullptr;
        c->impl()->dirty = true;
    }
    if (state().world) state().world->DestroyBody(r.body);
    state().worldTouched = true;
    r.body = nullptr;
}

// Gives the body the set mass while its shapes decide the centre and the spread. A 2 by 1 box
// weighs 2 at density 1; with the mass set to 6, its inertia is multiplied by 3. Without fixtures
// the body becomes a point mass that torque does not turn.
void applyMass(BodyRec& r) {
    if (!r.body || r.kind != Kind::Dynamic || !r.rigid) return;
    float mass = r.rigid->impl()->s.mass;
    r.body->ResetMassData();
    b2MassData md;
    r.body->GetMassData(&md);
    if (md.mass > 0 && r.body->GetFixtureList()) {
        md.I *= mass / md.mass;
    } else {
        md.center.SetZero();
        md.I = 0;
    }
    md.mass = mass;
    r.body->SetMassData(&md);
}

// Throws away the world and the query tree but keeps the records, saving velocities first. Each
// pointer or index into the old structures is cleared before they are freed, and the records are
// queued so that the next sync rebuilds them.
void dropWorld() {
    State& s = state();
    if (!s.world && !s.queryTree) { // dropped already, and nothing made since
        s.contacts.clear();
        s.subtrees.clear();
        return;
    }
    for (auto& up : s.recs) {
        BodyRec& r = *up;
        if (r.body && r.kind != Kind::Static && r.rigid) {
            RigidState& rs = r.rigid->impl()->s;
            rs.velocity = fromB2(r.body->GetLinearVelocity());
            rs.angularVelocity = r.body->GetAngularVelocity();
        }
        r.body = nullptr;
        r.queryOnly = false;
        for (Collider* c : r.colliders) {
            c->impl()->fixture = nullptr;
            // Reset directly instead of through unlistFixture, because the layer lists are emptied
            // whole at the end.
            c->impl()->listedLayer = -1;
            if (c->impl()->query) c->impl()->query->proxy = b2_nullNode;
            c->impl()->dirty = true;
        }
        enqueue(&r);
    }
    s.contacts.clear();
    s.world.reset();
    s.queryTree.reset();
    s.subtrees.clear();
    for (auto& list : s.byLayer) list.clear();
}

// Box2D calls this in the middle of a step, when its world is locked and bodies cannot be made or
// destroyed. The contact is therefore only recorded, and deliverContacts tells the game
// afterwards.
void Listener::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider* a = colliderOf(fa);
    Collider* b = colliderOf(fb);
    if (!a || !b) return;
    State& s = state();
    // A fast body can touch, leave and touch again within one step: that is one contact.
    for (const ContactRecord& r : s.contacts)
        if ((r.a == a && r.b == b) || (r.a == b && r.b == a)) return;
    ContactRecord rec;
    rec.a = a;
    rec.b = b;
    rec.trigger = fa->IsSensor() || fb->IsSensor();
    b2WorldManifold wm;
    // Box2D fills wm only when the manifold has points, so it is read just in the branch that
    // checks for them.
    contact->GetWorldManifold(&wm);
    if (!rec.trigger && contact->GetManifold()->pointCount > 0) {
        rec.point = fromB2(wm.points[0]);
        rec.normal = fromB2(wm.normal);
    } else {
        sensorPoint(fa, fb, rec.point, rec.normal);
    }
    s.contacts.push_back(rec);
}

// Replaces Box2D's category and mask test. One row is enough because setLayerCollision keeps the
// matrix symmetric.
bool LayerFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    BodyRec* ra = recordOf(a->GetBody());
    BodyRec* rb = recordOf(b->GetBody());
    if (!ra || !rb) return true;
    return (state().matrix[ra->layer] >> rb->layer) & 1u;
}

} // namespace engine::physics

namespace engine {

using namespace physics;

namespace physics {
// Brings Box2D up to the scene; before a step of `stepSeconds`, moved static bodies that no
// dynamic body can reach in it may wait while they go on moving (a scrolling field): once they
// stand still, or something asks about them, they are placed.
void syncWorld(float stepSeconds) {
    const bool deferStatic = stepSeconds > 0;
    State& s = state();
    s.deferredNow = false;
    world();
    compact(s);
    // A changed matrix can alter contacts and also decide whether a record belongs in the world or
    // in the query tree, so all live records are looked at.
    if (s.filtersDirty) {
        s.filtersDirty = false;
        for (auto& r : s.recs)
            if (!r->dead) {
                refilter(*r);
                if (r->object && (r->body || r->queryOnly) && wantsQueryTree(*r) != r->queryOnly)
                    enqueue(r.get());
            }
    }
    takeMoves(s, deferStatic);
    // Reconciling touches no transform.
    for (std::size_t i = 0; i < s.queue.size(); ++i) {
        BodyRec* r = s.queue[i];
        // Cleared before reconciling, so a record queued again meanwhile is not lost; walking by
        // index copes with the queue growing.
        r->queued = false;
        if (!r->dead) reconcile(*r);
    }
    s.queue.clear();
    placeWaiting(s, stepSeconds);
}
} // namespace physics

void Physics::sync() {
    // A step length of 0 turns deferral off, so queries find moved static colliders at their new
    // place.
    syncWorld(0);
}

namespace {
// Whether a step could move a body. Sleeping is off, so a body that is not static is always
// awake; one that stands still with no gravity on it, no force given this step (that touches
// the world) and nothing pressing on it keeps its pose, its velocity and its contacts through a
// step bit for bit, as static bodies do.
bool anyBodyMoves(const State& s) {
    for (const BodyRec* r : s.rigids) {
        if (r->dead || !r->body || r->kind == Kind::Static) continue;
        const b2Body& b = *r->body;
        if (!b.IsAwake()) continue;
        const b2Vec2 v = b.GetLinearVelocity();
        if (v.x != 0 || v.y != 0 || b.GetAngularVelocity() != 0) return true;
        // Kinematic bodies ignore gravity, so only dynamic ones are tested for it.
        if (b.GetType() == b2_dynamicBody && b.GetGravityScale() != 0 &&
            (s.gravity.x != 0 || s.gravity.y != 0))
            return true;
        // A solid touch may push the body even from rest, while sensors push nothing.
        for (const b2ContactEdge* e = b.GetContactList(); e; e = e->next)
            if (e->contact->IsTouching() && !e->contact->GetFixtureA()->IsSensor() &&
                !e->contact->GetFixtureB()->IsSensor())
                return true;
    }
    return false;
}
} // namespace

void Physics::step(float dt) {
    // Written as !(dt > 0) so that NaN is refused as well as zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) {
        Log::warn("physics: step of {} s ignored", dt);
        return;
    }
    State& s = state();
    // Runs before the forces are applied, since a body asked for since the last step is created
    // here.
    syncWorld(dt);
    for (BodyRec* rp : s.rigids) {
        BodyRec& r = *rp;
        if (r.dead || !r.rigid) continue;
        RigidState& rs = r.rigid->impl()->s;
        if (r.body && r.kind == Kind::Dynamic && (rs.pendingForce.x != 0 || rs.pendingForce.y != 0)) {
            r.body->ApplyForceToCenter(toB2(rs.pendingForce), true);
            s.worldTouched = true;
        }
        // Cleared for bodies that could not take the force too, so it does not build up for a
        // later step.
        rs.pendingForce = {};
    }
    // Emptied before the step because the listener appends to it while Box2D solves.
    s.contacts.clear();
    if (!s.worldTouched && !anyBodyMoves(s)) return; // a field at rest: nothing to solve
    // Reset before solving, so changes made by contact callbacks count towards the next step.
    s.worldTouched = false;
    world().Step(dt, kVelocityIterations, kPositionIterations);
    // Poses are written first, so contact callbacks see the transforms where the step left them.
    writeBack(s);
    deliverContacts(s);
}

// The world is dropped on unload and again once a scene has loaded, so nothing built in between
// carries over; the queued records are built by the first sync.
void Physics::install() {
    Engine& e = Engine::get();
    e.setHook(Engine::Stage::PhysicsStep, "physics", [] { Physics::step(Time::fixedDeltaTime); });
    e.setHook(Engine::Stage::SceneUnload, "physics", [] { dropWorld(); });
    e.setHook(Engine::Stage::SceneLoaded, "physics", [] {
        dropWorld();
        world();
    });
}

void Physics::setGravity(Vec2 g) {
    if (!finite(g)) {
        Log::warn("physics: gravity ({}, {}) ignored", g.x, g.y);
        return;
    }
    State& s = state();
    // Stored even when no world exists yet; world() picks it up on creation.
    s.gravity = g;
    if (s.world) s.world->SetGravity(toB2(g));
}

Vec2 Physics::gravity() {
    return state().gravity;
}

void Physics::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::warn("physics: no layer pair ({}, {}); layers are 0 to 31", a, b);
        return;
    }
    State& s = state();
    // Both rows are changed to keep the matrix symmetric: for layers 3 and 5, bit 5 of row 3 and
    // bit 3 of row 5. The next sync applies the change to existing contacts.
    uint32_t ba = 1u << a, bb = 1u << b;
    if (collide) {
        s.matrix[a] |= bb;
        s.matrix[b] |= ba;
    } else {
        s.matrix[a] &= ~bb;
        s.matrix[b] &= ~ba;
    }
    s.filtersDirty = true;
}

bool Physics::layersCollide(int a, int b) {
    // A layer outside 0 to 31 collides with nothing, and the check also keeps the index and shift
    // in range.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (state().matrix[a] >> b) & 1u;
}

void Physics::resetLayerCollisions() {
    State& s = state();
    // All bits set means that each pair of layers collides.
    s.matrix.fill(0xffffffffu);
    s.filtersDirty = true;
}

void Physics::setDebugDraw(bool on) {
    state().debugDraw = on;
}
bool Physics::debugDraw() {
    return state().debugDraw;
}

} // namespace engine
