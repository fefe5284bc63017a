// links: engine_core engine_tween
// One frame of the loop with 1,000 objects, each with a per-frame behaviour.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"

namespace {

using namespace engine;

// The step scales with the frame's length: at 1/60 s each update adds 1.5 to the angle.
struct Spinner : Behaviour {
    float angle = 0;
    void update() override {
        angle += 90.f * Time::deltaTime;
        transform().setLocalRotation(angle);
    }
};

// Runs without end, with the larger scale held for one frame after each wait. It uses b after
// every resume, so b must outlive it.
Task pulse(Behaviour* b) {
    for (;;) {
        co_await waitSeconds(0.25);
        b->transform().setLocalScale({1.1f, 1.1f});
        co_await nextFrame();
        b->transform().setLocalScale({1, 1});
    }
}

// The engine is shared by the whole process, so it is shut down before building as well as after.
void BM_FrameWith1000Behaviours(benchmark::State& state) {
    Log::setQuiet(true);
    Engine& e = Engine::get();
    e.shutdown();
    Tween::install();
    Scene& s = e.scene();
    GameObject* root = s.create("root");
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = s.create("o" + std::to_string(i), root);
        // Rows of eleven: object 25 goes to (3, 2).
        o->transform().setLocalPosition({float(i % 11), float(i / 11), 0});
        auto* sp = o->addComponent<Spinner>();
        // Every tenth object pulses, which makes 100 coroutines.
        if (i % 10 == 0) sp->startCoroutine(pulse(sp));
    }
    // One untimed frame keeps first-frame work out of the figures.
    e.frame(1.f / 60.f);
    for (auto _ : state) e.frame(1.f / 60.f);
    e.shutdown();
}
BENCHMARK(BM_FrameWith1000Behaviours)->Unit(benchmark::kMicrosecond);

} // namespace
