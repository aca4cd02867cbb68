// The frame cost of a coasting list of many rows, headless, against the engine moving the same
// list with a plain transition (the cheapest way the engine moves it); what measuring the list
// costs; and the cost of a press, against the engine's hit test that every press pays. Every row is
// a content group with a backing picture and a label, as the screens' item rows are; the list is
// 34,000 units long whatever the row count, so the flick coasts the same distance.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/events.hpp"
#include "engine/testing/harness.hpp"
#include "engine/transition.hpp"
#include "kit/table-list.hpp"
#include "kit/tableView.hpp"
#include "main.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/registry.hpp"

namespace {

namespace display = engine::display;
using display::Phase;

constexpr double kFrame = 1000.0 / 60.0;
constexpr double kListHeight = 34000;

std::shared_ptr<tableView::List> buildList(int rows) {
    resetGameGlobals();
    std::vector<tableView::RowRecord> records;
    for (int i = 0; i < rows; ++i) {
        auto content = display::newGroup();
        display::newRect(content.get(), 0, 0, 267, kListHeight / rows);
        display::newText(content.get(), "Trinkle " + std::to_string(i), 60, 10,
                         display::kSystemFont, 12);
        records.push_back({{"content", content}});
    }
    TableListOptions options;
    options.top = 0;
    options.padding = 0;
    options.bottom = 120;
    auto group = tableList(std::move(records), options);
    return std::static_pointer_cast<tableView::List>(group->child(0));
}

void frame(engine::testing::Harness& h) {
    h.clock().advanceMs(kFrame);
    h.runtime().update();
}

// A flick down at 3 units a millisecond from the middle of the list.
void flick(engine::testing::Harness& h, tableView::List& list) {
    list.scrollTo(-kListHeight / 2, 0);
    double y = 100;
    h.touch(Phase::Began, 100, y);
    for (int i = 0; i < 4; ++i) {
        y += 3 * kFrame;
        h.touch(Phase::Moved, 100, y);
        frame(h);
    }
    h.touch(Phase::Ended, 100, y);
}

void BM_CoastFrame(benchmark::State& state) {
    engine::testing::Harness h;
    auto list = buildList(static_cast<int>(state.range(0)));
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        flick(h, *list);
        state.ResumeTiming();
        while (engine::events::listenerCount("enterFrame") > 0) {
            frame(h);
            ++frames;
        }
    }
    state.counters["per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CoastFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Baseline: the same list moved over the same number of frames by a transition.
void BM_TweenFrame(benchmark::State& state) {
    engine::testing::Harness h;
    auto list = buildList(static_cast<int>(state.range(0)));
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        list->scrollTo(-kListHeight / 2, 0);
        engine::transition::Params params;
        params.y = -kListHeight / 2 + 450;
        params.time = 54 * kFrame;
        auto tween = engine::transition::to(list, params);
        state.ResumeTiming();
        while (engine::transition::isRunning(tween)) {
            frame(h);
            ++frames;
        }
    }
    state.counters["per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenFrame)->Arg(1000)->Unit(benchmark::kMillisecond);

// What measuring the list's bounds costs: once per touch, never per frame.
void BM_MeasureList(benchmark::State& state) {
    engine::testing::Harness h;
    auto list = buildList(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(list->height());
    }
}
BENCHMARK(BM_MeasureList)->Arg(1000)->Unit(benchmark::kMillisecond);

// A press and release on a row: the list measures its bounds once per touch.
void BM_Press(benchmark::State& state) {
    engine::testing::Harness h;
    auto list = buildList(static_cast<int>(state.range(0)));
    list->scrollTo(-kListHeight / 2, 0);
    for (auto _ : state) {
        h.touch(Phase::Began, 100, 200);
        h.touch(Phase::Ended, 100, 200);
    }
}
BENCHMARK(BM_Press)->Arg(1000)->Unit(benchmark::kMillisecond);

// Baseline: the engine's hit test for the same point, which every press pays.
void BM_HitTest(benchmark::State& state) {
    engine::testing::Harness h;
    auto list = buildList(static_cast<int>(state.range(0)));
    list->scrollTo(-kListHeight / 2, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(display::hitTest(100, 200));
    }
}
BENCHMARK(BM_HitTest)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
