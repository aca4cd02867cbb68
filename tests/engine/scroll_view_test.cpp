/*
 * Checks how a scroll view answers touches, with time moved by the harness. Touches go in through
 * the harness at screen positions, and scrollY() is read back: 0 at the start and negative as the
 * content moves up. Coasting after a release needs frames to pass, so the tests advance the clock
 * and watch the number of enterFrame listeners to see that this work ends.
 */
#include "engine/scroll_view.hpp"

#include <gtest/gtest.h>

#include "engine/events.hpp"
#include "engine/testing/harness.hpp"

namespace {

namespace display = engine::display;
using display::Phase;

struct ScrollViewTest : ::testing::Test {
    // A view of the whole screen with 120 of room below content of the given height.
    std::shared_ptr<display::ScrollView> view(double contentHeight) {
        // The lowest scroll position is the view height less content and padding: 480 - (1000 +
        // 120) = -640 for content of 1000. Content of 200 with its padding takes 320, which fits,
        // so that view rests at 0.
        auto v = display::newScrollView(nullptr, 0, 0,
                                        {.width = 320, .height = 480, .bottomPadding = 120});
        display::newRect(v->content().get(), 20, 0, 280, contentHeight);
        return v;
    }

    // A drag from y0 to y1 in steps of one frame, then a release after holdMs.
    void drag(double y0, double y1, double holdMs = 0) {
        h.touch(Phase::Began, 160, y0);
        const int steps = 5;
        // From 400 to 300 this moves 20 every 16 ms. Without holdMs the release follows the last
        // move at once, so the finger is still in motion when it lets go.
        for (int i = 1; i <= steps; ++i) {
            h.advance(16);
            h.touch(Phase::Moved, 160, y0 + (y1 - y0) * i / steps);
        }
        h.advance(holdMs);
        h.touch(Phase::Ended, 160, y1);
    }

    engine::testing::Harness h;
};

TEST_F(ScrollViewTest, DraggedPastAnEndItFollowsAtHalfPaceAndSpringsBack) {
    struct Case {
        const char* name;
        double contentHeight, from, to;
        double whileHeld, atRest;
    };
    // The part beyond a bound counts half. Dragging from 460 to -340 asks for -800, which is 160
    // past -640, so the view shows -640 - 80 = -720 while held.
    const Case cases[] = {
        {"past the start", 1000, 100, 200, 50, 0},
        {"past the end", 1000, 460, -340, -720, -640},
        {"content that fits", 200, 300, 200, -50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = view(c.contentHeight);
        h.touch(Phase::Began, 160, c.from);
        h.advance(16);
        h.touch(Phase::Moved, 160, c.to);
        EXPECT_DOUBLE_EQ(v->scrollY(), c.whileHeld);
        h.advance(200);
        h.touch(Phase::Ended, 160, c.to);
        h.advance(400);
        EXPECT_DOUBLE_EQ(v->scrollY(), c.atRest);
        // Takes the view off the screen so that the next case's touches meet only its own view.
        v->removeSelf();
    }
}

TEST_F(ScrollViewTest, FlickCoastsOnThenStopsWithinBounds) {
    auto v = view(3000);
    const auto listeners = engine::events::listenerCount("enterFrame");
    drag(400, 300);
    EXPECT_DOUBLE_EQ(v->scrollY(), -100);
    h.advance(3000);
    EXPECT_LT(v->scrollY(), -150) << "it coasted on after the release";
    EXPECT_GE(v->scrollY(), v->lowerBound());
    EXPECT_EQ(engine::events::listenerCount("enterFrame"), listeners) << "coasting ended";
}

TEST_F(ScrollViewTest, FingerHeldStillLetsGoWithoutCoasting) {
    auto v = view(3000);
    drag(400, 300, 300);
    h.advance(1000);
    EXPECT_DOUBLE_EQ(v->scrollY(), -100);
}

TEST_F(ScrollViewTest, ContentThatTakesItsTouchesDoesNotScroll) {
    auto v = view(3000);
    auto button = display::newRect(v->content().get(), 100, 280, 120, 60);
    // The drag begins at (160, 300), inside this rectangle, and ends above it at 200. Returning
    // true claims the touch, and the view stays at 0 throughout.
    button->addEventListener("touch", [](const display::TouchEvent&) { return true; });
    drag(300, 200);
    EXPECT_DOUBLE_EQ(v->scrollY(), 0);
}

TEST_F(ScrollViewTest, DestroyedWhileCoastingItStopsItsFrameWork) {
    auto v = view(3000);
    const auto listeners = engine::events::listenerCount("enterFrame");
    drag(400, 200);
    EXPECT_GT(engine::events::listenerCount("enterFrame"), listeners);
    // The test still holds v, so the listener must go through removeSelf() itself and not through
    // the destructor. The frames advanced afterwards run without the view.
    v->removeSelf();
    EXPECT_EQ(engine::events::listenerCount("enterFrame"), listeners);
    h.advance(100);
}

}  // namespace
