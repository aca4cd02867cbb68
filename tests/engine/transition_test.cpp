#include "engine/transition.hpp"

#include <gtest/gtest.h>

#include "engine/testing/harness.hpp"

namespace {

using engine::testing::Harness;
namespace display = engine::display;
namespace transition = engine::transition;

TEST(Transition, MovesLinearlyAndCompletesOnce) {
    Harness h;
    auto r = display::newRect(nullptr, 0, 0, 10, 10);
    r->setX(0);
    int completed = 0;
    transition::to(r,
                   {.x = 100, .time = 200, .onComplete = [&](display::Object&) { ++completed; }});
    h.advance(100);
    EXPECT_NEAR(r->x(), 50, 1e-6);
    h.advance(100);
    EXPECT_DOUBLE_EQ(r->x(), 100);
    h.advance(500);
    EXPECT_EQ(completed, 1);
}

TEST(Transition, DelayHoldsTheStartAndFromShowsTheGivenValuesAtOnce) {
    Harness h;
    auto r = display::newRect(nullptr, 0, 0, 10, 10);
    r->setAlpha(1);
    transition::from(r, {.alpha = 0, .time = 100, .delay = 100});
    EXPECT_DOUBLE_EQ(r->alpha(), 0);
    h.advance(100);
    EXPECT_NEAR(r->alpha(), 0, 1e-9);
    h.advance(50);
    EXPECT_NEAR(r->alpha(), 0.5, 1e-6);
    h.advance(50);
    EXPECT_DOUBLE_EQ(r->alpha(), 1);
}

TEST(Transition, CancelFreezesValuesAndSkipsOnComplete) {
    Harness h;
    auto r = display::newRect(nullptr, 0, 0, 10, 10);
    r->setY(0);
    bool completed = false;
    auto t = transition::to(
        r, {.y = 100, .time = 100, .onComplete = [&](display::Object&) { completed = true; }});
    h.advance(50);
    EXPECT_TRUE(transition::cancel(t));
    double frozen = r->y();
    h.advance(200);
    EXPECT_DOUBLE_EQ(r->y(), frozen);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(transition::isRunning(t));
}

TEST(Transition, EasingsStartAtZeroEndAtOneAndKeepTheirShape) {
    using transition::Easing;
    for (auto e : {Easing::Linear, Easing::OutQuad, Easing::OutBack, Easing::InBack}) {
        EXPECT_NEAR(transition::ease(e, 0), 0, 1e-9);
        EXPECT_NEAR(transition::ease(e, 1), 1, 1e-9);
    }
    EXPECT_GT(transition::ease(Easing::OutQuad, 0.5), 0.5);
    EXPECT_GT(transition::ease(Easing::OutBack, 0.8), 1.0);  // overshoots
    EXPECT_LT(transition::ease(Easing::InBack, 0.2), 0.0);   // pulls back first
}

}  // namespace

namespace {

// A slide's tweens are made while its page is built; the frames that build and draw it may
// take long, and the slide must neither move in them nor have run off meanwhile.
TEST(Transition, HeldTweensWaitWhereTheyAreAndCountFromTheirStart) {
    Harness h;
    auto made = display::newRect(nullptr, 0, 0, 10, 10);
    auto delayed = display::newRect(nullptr, 0, 0, 10, 10);
    auto earlier = display::newRect(nullptr, 0, 0, 10, 10);
    made->setX(0);
    delayed->setX(0);
    transition::to(earlier, {.x = 100, .time = 200});
    h.advance(50);
    h.runtime().tweens().setHolding(true);
    transition::to(made, {.x = 100, .time = 200});
    transition::to(delayed, {.x = 100, .time = 100, .delay = 50});
    h.runtime().tweens().setHolding(false);
    h.advance(120);
    EXPECT_DOUBLE_EQ(made->x(), 0) << "held where it was made";
    EXPECT_DOUBLE_EQ(delayed->x(), 0);
    h.runtime().tweens().startHeld(h.runtime().clock().nowMs());
    h.advance(100);
    EXPECT_NEAR(made->x(), 50, 1e-6) << "counted from its start";
    EXPECT_NEAR(delayed->x(), 50, 1e-6) << "its delay counted from its start";
    EXPECT_DOUBLE_EQ(earlier->x(), 100) << "a tween made before the hold runs on its own time";
}

// What a move goes through bounds what a renderer keeps of the moving object.
TEST(Transition, AMoveKnowsTheSpanItGoesThrough) {
    Harness h;
    auto page = display::newGroup();
    page->setPosition(0, 10);
    transition::from(page, {.x = 320, .time = 200});
    ASSERT_TRUE(page->moving());
    ASSERT_TRUE(page->moveSpan());
    EXPECT_DOUBLE_EQ(page->moveSpan()->xMin, 0);
    EXPECT_DOUBLE_EQ(page->moveSpan()->xMax, 320);
    EXPECT_DOUBLE_EQ(page->moveSpan()->yMin, 10);
    EXPECT_DOUBLE_EQ(page->moveSpan()->yMax, 10);
    transition::to(page, {.y = -40, .time = 100});
    EXPECT_DOUBLE_EQ(page->moveSpan()->yMin, -40) << "two moves at once: the span of both";
    EXPECT_DOUBLE_EQ(page->moveSpan()->xMax, 320);
    h.advance(300);
    EXPECT_FALSE(page->moving());
    EXPECT_FALSE(page->moveSpan());
}

}  // namespace
