/*
 * Checks when timers fire, repeat, stop and survive errors, with time moved forward by the
 * harness's advance. Callbacks record into locals captured by reference, which the tests compare
 * after each advance.
 */
#include "engine/timer.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/harness.hpp"

namespace {

using engine::testing::Harness;
namespace timer = engine::timer;

TEST(Timer, FiresAtItsDelayAndNotBefore) {
    Harness h;
    int fired = 0;
    timer::performWithDelay(100, [&](const timer::TimerEvent&) { ++fired; });
    h.advance(99);
    EXPECT_EQ(fired, 0);
    h.advance(1);
    EXPECT_EQ(fired, 1);
    h.advance(1000);
    EXPECT_EQ(fired, 1);
}

TEST(Timer, RepeatsTheGivenNumberOfTimesOrForEver) {
    struct Case {
        int iterations;
        double after;
        int expected;
    };
    // Three iterations stop at 3 although 1000 has room for ten periods of 100. Both 0 and -1
    // repeat without end, so 1000 gives 10 and 550 gives 5.
    const Case cases[] = {{3, 1000, 3}, {0, 1000, 10}, {-1, 550, 5}, {1, 1000, 1}};
    for (const auto& c : cases) {
        Harness h;
        int count = 0;
        timer::performWithDelay(
            100, [&](const timer::TimerEvent& e) { count = e.count; }, c.iterations);
        h.advance(c.after);
        EXPECT_EQ(count, c.expected) << "iterations " << c.iterations;
    }
}

TEST(Timer, CancelledTimerNeverFires) {
    Harness h;
    int fired = 0;
    auto t = timer::performWithDelay(
        100, [&](const timer::TimerEvent&) { ++fired; }, 0);
    h.advance(250);
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(timer::cancel(t));
    // Only the first cancel finds a running timer, so the second returns false.
    EXPECT_FALSE(timer::cancel(t));
    h.advance(1000);
    EXPECT_EQ(fired, 2);
}

TEST(Timer, CallbackMayCancelAndAddOthersDuringATick) {
    Harness h;
    std::vector<std::string> log;
    // Declared ahead of the first callback, which captures it by reference; it is filled in before
    // time moves.
    timer::TimerHandle second;
    timer::performWithDelay(50, [&](const timer::TimerEvent&) {
        log.push_back("first");
        timer::cancel(second);
        timer::performWithDelay(10, [&](const timer::TimerEvent&) { log.push_back("added"); });
    });
    second =
        timer::performWithDelay(50, [&](const timer::TimerEvent&) { log.push_back("second"); });
    h.advance(50);
    // Both timers are due at 50, yet the cancelled one stays silent within that same tick. The
    // added timer counts from 50 and fires at 60.
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    h.advance(10);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST(Timer, ThrowingCallbackDoesNotStopOthers) {
    Harness h;
    int fired = 0;
    // The exception must not leave advance or keep the other timer due at the same moment from
    // running.
    timer::performWithDelay(10, [](const timer::TimerEvent&) { throw std::runtime_error("boom"); });
    timer::performWithDelay(10, [&](const timer::TimerEvent&) { ++fired; });
    h.advance(20);
    EXPECT_EQ(fired, 1);
}

}  // namespace
