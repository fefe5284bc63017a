// links: app_lib bot_lib
// What recording costs the window while nobody presses F12: the checksum of the game's state
// (taken every few frames), on the game scene of a full field (argument 0) or a shipped level, and
// a frame of the full field with the recorder on and off.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/recorder.h"
#include "app/recording.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tools/bot/bot.h"

namespace {

// The game scene of level `level`, or of a full field (70 rows of eleven balls) for 0, settled
// after its opening scroll.
engine::Engine& settledGame(int level) {
    engine::Log::setQuiet(true);
    static bool once = (bot::setUpEngine(false), true);
    (void)once;
    bot::GameSpec spec;
    if (level == 0) {
        std::string t = "MODE 0\nSIZE 11/70\nLIMIT 0/60\nCOLOR LIMIT 5\nSTARS 1000/2000/3000\n";
        for (int r = 0; r < 70; ++r)
            for (int c = 0; c < 11; ++c)
                t += std::to_string(1 + ((r / 2 + c / 3) % 5)) + (c < 10 ? " " : "\n");
        auto path = std::filesystem::temp_directory_path() / "quillory_recording_bench_level.txt";
        std::ofstream(path, std::ios::binary) << t;
        spec.file = path;
    } else {
        spec.level = level;
    }
    bot::prepareGame(spec);
    engine::Engine& e = engine::Engine::get();
    e.loadSceneNow("game");
    for (int i = 0; i < 150; ++i) e.frame(1.f / 60);
    return e;
}

void BM_StateChecksum(benchmark::State& state) {
    engine::Engine& e = settledGame(static_cast<int>(state.range(0)));
    state.counters["objects"] = static_cast<double>(e.scene().objects().size());
    for (auto _ : state) benchmark::DoNotOptimize(app::stateChecksum());
    e.shutdown();
}
BENCHMARK(BM_StateChecksum)->Arg(0)->Arg(14)->Unit(benchmark::kMicrosecond);

// A resting frame of the full field, without (0) and with (1) a window's recorder keeping it.
void BM_FrameRecorded(benchmark::State& state) {
    engine::Engine& e = settledGame(0);
    std::optional<app::Recorder> rec;
    if (state.range(0)) {
        app::Recording header;
        header.window = true;
        rec.emplace(header);
    }
    for (auto _ : state) e.frame(1.f / 60);
    rec.reset();
    e.shutdown();
}
BENCHMARK(BM_FrameRecorded)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
