// links: boot scenes field progress engine_physics engine_tween engine_store
// The field's costs: reading and building a full 70-row level, and one frame of the game
// scene playing it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/boot.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/store/settings_store.h"
#include "engine/tween/tween.h"
#include "field/creator_ball.h"
#include "field/field_templates.h"
#include "field/level_data.h"
#include "scenes/scenes.h"

namespace {

// A full field: 70 rows of eleven balls in five colours, a few random ones among them.
std::string fullLevel() {
    std::string t = "MODE 0\nSIZE 11/70\nLIMIT 0/60\nCOLOR LIMIT 5\nSTARS 1000/2000/3000\n";
    for (int r = 0; r < 70; ++r) {
        for (int c = 0; c < 11; ++c) {
            int code = (r * 11 + c) % 17 == 0 ? 6 : 1 + ((r / 2 + c / 3) % 5);
            t += std::to_string(code) + (c < 10 ? " " : "\n");
        }
    }
    return t;
}

std::filesystem::path levelFile() {
    static std::filesystem::path p = [] {
        auto path = std::filesystem::temp_directory_path() / "quillory_field_bench_level.txt";
        std::ofstream(path, std::ios::binary) << fullLevel();
        return path;
    }();
    return p;
}

void setUp() {
    static bool once = [] {
        app::Boot boot;
        boot.quiet = true;
        return app::startEngine(boot);
    }();
    (void)once;
    app::resetProcessState(1);
    engine::SettingsStore::useMemory();
    scenes::playLevelFile(levelFile());
}

std::size_t countBalls() {
    std::size_t n = 0;
    for (auto& o : engine::currentScene().objects()) n += o->name().starts_with("ball_hd");
    return n;
}

void BM_ParseFullLevel(benchmark::State& state) {
    std::string text = fullLevel();
    field::LevelFileValues values;
    for (auto _ : state) {
        auto r = field::parseLevelText(text, values);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ParseFullLevel);

// The scene built and its first frame run: the level read, 781 cells, 770 balls, the
// neighbour links and the occupancy scan.
void BM_LoadAndBuildFullLevel(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        setUp();
        state.ResumeTiming();
        engine::Engine::get().loadSceneNow("game");
        engine::Engine::get().frame(1.f / 60);
        benchmark::DoNotOptimize(field::creatorBall::Instance);
    }
    state.counters["balls"] = static_cast<double>(countBalls());
    engine::Engine::get().shutdown();
}
BENCHMARK(BM_LoadAndBuildFullLevel)->Unit(benchmark::kMillisecond);

// One frame of the game scene with the full level on it, once the opening scroll is done.
void BM_FrameWithFullLevel(benchmark::State& state) {
    setUp();
    engine::Engine& e = engine::Engine::get();
    e.loadSceneNow("game");
    for (int i = 0; i < 150; ++i) e.frame(1.f / 60);
    for (auto _ : state) e.frame(1.f / 60);
    state.counters["balls"] = static_cast<double>(countBalls());
    e.shutdown();
}
BENCHMARK(BM_FrameWithFullLevel)->Unit(benchmark::kMicrosecond);

} // namespace
