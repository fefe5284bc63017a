#pragma once
// A fresh engine for each test: an empty scene, clocks at zero, a fixed seed.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace test {

class EngineFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.f / 60.f;
    void SetUp() override {
        engine::Engine::get().shutdown();
        engine::Log::setQuiet(true);
        engine::Log::clearRecent();
        engine::Random::seed(1);
    }
    void TearDown() override { engine::Engine::get().shutdown(); }
    engine::Scene& scene() { return engine::Engine::get().scene(); }
    void step(float dt = kFrame) { engine::Engine::get().frame(dt); }
    void steps(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) step(dt);
    }
};

} // namespace test
