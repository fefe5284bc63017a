// links: engine_physics
// Queries over a full field: 70 rows of 11 balls (radius 0.3, layer 9) on the 0.67 x 0.58
// hexagonal grid, each with its cell box (layer 10) under "-Meshes".
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

constexpr int kRows = 70, kCols = 11;
constexpr uint32_t kBallMask = 1u << 9;

Vec2 cell(int row, int col) {
    return {-3.35f + 0.67f * col + (row % 2 ? 0.33f : 0.f), 5 - 0.58f * row};
}

struct Field {
    GameObject* meshes = nullptr;
    std::vector<GameObject*> cells;
    explicit Field(bool cellBoxesOn) {
        Engine::get().shutdown();
        Log::setQuiet(true);
        Scene& s = Engine::get().scene();
        meshes = s.create("-Meshes");
        GameObject* balls = s.create("-Ball", meshes);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                GameObject* m = s.create("Mesh", meshes);
                m->setLayer(10);
                m->transform().setLocalPosition({cell(r, c), 0});
                m->transform().setLocalScale({0.67f, 0.58f});
                m->addComponent<BoxCollider>()->setEnabled(cellBoxesOn);
                cells.push_back(m);
                GameObject* b = s.create("ball", balls);
                b->setLayer(9);
                b->transform().setLocalPosition({cell(r, c), 0});
                b->addComponent<CircleCollider>(0.3f);
            }
        Physics::sync();
    }
    ~Field() { Engine::get().shutdown(); }
};

void BM_OverlapCircle(benchmark::State& st) {
    Field field(st.range(1) != 0);
    const float radius = static_cast<float>(st.range(0)) / 10;
    std::size_t found = 0;
    int i = 0;
    for (auto _ : st) {
        Vec2 at = cell((i / kCols) % kRows, i % kCols);
        auto hits = Physics::overlapCircle(at, radius, kBallMask);
        found += hits.size();
        benchmark::DoNotOptimize(hits.data());
        ++i;
    }
    st.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
// Radius 0.5 (neighbour lists, wobble) and 1.0 (colour groups); cell boxes off and on.
BENCHMARK(BM_OverlapCircle)->Args({5, 0})->Args({10, 0})->Args({5, 1})->ArgNames({"radius_x10", "cells"});

void BM_SegmentCast(benchmark::State& st) {
    Field field(false);
    // The aim line: 10 units from the launcher below the field, fanned over 120 degrees.
    const Vec2 origin{0, 5 - 0.58f * kRows - 3};
    std::size_t found = 0;
    int i = 0;
    for (auto _ : st) {
        float a = (30 + (i % 121)) * kDeg2Rad;
        auto hits = Physics::segmentCastAll(origin, origin + Vec2{std::cos(a), std::sin(a)} * 10);
        found += hits.size();
        benchmark::DoNotOptimize(hits.data());
        ++i;
    }
    st.counters["hits"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SegmentCast);

void BM_SegmentCastThroughField(benchmark::State& st) {
    Field field(false);
    std::size_t found = 0;
    int i = 0;
    for (auto _ : st) {
        // Straight up through all 70 rows of one column.
        Vec2 a = cell(kRows - 1, i % kCols) - Vec2{0, 1};
        auto hits = Physics::segmentCastAll(a, a + Vec2{0, 0.58f * kRows + 2});
        found += hits.size();
        benchmark::DoNotOptimize(hits.data());
        ++i;
    }
    st.counters["hits"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SegmentCastThroughField);

// The first query after the field scrolled a little places every static body again (770
// balls, and 770 cell boxes when they are on). A step runs between two scrolls, as in a frame.
void BM_SyncAfterFieldScroll(benchmark::State& st) {
    Field field(st.range(0) != 0);
    float y = 0;
    for (auto _ : st) {
        y -= 0.01f;
        field.meshes->transform().setPosition({0, y, 0});
        Physics::sync();
        st.PauseTiming();
        Physics::step(0.02f);
        st.ResumeTiming();
    }
}
BENCHMARK(BM_SyncAfterFieldScroll)->Arg(0)->Arg(1)->ArgName("cells");

// A query when nothing moved since the last one.
void BM_SyncUnchanged(benchmark::State& st) {
    Field field(false);
    for (auto _ : st) Physics::sync();
}
BENCHMARK(BM_SyncUnchanged);

// One physics step with a shot flying under the full field.
void BM_StepWithShot(benchmark::State& st) {
    Field field(false);
    Scene& s = Engine::get().scene();
    GameObject* shot = s.create("ball");
    shot->transform().setPosition({0, 5 - 0.58f * kRows - 2, 0});
    shot->addComponent<CircleCollider>(0.3f);
    auto* rb = shot->addComponent<RigidBody>();
    rb->setGravityScale(0);
    int n = 0;
    for (auto _ : st) {
        if (n++ % 10 == 0) {
            shot->transform().setPosition({0, 5 - 0.58f * kRows - 2, 0});
            rb->setVelocity({0, 0});
        }
        rb->setVelocity({3, 39});
        Physics::step(0.02f);
    }
}
BENCHMARK(BM_StepWithShot);

// Switching the 770 cell boxes on for a shot's placing, a step, and off again.
void BM_ToggleCellBoxes(benchmark::State& st) {
    Field field(false);
    for (auto _ : st) {
        for (bool on : {true, false}) {
            for (GameObject* c : field.cells) c->getComponent<Collider>()->setEnabled(on);
            Physics::step(0.02f);
        }
    }
}
BENCHMARK(BM_ToggleCellBoxes);

} // namespace
