#pragma once
// 2D physics on Box2D 2.4: rigid bodies, circle and box colliders, layers, queries, contacts.
// World units are the game's. An object with a collider and no RigidBody is a static body
// that follows its transform; transform changes reach Box2D before the next step and before
// any query. A collider belongs to the body of its own object: a RigidBody on a parent does
// not carry its children's colliders. As in Box2D, contacts (solid or trigger) need a dynamic
// body on at least one side: static and kinematic colliders never report each other.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine {

class Collider;

enum class BodyType { Dynamic, Kinematic };
enum class ForceMode { Force, Impulse };

// Makes its object's colliders move under the simulation. Removing it (or switching it off)
// turns the object back into a static collider where it stands. The pose of the body is
// written back to the transform after every step; setting the transform moves the body there
// (its velocity is kept).
class RigidBody : public Component {
  public:
    RigidBody();
    ~RigidBody() override;
    BodyType type() const;
    void setType(BodyType t);
    float gravityScale() const;
    void setGravityScale(float g);
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const; // degrees per second
    void setAngularVelocity(float degreesPerSecond);
    bool fixedRotation() const;
    void setFixedRotation(bool fixed);
    // Continuous force (applied over the next step) or an instant impulse.
    void addForce(Vec2 f, ForceMode mode = ForceMode::Force);
    // 1 unless set; the shapes only decide how it is spread.
    float mass() const;
    void setMass(float m);
    // Continuous collision for fast small bodies (on by default for dynamic bodies).
    bool bullet() const;
    void setBullet(bool on);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    struct Impl;
    Impl* impl() const { return impl_.get(); }

  private:
    std::unique_ptr<Impl> impl_;
};

class Collider : public Component {
  public:
    enum class Shape { Circle, Box };
    ~Collider() override;
    Shape shape() const { return shape_; }
    // Creation order of colliders in the process; breaks ties in query results.
    uint64_t id() const { return id_; }
    // A trigger (Box2D sensor) reports contacts and stops nothing. Box2D does not sweep
    // triggers: a body crossing one in less than a step can miss it.
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool on);
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 o);
    // 1 returns a hit without losing speed.
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);
    float friction() const { return friction_; }
    void setFriction(float f);
    // World-space centre of the shape.
    Vec2 worldCenter() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    struct Impl;
    Impl* impl() const { return impl_.get(); }

  protected:
    explicit Collider(Shape shape);
    // The shape changed: Box2D gets the new one before the next step or query.
    void rebuild();
    Vec2 offset_{};
    bool trigger_ = false;
    float bounciness_ = 0;
    float friction_ = 0.4f;
    std::unique_ptr<Impl> impl_;

  private:
    Shape shape_;
    uint64_t id_;
};

// Radius and offset in the object's local units; the radius grows with the larger of the
// two scale factors of the transform.
class CircleCollider : public Collider {
  public:
    explicit CircleCollider(float radius = 0.5f, Vec2 offset = {});
    float radius() const { return radius_; }
    void setRadius(float r);

  private:
    float radius_;
};

// Size and offset in the object's local units, scaled by the transform's lossy scale.
class BoxCollider : public Collider {
  public:
    explicit BoxCollider(Vec2 size = {1, 1}, Vec2 offset = {});
    Vec2 size() const { return size_; }
    void setSize(Vec2 s);

  private:
    Vec2 size_;
};

// Valid until the next change to the scene (the pointers are not kept across frames).
struct RayHit {
    Collider* collider;
    GameObject* object;
    Vec2 point;
    Vec2 normal;
    float fraction; // 0 at the start of the segment, 1 at its end
    float distance;
};

class Physics {
  public:
    static void install(); // registers the physics stage with the engine
    // One simulation step of dt seconds: sync, Box2D step, pose write-back, contact calls.
    // The installed stage calls it with Time::fixedDeltaTime.
    static void step(float dt);
    // Process-wide settings, kept across scenes.
    static void setGravity(Vec2 g);
    static Vec2 gravity();
    // Which layers collide with which; all pairs collide until set.
    static void setLayerCollision(int a, int b, bool collide);
    static bool layersCollide(int a, int b);
    static void resetLayerCollisions();

    // Every enabled collider on the layers of mask whose shape overlaps the circle, the
    // querying object's own included; ordered by when their objects joined the physics world
    // (the order a scene builds them in), then by collider creation.
    [[nodiscard]] static std::vector<Collider*> overlapCircle(Vec2 center, float radius,
                                                              uint32_t layerMask = 0xffffffffu);
    // Every collider the segment from a to b crosses, nearest first (ties in collider
    // creation order). A collider holding a is hit at fraction 0 with the normal against
    // the segment.
    [[nodiscard]] static std::vector<RayHit> segmentCastAll(Vec2 a, Vec2 b, uint32_t layerMask = 0xffffffffu);
    // The hit segmentCastAll would list first among those `accept` takes (all of them when it
    // is empty), found without gathering and sorting the rest; none when no hit is taken.
    [[nodiscard]] static std::optional<RayHit>
    segmentCastFirst(Vec2 a, Vec2 b, uint32_t layerMask = 0xffffffffu,
                     const std::function<bool(const RayHit&)>& accept = {});
    [[nodiscard]] static std::vector<RayHit> rayCastAll(Vec2 origin, Vec2 direction, float distance,
                                                        uint32_t layerMask = 0xffffffffu);

    // Brings every moved transform into the physics world (runs before steps and queries).
    static void sync();
    // Debug draw of colliders in the off-screen frame.
    static void setDebugDraw(bool on);
    static bool debugDraw();
    struct DebugShape {
        bool circle;
        Vec2 center;
        float radius;    // circles
        Vec2 corners[4]; // boxes, counter-clockwise in world units
        bool trigger;
        bool enabled;
    };
    // Every collider of an active object in the scene, switched off ones included.
    static std::vector<DebugShape> debugShapes();
};

} // namespace engine
