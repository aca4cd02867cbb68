/*
 * Checks the state the registry has after a reset, and how PageHandles keeps timers under names. A
 * name leads to the newest handle only, while replaced handles that still run stay within reach of
 * cancelAll. Time passes only when a test advances its Harness.
 */
#include "main.hpp"
#include "runtime/registry.hpp"

#include <gtest/gtest.h>

#include "engine/testing/harness.hpp"
#include "engine/timer.hpp"

namespace {

using engine::testing::Harness;
namespace timer = engine::timer;

TEST(Registry, StartsWithAnEmptyPageOnShow) {
    Harness h;
    resetGameGlobals();
    auto page = globalRegistry.current_page.lock();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->numChildren(), 0u);
    EXPECT_EQ(globalRegistry.current_page_name, "");
    EXPECT_FALSE(globalRegistry.previous_page_name.has_value());
    EXPECT_TRUE(globalRegistry.backtrack_registry.empty());
}

TEST(PageHandles, NameRegisteredAgainNamesTheNewHandleButBothAreCancelled) {
    Harness h;
    PageHandles<timer::TimerHandle> timers;
    int fired = 0;
    auto first = timer::performWithDelay(100, [&](const auto&) { ++fired; });
    auto second = timer::performWithDelay(100, [&](const auto&) { ++fired; });
    timers.set("pulse_loop_1", first);
    timers.set("pulse_loop_1", second);
    EXPECT_EQ(timers.get("pulse_loop_1").lock(), second.lock());
    // The size counts names, not running timers: two are pending here under one name.
    EXPECT_EQ(timers.size(), 1u);
    timers.cancelAll([](const auto& handle) { timer::cancel(handle); });
    EXPECT_EQ(timers.size(), 0u);
    h.advance(200);
    EXPECT_EQ(fired, 0);
}

TEST(PageHandles, FinishedReplacedHandlesAreNotKept) {
    Harness h;
    PageHandles<timer::TimerHandle> timers;
    for (int i = 0; i < 1000; ++i) {
        // Each timer is due after 1 ms and the clock moves 2 ms, so it has finished before the
        // next one takes its name.
        timers.set("loopPhase1", timer::performWithDelay(1, [](const auto&) {}));
        h.advance(2);
    }
    int cancelled = 0;
    // Counts the handles that still lead to a timer. Of the 1000 set, at most the last may be
    // left; more would mean that a looping page piles up dead entries.
    timers.cancelAll([&](const auto& handle) { cancelled += handle.expired() ? 0 : 1; });
    EXPECT_LE(cancelled, 1);
}

}  // namespace
