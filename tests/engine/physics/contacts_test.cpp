// Bounces, contacts and triggers through the engine's frame loop.
#include <functional>

#include "tests/engine/physics/physics_fixture.h"

using namespace engine;

namespace {

using ContactsTest = test::PhysicsFixture;
using test::ContactLog;

struct WallCase {
    const char* name;
    float angleDeg; // from the wall's normal
    float speed;
    float thickness;
    // GoogleTest finds this function by argument-dependent lookup and prints the case's name in
    // place of the raw bytes of the struct.
    friend void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }
};

class WallBounceTest : public test::PhysicsFixture, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallBounceTest, WallReturnsTheShotAtFullSpeedMirrored) {
    const WallCase& c = GetParam();
    const float wallLeft = 5;
    // The centre is shifted by half the thickness, so the face that is hit lies at x = 5 for thick
    // and thin walls alike. The height matters for the grazing shot: at 89 degrees it climbs about
    // 115 units while it covers the 2 units to the wall.
    GameObject* wall = box("RightBorder", {wallLeft + c.thickness / 2, 0}, {c.thickness, 2000});
    auto* wc = wall->getComponent<BoxCollider>();
    wc->setBounciness(1);
    wc->setFriction(0);
    GameObject* shot = ball("ball", {wallLeft - 0.3f - 2, 0});
    float a = c.angleDeg * kDeg2Rad;
    // The wall's normal runs along x, so the cosine is the part of the speed going into the wall:
    // at 45 degrees both parts are about 24.7.
    Vec2 v0{c.speed * std::cos(a), c.speed * std::sin(a)};
    RigidBody* rb = shoot(shot, v0);

    int frames = 0;
    // The bounce shows as x velocity that is no longer positive. The frame limit turns a shot that
    // never comes back into failed checks below instead of an endless loop.
    while (rb->velocity().x > 0 && frames < 600) {
        step();
        ++frames;
    }
    steps(3);
    Vec2 v = rb->velocity();
    EXPECT_NEAR(v.length(), c.speed, 0.5f);
    // With full bounciness and no friction only the x part changes sign; the part along the wall
    // is kept.
    EXPECT_NEAR(v.x, -v0.x, 0.5f);
    EXPECT_NEAR(v.y, v0.y, 0.5f);
    // A ball of radius 0.3 touching the wall has its centre at 4.7, so 4.71 leaves a hundredth of
    // slack.
    EXPECT_LT(shot->transform().position().x, wallLeft - 0.29f) << "the shot went into or through the wall";
}

