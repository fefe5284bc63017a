// links: engine_text
// Laying out and meshing a 40-character label, from scratch, after a size change (shaping
// kept) and unchanged (the kept mesh is returned).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.h"
#include "engine/text/layout.h"

using namespace engine;
using namespace engine::text;

namespace {

// The index is the benchmark's argument, 0 to 2. The strings are static, so they are built once
// and the returned reference stays valid.
const std::string& sample(int64_t which) {
    static const std::string texts[] = {
        "Withdraw cash when you get $50 today!!", // Latin, 38 characters
        "اضغط للمتابعة واحصل على المكافأة الآن",  // Arabic, right to left
        "जारी रखने के लिए टैप करें और इनाम पाएँ",       // Devanagari, with conjuncts
    };
    return texts[which];
}

TextStyle labelStyle() {
    TextStyle s;
    s.size = 32;
    s.hAlign = HAlign::Center;
    s.vAlign = VAlign::Middle;
    return s;
}

constexpr Rect kBox{-200, -60, 400, 120};

// Each timed pass makes its own TextLayout, so nothing held in a layout object can be reused and
// the whole path from shaping to mesh is measured.
void BM_LayoutAndMeshLabel(benchmark::State& state) {
    Log::setQuiet(true);
    const std::string& text = sample(state.range(0));
    TextStyle style = labelStyle();
    {
        // The throwaway layout takes the first-use cost before the timed loop starts, and its
        // scope ends so that only shared caches stay warm.
        TextLayout warm;
        warm.build(text, style, kBox);
    } // fonts opened, glyphs rasterised
    for (auto _ : state) {
        TextLayout layout;
        benchmark::DoNotOptimize(layout.build(text, style, kBox).vertices.data());
    }
}
BENCHMARK(BM_LayoutAndMeshLabel)->Arg(0)->Arg(1)->Arg(2);

void BM_RelayoutNewSize(benchmark::State& state) {
    Log::setQuiet(true);
    const std::string& text = sample(state.range(0));
    TextStyle style = labelStyle();
    TextLayout layout;
    layout.build(text, style, kBox);
    // Both sizes, 32 and then 30, are built once up front so that neither has its first use inside
    // the timing.
    style.size = 30;
    layout.build(text, style, kBox);
    float sizes[2] = {30, 32};
    int i = 0;
    for (auto _ : state) {
        // The index flips 1, 0, 1, so the first timed pass asks for 32 after the 30 built above
        // and every pass sees a changed size.
        style.size = sizes[i ^= 1];
        benchmark::DoNotOptimize(layout.build(text, style, kBox).vertices.data());
    }
}
BENCHMARK(BM_RelayoutNewSize)->Arg(0)->Arg(1)->Arg(2);

void BM_RemeshUnchangedLabel(benchmark::State& state) {
    Log::setQuiet(true);
    const std::string& text = sample(state.range(0));
    TextStyle style = labelStyle();
    TextLayout layout;
    layout.build(text, style, kBox);
    for (auto _ : state) benchmark::DoNotOptimize(layout.build(text, style, kBox).vertices.data());
    // A rebuild would raise the revision above 1; the run then reports an error instead of a time
    // for the wrong path.
    if (layout.revision() != 1) state.SkipWithError("an unchanged label was laid out again");
}
BENCHMARK(BM_RemeshUnchangedLabel)->Arg(0)->Arg(1)->Arg(2);

void BM_BestFitLongLabel(benchmark::State& state) {
    Log::setQuiet(true);
    // Three 38-character copies and two spaces make 116 characters, to be fitted between sizes 10
    // and 48.
    std::string text = sample(0) + " " + sample(0) + " " + sample(0);
    TextStyle style = labelStyle();
    style.bestFit = true;
    style.minSize = 10;
    style.maxSize = 48;
    Rect box{-150, -40, 300, 80};
    {
        TextLayout warm;
        warm.build(text, style, box);
    }
    for (auto _ : state) {
        TextLayout layout;
        benchmark::DoNotOptimize(layout.build(text, style, box).fontSize);
    }
}
BENCHMARK(BM_BestFitLongLabel);

} // namespace
