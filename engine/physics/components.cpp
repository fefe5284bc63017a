// The RigidBody and collider components: their settings, and how they join and leave the
// body record of their object.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/world.h"

namespace engine {

using namespace physics;

namespace {

// Refused input is logged and reported as false, so a setter that returns on false leaves the last
// good value in force, and a constructor keeps its default.
bool validVec(Vec2 v, const char* what) {
    if (finite(v)) return true;
    Log::warn("physics: {} ({}, {}) ignored", what, v.x, v.y);
    return false;
}

// Zero passes, so a radius or box side of 0 is accepted; NaN and infinity fail the isfinite test.
bool validNonNegative(float v, const char* what) {
    if (std::isfinite(v) && v >= 0) return true;
    Log::warn("physics: {} {} ignored; it must be a number of 0 or more", what, v);
    return false;
}

} // namespace

// ---- RigidBody ----

RigidBody::RigidBody() : impl_(std::make_unique<Impl>()) {}

RigidBody::~RigidBody() {
    // Normally onDestroy has already let go; this covers a component never woken or a
    // scene torn down in an unusual order.
    if (impl_->rec) onDestroy();
}

// Safe to call again once joined. A second RigidBody on the same object returns with rec still
// null, so its setters only store settings and reach no body.
void RigidBody::awake() {
    BodyRec& r = recordFor(gameObject());
    if (impl_->rec == &r) return;
    if (r.rigid && r.rigid != this) {
        Log::warn("physics: \"{}\" has a second RigidBody; only the first one moves it", gameObject().path());
        return;
    }
    setRigid(r, this);
    impl_->rec = &r;
    enqueue(&r);
}

// A component without a record tries to join again here, so a RigidBody turned away earlier can
// take over once the first one has let go.
void RigidBody::onEnable() {
    if (!impl_->rec) awake();
    enqueue(impl_->rec);
}

void RigidBody::onDisable() {
    enqueue(impl_->rec);
}

// The live velocities are saved before the record is let go, and clearing rec makes a second call,
// such as the destructor's, do nothing. dropRecordIfEmpty comes last because r is not touched
// after it.
void RigidBody::onDestroy() {
    BodyRec* r = impl_->rec;
    if (!r) return;
    // A static Box2D body has zero velocity, so copying from one would wipe the stored values.
    if (r->body && r->kind != Kind::Static) {
        impl_->s.velocity = fromB2(r->body->GetLinearVelocity());
        impl_->s.angularVelocity = r->body->GetAngularVelocity();
    }
    setRigid(*r, nullptr);
    impl_->rec = nullptr;
    enqueue(r);
    dropRecordIfEmpty(r);
}

BodyType RigidBody::type() const {
    return impl_->s.type;
}

// The new type is only stored and the record queued; the current motion is copied into the
// settings first, since they would otherwise hold the velocity last set rather than the simulated
// one.
void RigidBody::setType(BodyType t) {
    if (impl_->s.type == t) return;
    if (b2Body* b = impl_->body()) {
        impl_->s.velocity = fromB2(b->GetLinearVelocity());
        impl_->s.angularVelocity = b->GetAngularVelocity();
    }
    impl_->s.type = t;
    enqueue(impl_->rec);
}

float RigidBody::gravityScale() const {
    return impl_->s.gravityScale;
}

void RigidBody::setGravityScale(float g) {
    if (!std::isfinite(g)) {
        Log::warn("physics: gravity scale {} ignored", g);
        return;
    }
    impl_->s.gravityScale = g;
    if (b2Body* b = impl_->body()) b->SetGravityScale(g);
}

// The live body wins over the stored value, which goes stale as soon as the simulation changes the
// speed.
Vec2 RigidBody::velocity() const {
    if (b2Body* b = impl_->body()) return fromB2(b->GetLinearVelocity());
    return impl_->s.velocity;
}

void RigidBody::setVelocity(Vec2 v) {
    if (!validVec(v, "velocity")) return;
    impl_->s.velocity = v;
    if (b2Body* b = impl_->body()) b->SetLinearVelocity(toB2(v));
}

float RigidBody::angularVelocity() const {
    if (b2Body* b = impl_->body()) return b->GetAngularVelocity() * kRad2Deg;
    return impl_->s.angularVelocity * kRad2Deg;
}

void RigidBody::setAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) {
        Log::warn("physics: angular velocity {} ignored", degreesPerSecond);
        return;
    }
    // Settings hold radians, as Box2D does, while callers use degrees: 180 is stored as about 3.14
    // and read back as 180.
    impl_->s.angularVelocity = degreesPerSecond * kDeg2Rad;
    if (b2Body* b = impl_->body()) b->SetAngularVelocity(impl_->s.angularVelocity);
}

bool RigidBody::fixedRotation() const {
    return impl_->s.fixedRotation;
}

