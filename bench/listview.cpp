// The frame cost of a coasting list of many rows, headless, against the engine moving the same
// list with a plain transition (the cheapest way the engine moves it); what measuring the list
// costs; and the cost of a press, against the engine's hit test that every press pays. Every row is
// a content group with a backing picture and a label, as the screens' item rows are; the list is
// 34,000 units long whatever the row count, so the flick coasts the same distance. Then the cost
// of building a list per row from 10 to 10,000 rows, then of 100 and 10,000 rows in turns, against
// making the same rows' contents alone.
// Last, the heap the leaderboard rows hold per player.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "bench/in-turns.hpp"
#include "engine/events.hpp"
#include "engine/resources.hpp"
#include "engine/testing/harness.hpp"
#include "engine/transition.hpp"
#include "kit/ranked-rows.hpp"
#include "kit/table-list.hpp"
#include "kit/tableView.hpp"
#include "main.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/record.hpp"
#include "runtime/records/opponent.hpp"
#include "runtime/registry.hpp"

namespace {

namespace display = engine::display;
using display::Phase;

constexpr double kFrame = 1000.0 / 60.0;
constexpr double kListHeight = 34000;

// Every call's labels are new, as a new list's are: a label measured before would be found in
// the engine's cache of text sizes, which holds a thousand-row list and not a ten-thousand-row
// one, and a repeated list would then cost less the shorter it is.
std::vector<tableView::RowRecord> rowRecords(int rows) {
    static int calls = 0;
    const std::string label = "Trinkle " + std::to_string(++calls) + ".";
    std::vector<tableView::RowRecord> records;
    for (int i = 0; i < rows; ++i) {
        auto content = display::newGroup();
        display::newRect(content.get(), 0, 0, 267, kListHeight / rows);
        display::newText(content.get(), label + std::to_string(i), 60, 10, display::kSystemFont,
                         12);
        records.push_back({{"content", content}});
    }
    return records;
}

std::shared_ptr<tableView::List> listOf(std::vector<tableView::RowRecord> records) {
    TableListOptions options;
    options.top = 0;
    options.padding = 0;
    options.bottom = 120;
    auto group = tableList(std::move(records), options);
    return std::static_pointer_cast<tableView::List>(group->child(0));
}

std::shared_ptr<tableView::List> buildList(int rows) {
    resetGameGlobals();
    return listOf(rowRecords(rows));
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

// Building a list of rows; per_row should stay flat from 100 to 10,000 rows.
void BM_BuildList(benchmark::State& state) {
    engine::testing::Harness h;
    const int rows = static_cast<int>(state.range(0));
    resetGameGlobals();
    for (auto _ : state) {
        auto list = listOf(rowRecords(rows));
        state.PauseTiming();
        list->parent()->removeSelf();
        state.ResumeTiming();
    }
    state.counters["per_row"] = benchmark::Counter(
        rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildList)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// What building `lists` lists of `rows` rows costs a row, in ms of processor time; taking the
// lists down is not counted. The lists stay up until all are built, so a turn of small lists holds
// as much memory as one big list and both draw on the heap alike: taken down one by one, each small
// list would be built in the memory of the one before it, while the C library hands a big list's
// memory back to the system when it goes and the next big list touches it all afresh.
double buildCostPerRow(int rows, int lists) {
    double ms = 0;
    std::vector<std::shared_ptr<tableView::List>> built;
    for (int i = 0; i < lists; ++i) {
        ms += bench::cpuMs([&] { built.push_back(listOf(rowRecords(rows))); });
    }
    for (const auto& list : built) {
        list->parent()->removeSelf();
    }
    return ms / (rows * lists);
}

// Lists of 100 and of 10,000 rows built in turns, as many rows of each a turn; flatness is the
// ratio of the median cost a row, 10,000 rows over 100.
void BM_BuildListFlatnessInTurns(benchmark::State& state) {
    engine::testing::Harness h;
    resetGameGlobals();
    std::vector<double> hundred, tenThousand;
    for (auto _ : state) {
        hundred.push_back(buildCostPerRow(100, 100));
        tenThousand.push_back(buildCostPerRow(10000, 1));
    }
    state.counters["per_row_100_us"] = 1e3 * bench::median(hundred);
    state.counters["per_row_10000_us"] = 1e3 * bench::median(tenThousand);
    state.counters["flatness"] = bench::median(tenThousand) / bench::median(hundred);
}
BENCHMARK(BM_BuildListFlatnessInTurns)->Unit(benchmark::kMillisecond)->Iterations(10);

// Baseline: the same rows' contents made and destroyed without a list.
void BM_BuildRowsBaseline(benchmark::State& state) {
    engine::testing::Harness h;
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto records = rowRecords(rows);
        state.PauseTiming();
        for (const auto& record : records) {
            record.front().second->removeSelf();
        }
        state.ResumeTiming();
    }
    state.counters["per_row"] = benchmark::Counter(
        rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildRowsBaseline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A board entry as the server sends it: the player, the guild tag and six equipped trinkles.
nlohmann::json leader(int id) {
    nlohmann::json equipped = nlohmann::json::object();
    for (int i = 0; i < 6; ++i) {
        const int trinkle = id * 10 + i;
        equipped[std::to_string(trinkle)] = {
            {"id", trinkle}, {"name", "Trinkle " + std::to_string(trinkle)},
            {"rarity", 3},   {"quality", 5},
            {"attack", 40},  {"defense", 12},
            {"type", "misc"}};
    }
    return {{"user_data", {{"id", id}, {"user_name", "Player " + std::to_string(id)}}},
            {"user", {{"email", ""}}},
            {"guild_shortname", "OWL"},
            {"user_items_equipped", equipped},
            {"summary", {{"rank", id}, {"trophies", 3}}},
            {"num_trophies", 3}};
}

double heapInUse() {
    return static_cast<double>(mallinfo2().uordblks);
}

// The heap a leaderboard's rows hold per player, against the player's record as read (what the
// rows are built from, freed once the page is built).
void BM_LeaderboardRowsMemory(benchmark::State& state) {
    engine::testing::Harness h;
    resetGameGlobals();
    resetConfig();
    engine::resources::setRoot(DROSSMOOR_ASSETS_DIR);
    user::info = {{"data", {{"mode", 1}}}};  // full mode: every row has its attack button
    const int players = static_cast<int>(state.range(0));
    double held = 0, record = 0;
    for (auto _ : state) {
        state.PauseTiming();
        double before = heapInUse();
        std::vector<records::OpponentRecord> entries;
        for (int id = 1; id <= players; ++id) {
            entries.push_back(records::readOpponent(leader(id)).valueOr());
        }
        record = heapInUse() - before;
        auto content = display::newGroup();
        double y = 0;
        before = heapInUse();
        state.ResumeTiming();
        GamePages::AddPlayerRows(*content, y, entries, {.mode = "leaderboard", .striped = true});
        state.PauseTiming();
        held = heapInUse() - before;
        content->removeSelf();
        state.ResumeTiming();
    }
    state.counters["row_bytes_per_player"] = held / players;
    state.counters["record_bytes_per_player"] = record / players;
}
BENCHMARK(BM_LeaderboardRowsMemory)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
