// links: i18n
// The translation table as the windows use it: a label's text when a window is shown, and the
// currency symbol that the balance display asks for every frame (shaped for Arabic script).
#include <benchmark/benchmark.h>

#include "i18n/language_index.h"
#include "i18n/text_catalog.h"
#include "i18n/translation_table.h"

namespace {

void BM_TranslateEnglish(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(i18n::translate("Tap to continue", 3));
}
BENCHMARK(BM_TranslateEnglish);

void BM_TranslateCountRussian(benchmark::State& state) {
    i18n::TableState s{12, 20};
    for (auto _ : state) benchmark::DoNotOptimize(i18n::translate("levels left to get more", 4, s));
}
BENCHMARK(BM_TranslateCountRussian);

void BM_CurrencySymbolArabic(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(i18n::translate("$", 23));
}
BENCHMARK(BM_CurrencySymbolArabic);

void BM_TextCatalogAllLanguages(benchmark::State& state) {
    for (auto _ : state)
        for (int l : i18n::allLanguageIndexes()) benchmark::DoNotOptimize(i18n::textCatalog(l));
}
BENCHMARK(BM_TextCatalogAllLanguages)->Unit(benchmark::kMillisecond);

} // namespace
