// links: progress engine_store engine_core
// The app state holder on every scene start: it reads the 60 currency lists from disk; and the
// money amount of a level, read when a level is won.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "progress/menu_star.h"
#include "progress/money_list.h"

namespace {

void BM_HolderCreation(benchmark::State& state) {
    engine::Log::setQuiet(true);
    engine::SettingsStore::useMemory();
    auto& e = engine::Engine::get();
    e.registerScene("menu",
                    [](engine::Scene& s) { s.create("MenuStar")->addComponent<progress::MenuStar>(); });
    for (auto _ : state) {
        e.loadSceneNow("menu");
        benchmark::DoNotOptimize(progress::MenuStar::Instance);
    }
    e.shutdown();
}
BENCHMARK(BM_HolderCreation)->Unit(benchmark::kMicrosecond);

void BM_ReadOneList(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(progress::readMoneyList("Indonesia"));
}
BENCHMARK(BM_ReadOneList)->Unit(benchmark::kMicrosecond);

void BM_AmountOfALevel(benchmark::State& state) {
    auto list = progress::readMoneyList("English");
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(progress::parseMoneyAmount(list[i]));
        i = (i + 1) % 300;
    }
}
BENCHMARK(BM_AmountOfALevel);

} // namespace
