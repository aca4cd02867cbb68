// The kit's labelled button against the same five engine objects made by hand (the baseline),
// and a second of 100 pulsing rarity names, registered for the page, against 100 engine
// transition loops that register nothing (the baseline).
#include "kit/buttons.hpp"
#include "kit/rarity.hpp"

#include "engine/resources.hpp"
#include "engine/testing/harness.hpp"
#include "engine/transition.hpp"
#include "main.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/registry.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

namespace display = engine::display;
namespace transition = engine::transition;

// Each benchmark builds its own Bench, so it starts with a new harness and reset game state. The
// button pair creates and removes one button per iteration, so groups do not pile up. The pulse
// pair starts 100 endless animations before the loop and then times only the harness moving its
// clock on by one second.
constexpr int kNames = 100;

// The harness member is constructed before this constructor's body runs, so the resets and the
// asset root are applied with the harness already in place.
struct Bench {
    Bench() {
        resetGameGlobals();
        resetConfig();
        engine::resources::setRoot(DROSSMOOR_ASSETS_DIR);
    }
    engine::testing::Harness harness{320, 480};
};

void BM_EngineButtonObjects(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        auto button = display::newGroup();
        auto fill = display::newRoundedRect(button.get(), 3, 2, 70, 28, 3);
        fill->setFillColor(cl_buttonbg.color());
        auto label =
            display::newEmbossedText(button.get(), "Sell", 36.5, 16, display::kSystemFontBold, 12);
        label->setColor(cl_buttontext.color());
        auto left = display::newImage(button.get(), "images/buttons/button_left.png");
        auto middle = display::newImage(button.get(), "images/buttons/button_middle.png", 6);
        // The middle piece starts at 6, so a picture one unit wide stretched 61 times ends at 67,
        // where the right piece begins.
        middle->setXScale(61);
        display::newImage(button.get(), "images/buttons/button_right.png", 67);
        benchmark::DoNotOptimize(button->numChildren());
        button->removeSelf();
    }
}
BENCHMARK(BM_EngineButtonObjects);

void BM_GetButtonShiny(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        auto button = GameUtils::GetButton("Sell", 70, 20);
        benchmark::DoNotOptimize(button->numChildren());
        button->removeSelf();
    }
}
BENCHMARK(BM_GetButtonShiny);

// Names sit 4 units apart, so the last one is at 396, still inside the 480-unit screen.
std::vector<std::shared_ptr<display::Text>> names(display::Group& page) {
    std::vector<std::shared_ptr<display::Text>> texts;
    for (int i = 0; i < kNames; ++i) {
        texts.push_back(
            display::newText(&page, "Heirloom", 100, i * 4.0, display::kSystemFont, 12));
    }
    return texts;
}

// Each finished transition starts the opposite one: 500 ms down to 0.6, then 500 ms back to 1.0,
// so one cycle fills the second that is timed. The callback holds a handle instead of a shared
// pointer, so it does not keep the object alive, and the loop ends once lock() finds it gone.
void engineLoop(const display::Handle<>& target, bool down) {
    if (auto object = target.lock()) {
        transition::to(object, {.alpha = down ? 0.6 : 1.0,
                                .time = 500,
                                .onComplete = [target, down](display::Object&) {
                                    engineLoop(target, !down);
                                }});
    }
}

void BM_EngineLoopsOneSecond(benchmark::State& state) {
    Bench bench;
    auto page = display::newGroup();
    for (const auto& text : names(*page)) {
        engineLoop(display::ObjectPtr(text), true);
    }
    for (auto _ : state) {
        bench.harness.advance(1000);
    }
}
BENCHMARK(BM_EngineLoopsOneSecond);

void BM_PulseTextOneSecond(benchmark::State& state) {
    Bench bench;
    auto page = display::newGroup();
    for (const auto& text : names(*page)) {
        // The 0.6 matches the low alpha of engineLoop.
        GameUtils::PulseText(text, 0.6);
    }
    for (auto _ : state) {
        bench.harness.advance(1000);
    }
}
BENCHMARK(BM_PulseTextOneSecond);

}  // namespace

BENCHMARK_MAIN();
