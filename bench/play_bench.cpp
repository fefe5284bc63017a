// links: boot bot_lib scenes play field progress engine_physics engine_tween engine_store engine_ui
// The costs of level play: one frame of the game scene with a full field, the pots, the
// critters and the aim line drawn under a held finger; and how much faster than real time
// the bot plays a level.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/render.h"
#include "tools/bot/bot.h"

namespace {

// A full field: 70 rows of eleven balls in five colours, a few random ones among them.
std::filesystem::path fullLevel() {
    static std::filesystem::path p = [] {
        std::string t = "MODE 0\nSIZE 11/70\nLIMIT 0/60\nCOLOR LIMIT 5\nSTARS 1000/2000/3000\n";
        for (int r = 0; r < 70; ++r)
            for (int c = 0; c < 11; ++c) {
                int code = (r * 11 + c) % 17 == 0 ? 6 : 1 + ((r / 2 + c / 3) % 5);
                t += std::to_string(code) + (c < 10 ? " " : "\n");
            }
        auto path = std::filesystem::temp_directory_path() / "quillory_play_bench_level.txt";
        std::ofstream(path, std::ios::binary) << t;
        return path;
    }();
    return p;
}

void setUpOnce() {
    static bool once = [] {
        engine::Log::setQuiet(true);
        bot::setUpEngine(false);
        return true;
    }();
    (void)once;
}

// One frame of the game scene on the full field, the finger held (argument 1) so that the
// aim line is laid out (a bounce off the left wall) every frame, or not (0).
void BM_GameFrameFullField(benchmark::State& state) {
    bool aiming = state.range(0) != 0;
    setUpOnce();
    bot::GameSpec spec;
    spec.file = fullLevel();
    bot::prepareGame(spec);
    engine::Engine& e = engine::Engine::get();
    e.loadSceneNow("game");
    for (int i = 0; i < 150; ++i) e.frame(1.f / 60);
    engine::Vec2 at = engine::Camera::main()->worldToScreen({-3.5f, -1});
    if (aiming) engine::Input::push({engine::PointerEvent::Kind::Down, at});
    e.frame(1.f / 60);
    for (auto _ : state) {
        if (aiming) engine::Input::push({engine::PointerEvent::Kind::Move, at});
        e.frame(1.f / 60);
    }
    e.shutdown();
}
BENCHMARK(BM_GameFrameFullField)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Frames while the field moves: the opening scroll of the full field (the first 100
// frames after the scene is built), and the frames after a shot up the middle (its flight,
// the pops and falls, and the scroll that follows). The building is not timed.
void BM_GameFrameFullFieldMoving(benchmark::State& state) {
    const bool afterShot = state.range(0) != 0;
    setUpOnce();
    engine::Engine& e = engine::Engine::get();
    constexpr int kFrames = 100;
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            e.shutdown();
            bot::GameSpec spec;
            spec.file = fullLevel();
            bot::prepareGame(spec);
            e.loadSceneNow("game");
            if (afterShot) {
                for (int i = 0; i < 150; ++i) e.frame(1.f / 60);
                engine::Vec2 at = engine::Camera::main()->worldToScreen({0.2f, 2});
                engine::Input::push({engine::PointerEvent::Kind::Down, at});
                e.frame(1.f / 60);
                engine::Input::push({engine::PointerEvent::Kind::Up, at});
            }
            left = kFrames;
            state.ResumeTiming();
        }
        e.frame(1.f / 60);
        --left;
    }
    e.shutdown();
}
BENCHMARK(BM_GameFrameFullFieldMoving)->Arg(0)->Arg(1)->ArgName("after_shot")->Unit(benchmark::kMicrosecond);

// One frame of the full field drawn at 450 × 800 the way a software window draws it (only the
// changed areas, over the frame before), at rest (0) or with the aim line swept under a held
// finger (1), through the kept layer (1) or without it (0): the frame's cost with its drawing.
void BM_DrawnFrameFullField(benchmark::State& state) {
    const bool aiming = state.range(0) != 0;
    const bool layer = state.range(1) != 0;
    setUpOnce();
    bot::GameSpec spec;
    spec.file = fullLevel();
    bot::prepareGame(spec);
    if (!engine::Renderer::openOffscreen(450, 800)) {
        state.SkipWithError("no off-screen frame");
        return;
    }
    engine::Renderer::drawOffscreenEveryFrame = true;
    engine::Renderer::offscreenKeepsPixels = true;
    engine::Renderer::setKeptLayer(layer);
    engine::Engine& e = engine::Engine::get();
    e.loadSceneNow("game");
    for (int i = 0; i < 150; ++i) e.frame(1.f / 60);
    engine::Vec2 at = engine::Camera::main()->worldToScreen({-2.5f, -1});
    if (aiming) engine::Input::push({engine::PointerEvent::Kind::Down, at});
    e.frame(1.f / 60);
    int step = 0;
    for (auto _ : state) {
        if (aiming) {
            // Across the field and back, a few pixels a frame.
            at.x += (step++ / 60) % 2 ? -4.f : 4.f;
            engine::Input::push({engine::PointerEvent::Kind::Move, at});
        }
        e.frame(1.f / 60);
    }
    state.counters["layer_commands"] = static_cast<double>(engine::Renderer::keptLayer().commands);
    e.shutdown();
    engine::Renderer::close();
    engine::Renderer::drawOffscreenEveryFrame = false;
    engine::Renderer::offscreenKeepsPixels = false;
    engine::Renderer::setKeptLayer(true);
}
BENCHMARK(BM_DrawnFrameFullField)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->ArgNames({"aiming", "layer"})
    ->Unit(benchmark::kMicrosecond);

// Whole levels played by the bot: the game time simulated per second of computing.
void BM_BotPlaysLevel(benchmark::State& state) {
    setUpOnce();
    double simulated = 0, wall = 0;
    int wins = 0, games = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        bot::GameSpec spec;
        spec.level = static_cast<int>(state.range(0));
        spec.seed = seed++;
        auto t0 = std::chrono::steady_clock::now();
        bot::GameResult r = bot::playGame(spec);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated += r.simulatedSeconds;
        wins += r.win;
        ++games;
    }
    state.counters["times_real_time"] = wall > 0 ? simulated / wall : 0;
    state.counters["game_seconds"] = simulated / games;
    state.counters["wins"] = wins;
}
BENCHMARK(BM_BotPlaysLevel)->Arg(5)->Arg(12)->Arg(16)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