void RigidBody::setFixedRotation(bool fixed) {
    impl_->s.fixedRotation = fixed;
    if (b2Body* b = impl_->body()) {
        b->SetFixedRotation(fixed); // resets the mass from the shapes
        // Has to follow SetFixedRotation, whose mass reset would otherwise replace the mass set on
        // this component.
        applyMass(*impl_->rec);
    }
}

// Forces add up until they are consumed: (1, 0) and then (2, 0) leave (3, 0) pending.
void RigidBody::addForce(Vec2 f, ForceMode mode) {
    if (!validVec(f, "force")) return;
    if (mode == ForceMode::Force) {
        impl_->s.pendingForce += f;
        return;
    }
    b2Body* b = impl_->body();
    // An impulse acts at once only on a dynamic body with no queued change; otherwise it waits in
    // pendingImpulse.
    if (b && impl_->rec->kind == Kind::Dynamic && !impl_->rec->queued)
        b->ApplyLinearImpulseToCenter(toB2(f), true);
    else
        impl_->s.pendingImpulse += f; // given once the body is (re)made
}

float RigidBody::mass() const {
    return impl_->s.mass;
}

void RigidBody::setMass(float m) {
    if (!(std::isfinite(m) && m > 0)) {
        Log::warn("physics: mass {} ignored; it must be above 0", m);
        return;
    }
    impl_->s.mass = m;
    if (impl_->body()) applyMass(*impl_->rec);
}

bool RigidBody::bullet() const {
    return impl_->s.bullet;
}

// The wish is stored as given, but Box2D gets it only while the body is dynamic.
void RigidBody::setBullet(bool on) {
    impl_->s.bullet = on;
    if (b2Body* b = impl_->body()) b->SetBullet(on && impl_->rec->kind == Kind::Dynamic);
}

// ---- Collider ----

Collider::Collider(Shape shape)
    : impl_(std::make_unique<Impl>()), shape_(shape), id_(++state().nextColliderId) {}

Collider::~Collider() {
    if (impl_->rec) onDestroy();
}

// Unlike RigidBody, any number of colliders may share one record.
void Collider::awake() {
    BodyRec& r = recordFor(gameObject());
    if (impl_->rec == &r) return;
    r.colliders.push_back(this);
    impl_->rec = &r;
    impl_->dirty = true;
    enqueue(&r);
}

void Collider::onEnable() {
    if (!impl_->rec) awake();
    // Made anew, so whatever it overlaps now begins a contact.
    rebuild();
}

void Collider::onDisable() {
    enqueue(impl_->rec);
}

void Collider::onDestroy() {
    BodyRec* r = impl_->rec;
    if (!r) return;
    // Destroyed at once rather than queued, because queries find their collider through the
    // fixture and would reach a dead one.
    destroyFixture(*this);
    r->colliders.erase(std::remove(r->colliders.begin(), r->colliders.end(), this), r->colliders.end());
    impl_->rec = nullptr;
    enqueue(r);
    dropRecordIfEmpty(r);
}

void Collider::rebuild() {
    impl_->dirty = true;
    enqueue(impl_->rec);
}

// An unchanged value returns early, since a rebuild makes the shape anew and its overlaps begin
// contacts again.
void Collider::setTrigger(bool on) {
    if (trigger_ == on) return;
    trigger_ = on;
    rebuild();
}

void Collider::setOffset(Vec2 o) {
    if (!validVec(o, "collider offset")) return;
    offset_ = o;
    rebuild();
}

void Collider::setBounciness(float b) {
    if (!validNonNegative(b, "bounciness")) return;
    bounciness_ = b;
    rebuild();
}

void Collider::setFriction(float f) {
    if (!validNonNegative(f, "friction")) return;
    friction_ = f;
    rebuild();
}

// Computed from the transform, not the Box2D body, so it already shows a move that has not been
// synced.
Vec2 Collider::worldCenter() const {
    return transform().transformPoint(offset_);
}

// Radius and offset are judged separately: a radius of -1 leaves 0.5 while a good offset is still
// taken. No rebuild is needed, as awake marks the shape dirty.
CircleCollider::CircleCollider(float radius, Vec2 offset) : Collider(Shape::Circle), radius_(0.5f) {
    if (validNonNegative(radius, "circle radius")) radius_ = radius;
    if (validVec(offset, "collider offset")) offset_ = offset;
}

void CircleCollider::setRadius(float r) {
    if (!validNonNegative(r, "circle radius")) return;
    radius_ = r;
    rebuild();
}

BoxCollider::BoxCollider(Vec2 size, Vec2 offset) : Collider(Shape::Box), size_(1, 1) {
    if (validNonNegative(size.x, "box width") && validNonNegative(size.y, "box height")) size_ = size;
    if (validVec(offset, "collider offset")) offset_ = offset;
}

// Both sides must pass before either is stored, so (2, -1) leaves the old size whole.
void BoxCollider::setSize(Vec2 s) {
    if (!validNonNegative(s.x, "box width") || !validNonNegative(s.y, "box height")) return;
    size_ = s;
    rebuild();
}

} // namespace engine
