// Colliders on a layer that meets no layer are asked about but never touched; static bodies
// may wait to be moved while no dynamic body can reach them. Neither shows in any answer.
#include <string>

#include "tests/engine/physics/physics_fixture.h"

using namespace engine;

namespace {

using LonelyLayersTest = test::PhysicsFixture;
using test::ContactLog;

constexpr int kTouching = 3, kLonely = 10;

// The same shapes twice in the same places, one set on a layer that meets others and one on a
// layer that meets none, under two parents; every query must answer alike for both.
struct Twins {
    GameObject* parents[2];
    std::vector<GameObject*> shapes[2];
};

TEST_F(LonelyLayersTest, QueriesAnswerAlikeOnALayerThatMeetsNothing) {
    for (int other = 0; other < 32; ++other) Physics::setLayerCollision(kLonely, other, false);
    Twins t{};
    const int layers[2] = {kTouching, kLonely};
    for (int k = 0; k < 2; ++k) {
        t.parents[k] = scene().create(k ? "lonely" : "touching");
        for (int i = 0; i < 12; ++i) {
            GameObject* o = scene().create("shape", t.parents[k]);
            o->setLayer(layers[k]);
            o->transform().setLocalPosition(
                {0.7f * static_cast<float>(i % 4), -0.6f * static_cast<float>(i / 4), 0});
            if (i % 3 == 0)
                o->addComponent<CircleCollider>(0.3f);
            else
                o->addComponent<BoxCollider>(Vec2{0.5f, 0.4f})->setTrigger(i % 2 == 0);
            t.shapes[k].push_back(o);
        }
    }
    auto indexOf = [&](int k, const GameObject* o) {
        for (std::size_t i = 0; i < t.shapes[k].size(); ++i)
            if (t.shapes[k][i] == o) return static_cast<int>(i);
        return -1;
    };
    auto check = [&](const std::string& when) {
        SCOPED_TRACE(when);
        const Vec2 probes[] = {{0, 0}, {1.05f, -0.3f}, {2.1f, -1.2f}, {0.35f, -0.6f}, {5, 5}};
        for (Vec2 p : probes) {
            for (float radius : {0.1f, 0.45f, 1.2f}) {
                std::vector<int> seen[2];
                for (int k = 0; k < 2; ++k) {
                    Vec2 at = p + t.parents[k]->transform().position().xy();
                    for (Collider* c : Physics::overlapCircle(at, radius, 1u << layers[k]))
                        seen[k].push_back(indexOf(k, &c->gameObject()));
                }
                EXPECT_EQ(seen[0], seen[1]) << "overlap at (" << p.x << ", " << p.y << ") r " << radius;
            }
            for (Vec2 d : {Vec2{3, -2}, Vec2{0, -3}, Vec2{-1, 0.5f}}) {
                std::vector<std::pair<int, float>> all[2];
                std::optional<std::pair<int, float>> first[2];
                for (int k = 0; k < 2; ++k) {
                    Vec2 a = p + t.parents[k]->transform().position().xy();
                    for (const RayHit& h : Physics::segmentCastAll(a, a + d, 1u << layers[k]))
                        all[k].push_back({indexOf(k, h.object), h.distance});
                    if (auto h = Physics::segmentCastFirst(a, a + d, 1u << layers[k]))
                        first[k] = std::pair{indexOf(k, h->object), h->distance};
                }
                EXPECT_EQ(all[0], all[1]) << "segment from (" << p.x << ", " << p.y << ")";
                EXPECT_EQ(first[0], first[1]) << "first hit from (" << p.x << ", " << p.y << ")";
            }
        }
        std::vector<std::pair<int, float>> boxes[2];
        for (int k = 0; k < 2; ++k)
            for (const auto& b : Physics::bounds(1u << layers[k]))
                boxes[k].push_back(
                    {indexOf(k, &b.collider->gameObject()), b.upper.x - b.lower.x + b.upper.y - b.lower.y});
        EXPECT_EQ(boxes[0], boxes[1]);
    };
    check("as made");
    for (int k = 0; k < 2; ++k) t.parents[k]->transform().translate({0.37f, 1.5f, 0});
    step();
    check("moved with their parents over a frame");
    for (int k = 0; k < 2; ++k) {
        t.shapes[k][5]->getComponent<BoxCollider>()->setEnabled(false);
        t.shapes[k][6]->transform().setLocalScale({2, 1.5f});
        t.shapes[k][3]->getComponent<CircleCollider>()->setRadius(0.6f);
    }
    check("one switched off, one scaled, one grown");
    for (int k = 0; k < 2; ++k) t.shapes[k][5]->getComponent<BoxCollider>()->setEnabled(true);
    check("switched on again");
}

TEST_F(LonelyLayersTest, AColliderLeavesTheQueryTreeWhenItCanBeTouched) {
    for (int other = 0; other < 32; ++other) Physics::setLayerCollision(kLonely, other, false);
    auto* log = scene().create("rest")->addComponent<ContactLog>();
    GameObject* target = ball("target", {3, 0}, 0.3f, kLonely);
    target->addComponent<ContactLog>();
    GameObject* shot = ball("shot", {0, 0}, 0.2f, kTouching);
    auto* shotLog = shot->addComponent<ContactLog>();
    shoot(shot, {10, 0});
    steps(30);
    EXPECT_TRUE(shotLog->contacts.empty()) << "a layer that meets nothing was touched";
    EXPECT_EQ(Physics::overlapCircle({3, 0}, 0.1f).size(), 1u) << "passed through, and still asked about";
    (void)log;

    // The layer meets the shot's now: the target is in the world and is hit.
    Physics::setLayerCollision(kLonely, kTouching, true);
    shot->transform().setPosition({0, 0, 0});
    shot->getComponent<RigidBody>()->setVelocity({10, 0});
    steps(30);
    ASSERT_FALSE(shotLog->contacts.empty());
    EXPECT_EQ(shotLog->contacts.front().other, target);

    // Back on a lonely layer with a rigid body of its own, it falls as any body does.
    Physics::setLayerCollision(kLonely, kTouching, false);
    target->addComponent<RigidBody>();
    float y0 = target->transform().position().y;
    steps(20);
    EXPECT_LT(target->transform().position().y, y0 - 0.3f);
}

TEST_F(LonelyLayersTest, AStaticBodyMovedWhileFarFromTheShotIsMetWhereItNowIs) {
    // The shot flies right, at a speed or from rest under a strong push; the wall in its way
    // is moved up out of it and another one is moved down into it while the shot is still off.
    // It must meet the second where it now is and never the first where it was.
    struct Case {
        const char* name;
        Vec2 velocity, force;
        float start, behindAt, wallAt;
    };
    const Case cases[] = {
        {"flying", {12, 0}, {0, 0}, -6, 4, 6},
        // Out of reach of the ball at rest; the push carries it past both within one step.
        {"pushed from rest", {0, 0}, {6000, 0}, 0, 1.6f, 1.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::get().shutdown();
        Physics::install();
        GameObject* leftBehind = box("leftBehind", {c.behindAt, 0}, {0.2f, 0.4f});
        GameObject* movedIn = box("movedIn", {c.wallAt, 40}, {0.2f, 0.4f});
        GameObject* shot = ball("shot", {c.start, 0}, 0.2f);
        auto* log = shot->addComponent<ContactLog>();
        RigidBody* rb = shoot(shot, c.velocity);
        steps(5);
        leftBehind->transform().setPosition({c.behindAt, 40, 0});
        movedIn->transform().setPosition({c.wallAt, 0, 0});
        if (c.force.x != 0) rb->addForce(c.force);
        steps(90);
        ASSERT_FALSE(log->contacts.empty());
        EXPECT_EQ(log->contacts.front().other, movedIn);
        EXPECT_NEAR(log->contacts.front().point.x, c.wallAt - 0.1f, 0.05f);
        for (const Contact& k : log->contacts) EXPECT_NE(k.other, leftBehind);
    }
}

} // namespace
