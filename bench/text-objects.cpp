// Making one fitted, left-anchored design text (leftText: scaling, byte-length fitting, font
// mapping, anchoring) against the engine's own text object anchored the same way (the baseline).
// Both measure the glyphs once, for the anchor; the fitting itself measures nothing.
#include "runtime/general-utils.hpp"

#include "engine/testing/harness.hpp"
#include "runtime/config-trinkle.hpp"

#include <benchmark/benchmark.h>

namespace {

const char* const kLabel = "Rusty Lantern of the Old Quarry";

void BM_EngineText(benchmark::State& state) {
    engine::testing::Harness harness(480, 720);
    for (auto _ : state) {
        auto text = engine::display::newText(nullptr, kLabel, 15, 50, "Economica-Regular", 18);
        text->setAnchor(0, 0.5);
        text->setPosition(15, 50);
        benchmark::DoNotOptimize(text->size());
        text->removeSelf();
    }
}
BENCHMARK(BM_EngineText);

void BM_LeftTextFitted(benchmark::State& state) {
    engine::testing::Harness harness(480, 720);
    resetConfig();
    TextOptions miso{.font = "Miso"};
    for (auto _ : state) {
        auto text = leftText(kLabel, 10, 50, 12, false, ColorTriple{60, 40, 20}, 100, miso);
        benchmark::DoNotOptimize(text->size());
        text->removeSelf();
    }
}
BENCHMARK(BM_LeftTextFitted);

}  // namespace

BENCHMARK_MAIN();
