// Rigid bodies: forces, gravity, kinds, poses written back, transforms moving bodies,
// collider geometry and the world's life across scenes.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;

namespace {

using BodiesTest = test::PhysicsFixture;
// Frame time and physics step are equal, so each call of step runs one physics step and expected
// values can be worked out by hand.
constexpr float kStep = 0.02f; // one physics step per frame

TEST_F(BodiesTest, ForceActsOverTheNextStepAndImpulseAtOnce) {
    GameObject* b = ball("ball", {0, 0});
    RigidBody* rb = shoot(b, {});
    EXPECT_EQ(rb->mass(), 1);
    EXPECT_TRUE(rb->bullet());

    // 0.02 s at 10 units of force on mass 1 adds 0.2 to the velocity.
    rb->addForce({10, 0}); // the shot's push: a force for one step
    step(kStep);
    EXPECT_NEAR(rb->velocity().x, 10 * kStep, 1e-5f);
    step(kStep);
    EXPECT_NEAR(rb->velocity().x, 10 * kStep, 1e-5f) << "the force lasts one step only";

    // Twice the mass halves the gain: 0.1 on top of the 0.2 from before, hence the factor 1.5.
    rb->setMass(2);
    rb->addForce({10, 0});
    step(kStep);
    EXPECT_NEAR(rb->velocity().x, 10 * kStep * 1.5f, 1e-5f);

    // Read without a step in between: 4 / 2 gives 2 at once.
    rb->addForce({0, 4}, ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().y, 2, 1e-5f);
}

TEST_F(BodiesTest, ImpulseAndVelocityGivenBeforeTheBodyExistsAreKept) {
    GameObject* b = ball("ball", {0, 0});
    auto* rb = b->addComponent<RigidBody>();
    // Gravity is off so that the vertical speed after the step comes from the impulse alone.
    rb->setGravityScale(0);
    rb->setVelocity({1, 0});
    rb->addForce({0, 3}, ForceMode::Impulse);
    step(kStep);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, 3, 1e-5f);
}

TEST_F(BodiesTest, GravityScaleKindAndRotation) {
    GameObject* falling = ball("falling", {0, 0});
    auto* fr = falling->addComponent<RigidBody>();
    fr->setGravityScale(4.5f);
    GameObject* carried = ball("carried", {5, 0});
    auto* kr = carried->addComponent<RigidBody>();
    kr->setType(BodyType::Kinematic);
    kr->setVelocity({1, 0});
    GameObject* spun = ball("spun", {10, 0});
    auto* sr = shoot(spun, {});
    sr->setAngularVelocity(90);

    steps(50, kStep); // one second
    EXPECT_NEAR(fr->velocity().y, -9.81f * 4.5f, 0.05f);
    EXPECT_NEAR(carried->transform().position().x, 6, 1e-3f);
    EXPECT_NEAR(carried->transform().position().y, 0, 1e-6f) << "kinematic bodies feel no gravity";
    EXPECT_NEAR(spun->transform().rotation(), 90, 0.1f);

    // Turning a falling body kinematic keeps its velocity but ends its fall's acceleration.
    fr->setType(BodyType::Kinematic);
    // Five more steps under gravity would add about 4.4 to the downward speed, far beyond the
    // tolerance.
    Vec2 v = fr->velocity();
    steps(5, kStep);
    EXPECT_NEAR(fr->velocity().y, v.y, 1e-4f);

    // At 90 degrees per second the ten steps would otherwise turn it by 18 degrees.
    sr->setFixedRotation(true);
    float r = spun->transform().rotation();
    steps(10, kStep);
    EXPECT_NEAR(spun->transform().rotation(), r, 1e-4f);
}

TEST_F(BodiesTest, PoseIsWrittenBackThroughParentsAndTransformsMoveBodies) {
    GameObject* parent = scene().create("-Ball");
    parent->transform().setPosition({1, 1, 0});
    GameObject* b = ball("ball", {3, 1}, 0.3f, 0, parent);
    b->transform().setPosition({3, 1, 2}); // z is the drawing depth; physics keeps it
    RigidBody* rb = shoot(b, {5, 0});

    // 0.2 s at speed 5 moves the ball from x 3 to 4; the parent stands at x 1, so the local x must
    // be 3.
    steps(10, kStep);
    EXPECT_NEAR(b->transform().position().x, 4, 1e-4f);
    EXPECT_NEAR(b->transform().localPosition().x, 3, 1e-4f);
    EXPECT_EQ(b->transform().position().z, 2);

    // Placing the object moves the body there; the velocity is kept.
    b->transform().setPosition({-2, -2, 2});
    step(kStep);
    EXPECT_NEAR(b->transform().position().x, -2 + 5 * kStep, 1e-4f);
    EXPECT_NEAR(b->transform().position().y, -2, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 5, 1e-4f);

    // A collider on a child of a moving body goes where the body took it.
    GameObject* mark = ball("mark", {0, 0}, 0.1f, 0, b);
    mark->transform().setLocalPosition({0, 1, 0});
    step(kStep);
    // The expected place is worked out ahead from the velocity. The query radius of 0.01 keeps the
    // parent's ball, one unit lower, out of the result.
    Vec2 markAt = b->transform().position().xy() + Vec2{0, 1};
    step(kStep);
    markAt += Vec2{5 * kStep, 0};
    auto marks = Physics::overlapCircle(markAt, 0.01f);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(&marks[0]->gameObject(), mark);

    // Moving the parent carries the dynamic child too.
    parent->transform().translate({0, 10, 0});
    // No step runs after the move, so the query itself must take the new transforms into account:
    // -2 plus 10 is 8.
    auto found = Physics::overlapCircle(b->transform().position().xy(), 0.01f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0]->worldCenter().y, 8, 1e-4f);
}

