// Typing one character into a field that holds a long text (the shown part found by halving),
// against the same fit found by dropping one character at a time; and one loop step with 50
// bound controls to follow, against a step with none.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/display.hpp"
#include "engine/native_layer.hpp"
#include "engine/sdl/fonts.hpp"
#include "engine/testing/harness.hpp"
#include "engine/text_fit.hpp"
#include "engine/text_input.hpp"

namespace {

namespace display = engine::display;
namespace native = engine::native;

const std::string kLongText = [] {
    std::string text;
    while (text.size() < 2000) {
        text += "trinkle ";
    }
    return text;
}();
constexpr double kInnerWidth = 192;

bool fits(const std::string& s) {
    return engine::sdl::measureText(display::kSystemFont, 14, s, 0)[0] <= kInnerWidth;
}

void BM_TypeIntoLongField(benchmark::State& state) {
    engine::testing::Harness h;
    auto field = native::newTextField(nullptr, 160, 100, 200, 25);
    field->setText(kLongText);
    native::setKeyboardFocus(field);
    for (auto _ : state) {
        native::textInput("x");
        native::keyDown(native::Key::Backspace);
    }
}
BENCHMARK(BM_TypeIntoLongField)->Unit(benchmark::kMicrosecond);

// The baseline: drop characters from the front one at a time until the rest fits, twice (the
// type and the backspace of the loop above).
void BM_LinearFitBaseline(benchmark::State& state) {
    for (auto _ : state) {
        for (int round = 0; round < 2; ++round) {
            auto starts = native::characterStarts(kLongText);
            std::size_t i = 0;
            while (i + 1 < starts.size() && !fits(kLongText.substr(starts[i]))) {
                ++i;
            }
            benchmark::DoNotOptimize(i);
        }
    }
}
BENCHMARK(BM_LinearFitBaseline)->Unit(benchmark::kMicrosecond);

void step(benchmark::State& state, int controls) {
    engine::testing::Harness h;
    auto page = display::newGroup();
    for (int i = 0; i < controls; ++i) {
        native::newTextField(page.get(), 160, 10 + i * 9, 200, 8);
    }
    native::layer();
    for (auto _ : state) {
        h.step();
    }
}

void BM_StepWith50Controls(benchmark::State& state) {
    step(state, 50);
}
BENCHMARK(BM_StepWith50Controls)->Unit(benchmark::kMicrosecond);

void BM_StepWithoutControlsBaseline(benchmark::State& state) {
    step(state, 0);
}
BENCHMARK(BM_StepWithoutControlsBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
