/*
 * Runs EffectUtils::Pulse on the harness clock and checks the fading, its registration and its
 * refusal of a null object. Each test starts its own harness first, since the tweens belong to its
 * runtime.
 */
#include "runtime/effect-utils.hpp"

#include <gtest/gtest.h>

#include "engine/testing/harness.hpp"
#include "engine/transition.hpp"
#include "main.hpp"
#include "runtime/registry.hpp"

namespace {

using engine::testing::Harness;
namespace display = engine::display;

TEST(Pulse, FadesDownAndBackForEver) {
    Harness h;
    resetGameGlobals();
    auto icon = display::newRect(nullptr, 0, 0, 10, 10);
    EffectUtils::Pulse(icon, 0.3);
    struct Case {
        double at, alpha;
    };
    // One direction takes 500 ms, so 250 ms is halfway: (1 + 0.3) / 2 = 0.65. Whole seconds end a
    // full cycle, and 5000 shows that it keeps repeating.
    const Case cases[] = {{250, 0.65}, {500, 0.3}, {750, 0.65}, {1000, 1}, {1500, 0.3}, {5000, 1}};
    double now = 0;
    for (const Case& c : cases) {
        // The clock moves by a span, so the time already passed is subtracted.
        h.advance(c.at - now);
        now = c.at;
        EXPECT_NEAR(icon->alpha(), c.alpha, 0.03) << "at " << c.at;
    }
}

TEST(Pulse, EveryLoopIsRegisteredForThePage) {
    Harness h;
    resetGameGlobals();
    std::vector<std::shared_ptr<display::Rect>> icons;
    for (int i = 0; i < 3; ++i) {
        icons.push_back(display::newRect(nullptr, 0, 0, 10, 10));
        EffectUtils::Pulse(icons.back(), 0.5, 200);
    }
    h.advance(700);
    EXPECT_EQ(h.runtime().tweens().running(), 3u);
    // Cancelling through the page's registry must stop the three loops; one that was not
    // registered would keep running.
    globalRegistry.page_transitions.cancelAll(
        [](const auto& handle) { engine::transition::cancel(handle); });
    EXPECT_EQ(h.runtime().tweens().running(), 0u);
}

TEST(Pulse, WithoutAnObjectIsAnError) {
    Harness h;
    EXPECT_THROW(EffectUtils::Pulse(nullptr, 0.3), std::invalid_argument);
}

}  // namespace
