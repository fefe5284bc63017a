#pragma once
// A fresh engine with the physics stage installed, and small builders for balls and boxes.
#include <vector>

#include "engine/physics/physics.h"
#include "tests/support/engine_fixture.h"

namespace test {

// Keeps every contact its object is told about.
struct ContactLog : engine::Behaviour {
    std::vector<engine::Contact> contacts;
    void onContact(const engine::Contact& c) override { contacts.push_back(c); }
};

class PhysicsFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Physics::install();
        engine::Physics::resetLayerCollisions();
        engine::Physics::setGravity({0, -9.81f});
    }

    engine::GameObject* ball(const char* name, engine::Vec2 at, float radius = 0.3f, int layer = 0,
                             engine::GameObject* parent = nullptr) {
        engine::GameObject* o = scene().create(name, parent);
        o->transform().setPosition({at.x, at.y, 0});
        o->setLayer(layer);
        o->addComponent<engine::CircleCollider>(radius);
        return o;
    }
    engine::GameObject* box(const char* name, engine::Vec2 at, engine::Vec2 size, int layer = 0) {
        engine::GameObject* o = scene().create(name);
        o->transform().setPosition({at.x, at.y, 0});
        o->setLayer(layer);
        o->addComponent<engine::BoxCollider>(size);
        return o;
    }
    // A dynamic body flying free of gravity at a set velocity.
    engine::RigidBody* shoot(engine::GameObject* o, engine::Vec2 velocity) {
        auto* rb = o->addComponent<engine::RigidBody>();
        rb->setGravityScale(0);
        rb->setVelocity(velocity);
        return rb;
    }
    static std::vector<engine::GameObject*> objectsOf(const std::vector<engine::Collider*>& cs) {
        std::vector<engine::GameObject*> out;
        for (auto* c : cs) out.push_back(&c->gameObject());
        return out;
    }
};

} // namespace test