TEST_F(BodiesTest, ABodyWithoutCollidersStillFalls) {
    GameObject* o = scene().create("dot");
    o->addComponent<RigidBody>();
    // Free fall for 0.2 s covers about 0.2 units, so the bound of 0.1 leaves room.
    steps(10, kStep);
    EXPECT_LT(o->transform().position().y, -0.1f);
}

TEST_F(BodiesTest, BadSettingsAreRefusedWithAWarning) {
    GameObject* b = ball("ball", {0, 0});
    auto* rb = b->addComponent<RigidBody>();
    auto* c = b->getComponent<CircleCollider>();
    const float nan = std::nanf("");
    // Each of the five calls must change nothing and log one line; a NaN let through would spread
    // to the position in the next step.
    rb->setMass(0);
    rb->setVelocity({nan, 0});
    rb->addForce({0, nan});
    c->setRadius(-1);
    c->setBounciness(nan);
    EXPECT_EQ(rb->mass(), 1);
    EXPECT_EQ(c->radius(), 0.3f);
    EXPECT_EQ(c->bounciness(), 0);
    EXPECT_EQ(Log::recent().size(), 5u);
    step(kStep);
    EXPECT_TRUE(std::isfinite(b->transform().position().y));

    // A transform that is not a number keeps the object out of the world, and says so once.
    b->transform().setPosition({nan, 0, 0});
    step(kStep);
    // The second step shows that the warning is not repeated: five lines from above plus one.
    step(kStep);
    EXPECT_TRUE(Physics::overlapCircle({0, 0}, 10).empty());
    EXPECT_EQ(Log::recent().size(), 6u);
    // A valid position brings the object back, seen by the query without a step.
    b->transform().setPosition({0, 0, 0});
    EXPECT_EQ(Physics::overlapCircle({0, 0}, 1).size(), 1u);
}

TEST_F(BodiesTest, DebugShapesFollowScaleRotationAndSwitches) {
    GameObject* cellObj = box("Mesh", {1, 2}, {1, 1});
    cellObj->transform().setLocalScale({0.67f, 0.58f});
    cellObj->transform().setRotation(90);
    cellObj->getComponent<Collider>()->setTrigger(true);
    GameObject* b = ball("ball", {0, 0});
    b->transform().setLocalScale({2, 1});
    b->getComponent<Collider>()->setEnabled(false);
    Physics::setDebugDraw(true);
    EXPECT_TRUE(Physics::debugDraw());
    Physics::setDebugDraw(false);

    // Shapes are listed although drawing was just switched off. The indices rely on the order of
    // creation, box before ball.
    auto shapes = Physics::debugShapes();
    ASSERT_EQ(shapes.size(), 2u);
    const auto& box = shapes[0];
    EXPECT_FALSE(box.circle);
    EXPECT_TRUE(box.trigger);
    EXPECT_TRUE(box.enabled);
    // Turned a quarter: 0.58 wide and 0.67 high around (1, 2).
    EXPECT_NEAR(box.corners[0].x, 1 + 0.29f, 1e-4f);
    // Corner 0 starts at (-0.335, -0.29) from the centre, and the quarter turn takes it to (0.29,
    // -0.335).
    EXPECT_NEAR(box.corners[0].y, 2 - 0.335f, 1e-4f);
    EXPECT_NEAR(box.corners[2].x, 1 - 0.29f, 1e-4f);
    EXPECT_NEAR(box.corners[2].y, 2 + 0.335f, 1e-4f);
    const auto& circle = shapes[1];
    EXPECT_TRUE(circle.circle);
    EXPECT_FALSE(circle.enabled);
    // A circle stays a circle under the uneven scale {2, 1}: 0.3 times 2.
    EXPECT_NEAR(circle.radius, 0.6f, 1e-6f);
}

TEST_F(BodiesTest, EachSceneGetsAFreshWorld) {
    Engine& e = Engine::get();
    e.registerScene("physics-a", [](Scene& s) {
        GameObject* o = s.create("ball");
        o->addComponent<CircleCollider>(0.3f);
        o->addComponent<RigidBody>();
    });
    e.registerScene("physics-b", [](Scene& s) {
        GameObject* o = s.create("floor");
        o->transform().setPosition({5, 0, 0});
        o->addComponent<BoxCollider>(Vec2{1, 1});
    });
    ASSERT_TRUE(e.loadSceneNow("physics-a"));
    // The ball falls only a few hundredths of a unit here, so it is still inside the query circle.
    steps(5, kStep);
    EXPECT_EQ(Physics::overlapCircle({0, 0}, 1).size(), 1u);
    ASSERT_TRUE(e.loadSceneNow("physics-b"));
    // A ball left over from the first scene's world would be found here.
    EXPECT_TRUE(Physics::overlapCircle({0, 0}, 1).empty());
    EXPECT_EQ(Physics::overlapCircle({5, 0}, 0.1f).size(), 1u);
    steps(5, kStep);
    e.loadScene("physics-a"); // at the end of the frame, as the game does it
    // loadScene only asks for the change, so this frame must end before the new world can be
    // queried.
    step(kStep);
    EXPECT_TRUE(Physics::overlapCircle({5, 0}, 0.1f).empty());
    EXPECT_EQ(Physics::overlapCircle({0, 0}, 1).size(), 1u);
}

} // namespace
