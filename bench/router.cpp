// 1,000 page changes between two pages of 200 objects each, headless, each followed by the
// 250 ms its slide needs; against building and destroying the same page by hand over the same
// frames. The census and the resident memory after the run are compared with those after the
// first 10 changes. Then 1,000 changes 30 ms apart, each interrupting the slide before it, against
// the same changes each waiting for its slide: the objects on show and the heap in use after 100
// and after 1,000 changes, and their ratios to the waiting run's.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "engine/display.hpp"
#include "engine/testing/harness.hpp"
#include "main.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"

namespace {

namespace display = engine::display;

constexpr int kObjects = 200;
constexpr int kChanges = 1000;
constexpr int kEarly = 10;
constexpr double kSettleMs = 250;
constexpr double kInterruptMs = 30;
constexpr int kCheckpoint = 100;

// 20 rows of a group, a panel, a name and seven rectangles (six in the first): 200 objects with
// the page group.
std::shared_ptr<display::Group> page(const std::string& name) {
    auto group = display::newGroup();
    for (int row = 0; row < kObjects / 10; ++row) {
        auto r = display::newGroup(group.get());
        r->setY(row * 22);
        display::newRect(r.get(), 0, 0, 320, 20);
        display::newText(r.get(), name + " " + std::to_string(row), 60, 10, display::kSystemFont,
                         12);
        for (int i = 0; i < 7 - (row == 0 ? 1 : 0); ++i) {
            display::newRect(r.get(), 120 + i * 25, 2, 16, 16);
        }
    }
    return group;
}

long residentKb() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE) / 1024;
}

void record(benchmark::State& state, int done, long& earlyCensus, long& earlyRss) {
    if (done == kEarly) {
        earlyCensus = display::census().total();
        earlyRss = residentKb();
    }
    if (done == kChanges) {
        state.counters["census_after_10"] = static_cast<double>(earlyCensus);
        state.counters["census_after_1000"] = static_cast<double>(display::census().total());
        state.counters["rss_kb_after_10"] = static_cast<double>(earlyRss);
        state.counters["rss_kb_after_1000"] = static_cast<double>(residentKb());
    }
}

void BM_BuildAndDestroyByHand(benchmark::State& state) {
    engine::testing::Harness h;
    long earlyCensus = 0, earlyRss = 0;
    int done = 0;
    for (auto _ : state) {
        auto shown = page(done % 2 == 0 ? "stash" : "home");
        h.advance(kSettleMs);
        shown->removeSelf();
        record(state, ++done, earlyCensus, earlyRss);
    }
}
BENCHMARK(BM_BuildAndDestroyByHand)->Iterations(kChanges)->Unit(benchmark::kMicrosecond);

void registerPages() {
    resetGameGlobals();
    for (const char* name : {"home", "stash"}) {
        GamePages::registerPage(
            name, [name](const PageParams&) { return GamePages::PageGroup{.group = page(name)}; });
    }
}

void BM_ChangePage(benchmark::State& state) {
    engine::testing::Harness h;
    registerPages();
    long earlyCensus = 0, earlyRss = 0;
    int done = 0;
    for (auto _ : state) {
        GamePages::ChangePage(done % 2 == 0 ? "stash" : "home");
        h.advance(kSettleMs);
        record(state, ++done, earlyCensus, earlyRss);
    }
}
BENCHMARK(BM_ChangePage)->Iterations(kChanges)->Unit(benchmark::kMicrosecond);

struct Figures {
    double onShow = 0, heapKb = 0;
};

Figures figures(const engine::testing::Harness& h) {
    return {static_cast<double>(h.objects().size()),
            static_cast<double>(mallinfo2().uordblks) / 1024};
}

// The waiting run's figures at each checkpoint, for the interrupted run's ratios.
std::map<int, Figures>& waitingFigures() {
    static std::map<int, Figures> kept;
    return kept;
}

void report(benchmark::State& state, int done, const Figures& now, bool waiting) {
    const std::string after = "_after_" + std::to_string(done);
    state.counters["on_show" + after] = now.onShow;
    state.counters["heap_kb" + after] = now.heapKb;
    if (waiting) {
        waitingFigures()[done] = now;
    } else if (auto it = waitingFigures().find(done); it != waitingFigures().end()) {
        state.counters["on_show_ratio" + after] = now.onShow / it->second.onShow;
        state.counters["heap_ratio" + after] = now.heapKb / it->second.heapKb;
    }
}

// Changes between the two pages gapMs apart, the figures taken after 100 and after all changes.
void changeEvery(benchmark::State& state, double gapMs) {
    engine::testing::Harness h;
    registerPages();
    const bool waiting = gapMs >= kSettleMs;
    int done = 0;
    for (auto _ : state) {
        GamePages::ChangePage(done % 2 == 0 ? "stash" : "home");
        h.advance(gapMs);
        if (++done == kCheckpoint || done == kChanges) {
            report(state, done, figures(h), waiting);
        }
    }
}

void BM_ChangesEachWaitingForItsSlide(benchmark::State& state) {
    changeEvery(state, kSettleMs);
}
BENCHMARK(BM_ChangesEachWaitingForItsSlide)->Iterations(kChanges)->Unit(benchmark::kMicrosecond);

void BM_ChangesEachInterruptingTheSlide(benchmark::State& state) {
    changeEvery(state, kInterruptMs);
}
BENCHMARK(BM_ChangesEachInterruptingTheSlide)->Iterations(kChanges)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
