// links: engine_locale engine_core
// The locale services the game calls while it runs: the balance label formats its amount every
// frame, windows shape their Arabic texts when shown, the hyperlink label scans its markup.
#include <benchmark/benchmark.h>

#include "engine/locale/arabic.h"
#include "engine/locale/dates.h"
#include "engine/locale/numbers.h"
#include "engine/locale/regex.h"

namespace {

// The amount grows each pass, so the same number is not formatted over and over; 0.25 adds without
// rounding here.
void BM_FormatN2(benchmark::State& state) {
    double v = 1234.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::formatN2(v, "de-DE"));
        v += 0.25;
    }
}
BENCHMARK(BM_FormatN2);

// Only the first seven characters are read back, so the parsed value can be shorter than the
// formatted one: 1234.5678 would come back as 1234.56.
void BM_FormatGeneralAndReadBack(benchmark::State& state) {
    double v = 1234.5678;
    for (auto _ : state) {
        auto text = engine::formatGeneral(v, "en-US");
        benchmark::DoNotOptimize(engine::parseNumber(text.substr(0, 7), "en-US"));
        v += 1.125;
    }
}
BENCHMARK(BM_FormatGeneralAndReadBack);

// The clock is read once, before timing starts, so every pass formats and parses the same moment.
void BM_DateTimeRoundTrip(benchmark::State& state) {
    auto t = engine::WallClock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::parseDateTime(engine::formatDateTime(t, "en-US"), "en-US"));
}
BENCHMARK(BM_DateTimeRoundTrip);

// The sample mixes Arabic letters, digits and a line break. Throughput counts UTF-8 bytes, not
// letters, and an Arabic letter takes two.
void BM_ShapeArabicSentence(benchmark::State& state) {
    const std::string text = "اسحب النقود عندما تحصل على 50 دولارًا\nالمستويات المتبقية للحصول على المزيد";
    engine::ArabicShapeOptions options{true, engine::ArabicDigits::ArabicIndic};
    for (auto _ : state) benchmark::DoNotOptimize(engine::shapeArabic(text, options));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ShapeArabicSentence);

// The pattern is compiled once, outside the timing. The lazy middle group stops at the nearest
// closing tag, so the text gives two links rather than one long match.
void BM_FindLinks(benchmark::State& state) {
    auto href = engine::Regex::compile("<a href=([^>\\n\\s]+)>(.*?)(</a>)", {.singleLine = true});
    const std::string text =
        "Agree the <a href=https://q.example/privacy.html><color=#098881>Privacy Policy</color>"
        "</a> & <a href=https://q.example/terms.html><color=#098881>Terms of Use</color></a>";
    for (auto _ : state) benchmark::DoNotOptimize(href->findAll(text));
}
BENCHMARK(BM_FindLinks);

} // namespace