INSTANTIATE_TEST_SUITE_P(Angles, WallBounceTest,
                         ::testing::Values(WallCase{"HeadOn", 0, 35, 1}, WallCase{"Diagonal", 45, 35, 1},
                                           WallCase{"Steep", 80, 35, 1},
                                           // 0.6 units per second into the wall: below Box2D's
                                           // default restitution threshold
                                           WallCase{"Grazing", 89, 35, 1},
                                           WallCase{"ThinWallFastShot", 20, 40, 0.05f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactsTest, FastSmallShotDoesNotTunnelThroughASmallBall) {
    // Without a rigid body the target is static; shooting it with zero velocity gives it a body
    // but leaves it in place.
    for (bool targetDynamic : {false, true}) {
        SCOPED_TRACE(targetDynamic ? "dynamic target" : "static target");
        GameObject* target = ball("target", {3, 0}, 0.1f);
        if (targetDynamic) shoot(target, {});
        auto* log = target->addComponent<ContactLog>();
        GameObject* shot = ball("shot", {0, 0}, 0.1f);
        // With radii of 0.1 the two balls overlap along only 0.4 units of the path, which takes a
        // hundredth of a second at this speed. A longer step that compared only its end positions
        // could miss the hit.
        shoot(shot, {40, 0});
        steps(20);
        EXPECT_EQ(log->contacts.size(), 1u);
        // Touching centres are 0.2 apart, so this allows 0.01 of overlap. It compares with the
        // target's current position because a dynamic target is pushed along.
        EXPECT_LT(shot->transform().position().x, target->transform().position().x - 0.19f)
            << "passed through";
        destroy(target);
        destroy(shot);
        step();
    }
}

TEST_F(ContactsTest, FallingBallAndTheBoxItLandsOnGetTheContactOnce) {
    for (bool kinematicBox : {false, true}) {
        SCOPED_TRACE(kinematicBox ? "kinematic box" : "static box");
        GameObject* ground = box("pot", {0, 0}, {4, 0.5f});
        if (kinematicBox) ground->addComponent<RigidBody>()->setType(BodyType::Kinematic);
        auto* groundLog = ground->addComponent<ContactLog>();
        GameObject* b = ball("ball", {0.2f, 3});
        b->addComponent<RigidBody>()->setGravityScale(4.5f);
        auto* ballLog = b->addComponent<ContactLog>();

        steps(120);
        // The ball goes on resting on the box for the remaining frames, yet each side has a single
        // entry: a contact is reported when it begins, not on each step it lasts.
        ASSERT_EQ(ballLog->contacts.size(), 1u);
        ASSERT_EQ(groundLog->contacts.size(), 1u);
        const Contact& mine = ballLog->contacts[0];
        EXPECT_EQ(mine.other.get(), ground);
        EXPECT_EQ(mine.otherCollider.get(), ground->getComponent<Collider>());
        EXPECT_EQ(mine.ownCollider.get(), b->getComponent<Collider>());
        EXPECT_FALSE(mine.trigger);
        // The box is 0.5 high around y = 0, so its top is at 0.25, and the ball falls straight
        // down at x = 0.2.
        EXPECT_NEAR(mine.point.y, 0.25f, 0.05f);
        EXPECT_NEAR(mine.point.x, 0.2f, 0.05f);
        EXPECT_NEAR(mine.normal.y, -1, 1e-3f); // from the ball towards the box
        const Contact& theirs = groundLog->contacts[0];
        EXPECT_EQ(theirs.other.get(), b);
        EXPECT_NEAR(theirs.normal.y, 1, 1e-3f);
        // Both sides get the same point, while the normal is turned round for each receiver.
        EXPECT_EQ(theirs.point, mine.point);
        // 0.25 for the top of the box plus the ball's radius of 0.3.
        EXPECT_NEAR(b->transform().position().y, 0.55f, 0.02f); // resting on top
        destroy(ground);
        destroy(b);
        step();
    }
}

TEST_F(ContactsTest, TriggerReportsItsContactAndLetsTheBallThrough) {
    GameObject* zone = box("GameOverBorder", {0, 0}, {4, 0.5f});
    zone->getComponent<Collider>()->setTrigger(true);
    auto* zoneLog = zone->addComponent<ContactLog>();
    GameObject* b = ball("ball", {0, 3});
    b->addComponent<RigidBody>();
    auto* ballLog = b->addComponent<ContactLog>();

    steps(90);
    ASSERT_EQ(zoneLog->contacts.size(), 1u);
    ASSERT_EQ(ballLog->contacts.size(), 1u);
    EXPECT_TRUE(zoneLog->contacts[0].trigger);
    EXPECT_TRUE(ballLog->contacts[0].trigger);
    EXPECT_EQ(ballLog->contacts[0].other.get(), zone);
    Vec2 p = ballLog->contacts[0].point;
    // The ball first reaches the zone with its centre near 0.55. The height of the reported point
    // is therefore only held to a range around the overlap, while x must be on the line of the
    // fall.
    EXPECT_NEAR(p.x, 0, 0.01f);
    EXPECT_GT(p.y, -0.3f);
    EXPECT_LT(p.y, 0.6f);
    // The zone ends at y = -0.25, so the ball has passed right through it and was not held up.
    EXPECT_LT(b->transform().position().y, -1);
}

// Every object touched by the ball reacts to its first contact by taking the ball out; the
// other contacts of the same step must then not be reported to anyone.
struct OnContact : Behaviour {
    // Must be set before the first contact arrives, because calling an empty std::function throws.
    std::function<void(const Contact&)> fn;
    void onContact(const Contact& c) override { fn(c); }
};

TEST_F(ContactsTest, ColliderTakenOutByAContactCallbackGetsNoMoreContactsThatStep) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> takeOut;
    };
    const Case cases[] = {
        {"collider switched off", [](GameObject* b) { b->getComponent<Collider>()->setEnabled(false); }},
        {"object destroyed", [](GameObject* b) { destroy(b); }},
        {"object hidden", [](GameObject* b) { b->setActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ball lands on the seam of two boxes and touches both in the same step.
        GameObject* left = box("left", {-0.5f, 0}, {1, 0.5f});
        // The boxes cover x from -1 to 0 and from 0 to 1, so a ball falling at x = 0 meets both at
        // their shared edge.
        GameObject* right = box("right", {0.5f, 0}, {1, 0.5f});
        GameObject* b = ball("ball", {0, 2});
        b->addComponent<RigidBody>();
        // A Ref tests false once its object is destroyed, which a raw pointer could not tell. The
        // callback and the cleanup below both rely on this.
        Ref<GameObject> ballRef = b;
        int calls = 0;
        for (GameObject* o : {left, right, b})
            o->addComponent<OnContact>()->fn = [&, ballRef](const Contact&) {
                ++calls;
                // This returns from the lambda only, not from the test, so a failure here is
                // recorded and the steps go on.
                ASSERT_TRUE(ballRef);
                c.takeOut(ballRef.get());
            };
        steps(60);
        // Two contacts with two receivers each would make four calls. Only the first may arrive:
        // even the other side of that same contact is not told once the ball is out.
        EXPECT_EQ(calls, 1);
        // The circle reaches from y = 0 to 1, so it covers the box tops at 0.25 as well as the
        // place where the ball would rest. A ball still known to the physics world would make the
        // count three.
        EXPECT_TRUE(Physics::overlapCircle({0, 0.5f}, 0.5f).size() == 2u) << "only the two boxes are left";
        destroy(left);
        destroy(right);
        // Switching the collider off or hiding the object leaves the ball alive, so those cases
        // still have to destroy it; in the destroy case the Ref is already empty.
        if (ballRef) destroy(ballRef.get());
        step();
    }
}

TEST_F(ContactsTest, SwitchedOffColliderIsNotHit) {
    GameObject* ground = box("ground", {0, 0}, {4, 0.5f});
    ground->getComponent<Collider>()->setEnabled(false);
    auto* groundLog = ground->addComponent<ContactLog>();
    GameObject* b = ball("ball", {0, 2});
    b->addComponent<RigidBody>();
    steps(60);
    EXPECT_TRUE(groundLog->contacts.empty());
    // Falling past the box shows that the collider is really out of the way, and not merely
    // silent.
    EXPECT_LT(b->transform().position().y, -1);
}

TEST_F(ContactsTest, RemovingTheRigidBodyLeavesAStaticColliderInPlace) {
    for (bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "removed at the end of the frame" : "removed at once");
        GameObject* snapped = ball("ball1", {0, 3});
        auto* rb = snapped->addComponent<RigidBody>();
        steps(10);
        if (deferred)
            scene().destroy(rb);
        else
            snapped->removeComponent(rb);
        // The deferred removal needs this frame to happen, so the position is read only after it.
        // In both cases the ball has already fallen some way from y = 3.
        step();
        Vec3 at = snapped->transform().position();
        EXPECT_LT(at.y, 3);
        EXPECT_EQ(snapped->getComponent<RigidBody>(), nullptr);
        steps(30);
        // The comparison is exact: without a body not even a tiny drift is allowed.
        EXPECT_EQ(snapped->transform().position(), at) << "a static collider stays put";
        // The query must find the collider where the ball stopped, not at the height where it was
        // created.
        auto found = Physics::overlapCircle(at.xy(), 0.05f);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(&found[0]->gameObject(), snapped);

        // It is solid: a ball dropped on it stops on top of it.
        auto* log = snapped->addComponent<ContactLog>();
        GameObject* next = ball("ball2", {at.x, at.y + 2});
        next->addComponent<RigidBody>()->setGravityScale(4.5f);
        steps(30);
        EXPECT_EQ(log->contacts.size(), 1u);
        // Two balls of radius 0.3 stacked on each other have centres 0.6 apart, so more than 0.3
        // above means the second one did not sink through or slide past.
        EXPECT_GT(next->transform().position().y, at.y + 0.3f);
        destroy(snapped);
        destroy(next);
        step();
    }
}

TEST_F(ContactsTest, LayerCollisionMatrixAndRunTimeLayerChanges) {
    struct Case {
        const char* name;
        bool pairCollides;
        std::function<void(GameObject* ground)> change; // at frame 5, while the ball falls
        bool lands;
    };
    // The box starts on layer 9 and the ball is on 13. Each change comes while the ball is still
    // in the air, so it has to reach colliders that already exist. The second case relies on
    // layers 10 and 13 colliding after the reset.
    const Case cases[] = {
        {"pair switched off", false, [](GameObject*) {}, false},
        {"box moved to a colliding layer", false, [](GameObject* g) { g->setLayer(10); }, true},
        {"pair switched off mid-fall", true, [](GameObject*) { Physics::setLayerCollision(13, 9, false); },
         false},
        {"box moved to a blocked layer", true,
         [](GameObject* g) {
             Physics::setLayerCollision(13, 14, false);
             g->setLayer(14);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The layer matrix belongs to Physics as a whole, not to the objects, so a pair switched
        // off in one case would carry over into the next.
        Physics::resetLayerCollisions();
        Physics::setLayerCollision(13, 9, c.pairCollides);
        // Asked with the layers the other way round than they were set, since a pair has no order.
        EXPECT_EQ(Physics::layersCollide(9, 13), c.pairCollides);
        GameObject* ground = box("ground", {0, 0}, {4, 0.5f}, 9);
        auto* log = ground->addComponent<ContactLog>();
        GameObject* b = ball("ball", {0, 2}, 0.3f, 13);
        b->addComponent<RigidBody>();
        steps(5);
        c.change(ground);
        steps(60);
        EXPECT_EQ(log->contacts.size(), c.lands ? 1u : 0u);
        // A ball that lands rests at about 0.55, above zero; one that passes through is far below
        // it after these frames.
        EXPECT_EQ(b->transform().position().y > 0, c.lands);
        destroy(ground);
        destroy(b);
        step();
    }
}

} // namespace

// A body standing still with no gravity on it is left out of the steps (nothing in the world
// could change), and each way the world can change again still reaches it on its next step.
TEST_F(ContactsTest, ABodyAtRestIsStillMetByWhatChangesAroundIt) {
    struct Case {
        const char* name;
        std::function<void(GameObject* ballObject, RigidBody* rb, GameObject* zone)> change;
        bool contact; // the zone reports the ball
        bool moves;   // the ball leaves its place
    };
    const Case cases[] = {
        {"a trigger moved onto it",
         [](GameObject*, RigidBody*, GameObject* z) {
             // The zone now covers the resting ball. It must report the ball although the ball
             // itself never moved, and being a trigger it must not push it.
             z->transform().setPosition({0, 0, 0});
         },
         true, false},
        {"a velocity given",
         [](GameObject*, RigidBody* rb, GameObject*) {
             // Upwards, towards the zone, so this case expects a contact as well as movement.
             rb->setVelocity({0, 20});
         },
         true, true},
        {"gravity given back", [](GameObject*, RigidBody* rb, GameObject*) { rb->setGravityScale(1); }, false,
         true},
        {"a force",
         [](GameObject*, RigidBody* rb, GameObject*) {
             // Downwards, away from the zone: the ball has to move without any contact.
             rb->addForce({0, -600});
         },
         false, true},
        {"nothing", [](GameObject*, RigidBody*, GameObject*) {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The zone's lower edge is at 2.75 and the top of the ball at 0.3, so they cannot touch
        // until a case changes something.
        GameObject* zone = box("Zone", {0, 3}, {2, 0.5f});
        zone->getComponent<Collider>()->setTrigger(true);
        auto* log = zone->addComponent<ContactLog>();
        GameObject* b = ball("ball", {0, 0});
        // Shooting with zero velocity gives the ball a body that stays where it is, the state in
        // which it can be left out of the steps.
        RigidBody* rb = shoot(b, {0, 0});
        steps(30); // at rest, out of the zone's reach
        ASSERT_TRUE(log->contacts.empty());
        c.change(b, rb, zone);
        steps(30);
        EXPECT_EQ(!log->contacts.empty(), c.contact);
        // Compared with exactly 0, the height it was placed at, so a resting ball must not shift
        // at all. The "nothing" case shows that the 30 frames alone cause neither movement nor
        // contact.
        EXPECT_EQ(b->transform().position().y != 0, c.moves);
        destroy(zone);
        destroy(b);
        step();
    }
}
