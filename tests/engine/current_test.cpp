#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/display.hpp"
#include "engine/events.hpp"
#include "engine/input.hpp"
#include "engine/testing/harness.hpp"
#include "engine/timer.hpp"
#include "engine/transition.hpp"

namespace {

namespace display = engine::display;

// With no runtime, what needs one is a programming error, and cancelling is a no-op: a hook that
// runs after its runtime is gone must not crash.
TEST(Current, WithoutARuntimeWorkThrowsAndCancellingDoesNothing) {
    ASSERT_FALSE(engine::hasRuntime());
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    const Case throwing[] = {
        {"stage", [] { display::stage(); }},
        {"timer", [] { engine::timer::performWithDelay(10, [](const auto&) {}); }},
        {"listener", [] { engine::events::addEventListener("enterFrame", [](const auto&) {}); }},
        {"dispatch",
         [] {
             engine::events::dispatchEvent({{"name", "tick"}});
         }},
        {"touch", [] { engine::input::touch(display::Phase::Began, 1, 1); }},
    };
    for (const auto& c : throwing) {
        EXPECT_THROW(c.call(), std::logic_error) << c.name;
    }
    EXPECT_FALSE(engine::timer::cancel({}));
    EXPECT_FALSE(engine::transition::cancel({}));
    EXPECT_NO_THROW(engine::events::removeEventListener(1));
}

// A harness inside another makes its parts current and gives the outer ones back when it goes.
TEST(Current, AnInnerRuntimeHandsItsPartsBackToTheOuterOne) {
    engine::testing::Harness outer;
    int fired = 0;
    {
        engine::testing::Harness inner;
        EXPECT_EQ(&display::stage(), &inner.stage());
        engine::timer::performWithDelay(10, [&](const auto&) { fired += 10; });
    }
    EXPECT_EQ(&display::stage(), &outer.stage());
    engine::timer::performWithDelay(20, [&](const auto&) { fired += 1; });
    auto dot = display::newCircle(nullptr, 0, 0, 4);
    engine::transition::to(dot, {.x = 50, .time = 100});
    outer.advance(200);
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(dot->x(), 50);
}

}  // namespace
