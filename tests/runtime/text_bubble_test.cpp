// The speech bubble on the headless engine: where the panel goes with and without a pointer, and
// how a tap closes it and calls back once.
#include "kit/text_bubble.hpp"

#include <gtest/gtest.h>

#include <string>

#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using testsupport::dotOf;
namespace display = engine::display;

// Shows bubbles on a screen fixture with two stub pages and counts their callbacks in calls, a
// member the tests share with the callback through this.
class SpeechBubbleTest : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    SpeechBubbleTest() { stubPages({"home", "rakkle"}); }
    std::shared_ptr<SpeechBubbleGroup> show(const std::string& text,
                                            std::optional<double> margin = {},
                                            std::optional<double> px = {},
                                            std::optional<double> py = {}) {
        // Time moves on 700 ms before the group is returned, so callers measure and tap a bubble
        // that has been on show for a while.
        auto bubble = text_bubble.newBubble(text, {}, {}, margin, px, py, [this] { ++calls; });
        auto group = bubble->display();
        harness().advance(700);
        return group;
    }
    // The panel of a bubble: the rounded rectangle in its front-most group.
    static std::shared_ptr<display::Rect> panelOf(const std::shared_ptr<SpeechBubbleGroup>& g) {
        auto front = std::dynamic_pointer_cast<display::Group>(g->child(g->numChildren() - 1));
        return std::dynamic_pointer_cast<display::Rect>(front->child(0));
    }
    static display::Bounds boundsOf(const std::shared_ptr<SpeechBubbleGroup>& group) {
        return panelOf(group)->contentBounds();
    }
    int calls = 0;
};

std::string lines(int n) {
    std::string text = "one line";
    // The loop starts at 1 because the first line is already there: lines(3) holds two line
    // breaks.
    for (int i = 1; i < n; ++i) {
        text += "\nanother line";
    }
    return text;
}

TEST_F(SpeechBubbleTest, WithoutPointerThePanelStaysCentredAboveTheMargin) {
    struct Case {
        std::string text;
        double margin;
    };
    const Case cases[] = {{"Short.", 0}, {lines(12), 0}, {lines(3), 40}};
    for (const Case& c : cases) {
        auto group = show(c.text, c.margin);
        display::Bounds b = boundsOf(group);
        // The margin is taken off the height before halving, so a margin of 40 lifts the panel's
        // centre by 20.
        EXPECT_NEAR((b.yMin + b.yMax) / 2, (gameHeight() - c.margin) / 2, 2) << c.text;
        EXPECT_NEAR(b.xMax - b.xMin, gameWidth() - 40, 1);
        EXPECT_EQ(dotOf(group), nullptr);
        killGroup(group);
    }
}

TEST_F(SpeechBubbleTest, PointerPlacementRules) {
    const double h = gameHeight();
    struct Case {
        const char* name;
        std::string text;
        double margin;
        double pointerY;
        // Which edge ends where (panel edges without the stroke).
        enum { Top, Centre, Bottom } edge;
        double expected;
    };
    // A pointer at 200 pushes the panel's top to 270, and one at 280 pushes its bottom to 210,
    // leaving a gap of 70 either way. With twenty lines and a pointer near the lower edge the
    // limit at the top wins: the panel starts at 20 however far the push would take it.
    const Case cases[] = {
        {"PointerJustAbovePushesDown", "Look up here.", 0, 200, Case::Top, 200 + 70},
        {"PointerJustBelowPushesUp", "Look down here.", 0, 280, Case::Bottom, 280 - 70},
        {"PointerFarAboveLeavesItCentred", "Far away.", 0, 30, Case::Centre, h / 2},
        {"TopNeverAbove20", lines(20), 0, h - 10, Case::Top, 20},
        {"TutorialMarginLiftsToHeightMinus60", lines(15), 40, 30, Case::Bottom, h - 60},
    };
    for (const Case& c : cases) {
        auto group = show(c.text, c.margin, 100, c.pointerY);
        auto panel = panelOf(group);
        // y is the panel's centre, so half the height leads to either edge.
        double half = panel->height() / 2;
        double edge = c.edge == Case::Top      ? panel->y() - half
                      : c.edge == Case::Bottom ? panel->y() + half
                                               : panel->y();
        EXPECT_NEAR(edge, c.expected, 0.5) << c.name;
        auto dot = dotOf(group);
        ASSERT_NE(dot, nullptr) << c.name;
        EXPECT_EQ(dot->x(), 100) << c.name;
        EXPECT_EQ(dot->y(), c.pointerY) << c.name;
        EXPECT_EQ(dot->radius(), 9) << c.name;
        killGroup(group);
    }
}

TEST_F(SpeechBubbleTest, OnePointerCoordinateAloneDrawsNoPointer) {
    // Without the second coordinate the first has no effect: no dot, and the panel is centred as
    // if no pointer had been given.
    auto group = show("Half a pointer.", 0, 100, std::nullopt);
    EXPECT_EQ(dotOf(group), nullptr);
    display::Bounds b = boundsOf(group);
    EXPECT_NEAR((b.yMin + b.yMax) / 2, gameHeight() / 2, 2);
}

TEST_F(SpeechBubbleTest, QuickTapsAnywhereCloseOnceAndCallBack400msLater) {
    // Lies under the bubble and covers the three tapped points, so a tap that got through would be
    // counted.
    auto below = display::newRect(nullptr, 0, 0, 320, 480);
    int reachedBelow = 0;
    below->addEventListener("tap", [&](const display::TouchEvent&) {
        ++reachedBelow;
        return true;
    });
    auto group = show("Tap me.");
    harness().tapAt(5, 470);
    harness().advance(50);
    harness().tapAt(300, 10);
    harness().advance(50);
    harness().tapAt(160, 240);
    harness().advance(280);
    // 380 ms after the first tap the callback is still due; at 420 ms it has run. Had the later
    // taps started the wait again, it would come at 450 or 500 ms and the next check would fail.
    EXPECT_EQ(calls, 0) << "still closing";
    harness().advance(40);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(group->alive());
    EXPECT_FALSE(globalRegistry.current_text_bubble.alive());
    harness().advance(1000);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reachedBelow, 0) << "the bubble takes every tap";
}

TEST_F(SpeechBubbleTest, PageChangeDuringCloseOrSlideNeverCallsBack) {
    struct Case {
        const char* name;
        bool tapBeforeChange;
    };
    const Case cases[] = {{"ClosingWhenThePageChanges", true}, {"TappedWhileSlidingOut", false}};
    for (const Case& c : cases) {
        calls = 0;
        GamePages::ChangePage("home");
        harness().advance(300);
        auto bubble = text_bubble.newBubble("Bye.", {}, {}, {}, {}, {}, [this] { ++calls; });
        // The bubble becomes a child of the page, so it goes when the page goes.
        globalRegistry.current_page.lock()->insert(bubble->display());
        harness().advance(700);
        if (c.tapBeforeChange) {
            harness().tapAt(160, 240);
            // 100 ms is well inside the 400 ms wait, so the callback is pending when the page
            // changes.
            harness().advance(100);
        }
        GamePages::ChangePage("rakkle");
        // The old page, bubble and all, still lies where it was for the first frame of the slide.
        harness().tapAt(160, 240);
        // Longer than the 400 ms wait, so a callback that survived the page change would have
        // shown.
        harness().advance(1000);
        EXPECT_EQ(calls, 0) << c.name;
    }
}

}  // namespace
