/*
 * Checks how touches find their way to display objects. Each test lays out rectangles, attaches
 * listeners that log or count, and feeds touches in through the harness. The log gives the order
 * of delivery, and a listener's return value decides whether objects further back hear the same
 * touch.
 */
#include "engine/input.hpp"

#include <gtest/gtest.h>

#include "engine/testing/harness.hpp"

namespace {

using engine::testing::Harness;
namespace display = engine::display;
using display::Phase;

// The log is held by reference, so it must be alive whenever a touch is delivered. The name is
// copied, because callers pass a literal whose temporary string is gone after the call.
display::Listener recordInto(std::vector<std::string>& log, const std::string& name,
                             bool consume = true) {
    return [&log, name, consume](const display::TouchEvent& e) {
        log.push_back(name + ":" + display::phaseName(e.phase));
        return consume;
    };
}

TEST(Input, FrontMostObjectGetsTheTouchFirst) {
    Harness h;
    std::vector<std::string> log;
    auto back = display::newRect(nullptr, 0, 0, 100, 100);
    // It covers the same square as the first one; being made later puts it in front.
    auto front = display::newRect(nullptr, 0, 0, 100, 100);
    back->addEventListener("touch", recordInto(log, "back"));
    front->addEventListener("touch", recordInto(log, "front"));
    h.touch(Phase::Began, 50, 50);
    EXPECT_EQ(log, std::vector<std::string>{"front:began"});
}

TEST(Input, UnconsumedTouchFallsThroughToObjectsBelowAndGroups) {
    Harness h;
    std::vector<std::string> log;
    auto back = display::newRect(nullptr, 0, 0, 100, 100);
    auto g = display::newGroup();
    auto front = display::newRect(g.get(), 0, 0, 100, 100);
    front->addEventListener("touch", recordInto(log, "front", false));
    g->addEventListener("touch", recordInto(log, "group", false));
    back->addEventListener("touch", recordInto(log, "back"));
    h.touch(Phase::Began, 50, 50);
    // The touch goes to the child, then to the group holding it, and only then to the object
    // behind them both.
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "group:began", "back:began"}));
}

TEST(Input, InvisibleObjectsAreNotHitButTransparentOnesAre) {
    struct Case {
        bool visible;
        double alpha;
        bool hit;
    };
    const Case cases[] = {{true, 1, true}, {true, 0, true}, {false, 1, false}};
    for (const auto& c : cases) {
        Harness h;
        std::vector<std::string> log;
        auto r = display::newRect(nullptr, 0, 0, 100, 100);
        r->setVisible(c.visible);
        r->setAlpha(c.alpha);
        r->addEventListener("touch", recordInto(log, "r"));
        h.touch(Phase::Began, 10, 10);
        EXPECT_EQ(!log.empty(), c.hit) << "visible " << c.visible << " alpha " << c.alpha;
    }
}

TEST(Input, FocusKeepsLaterPhasesOnOneObject) {
    Harness h;
    std::vector<std::string> log;
    auto button = display::newRect(nullptr, 0, 0, 50, 50);
    // Spans x from 100 to 150, so the later touches at x 120 lie on this object and well outside
    // the button.
    auto other = display::newRect(nullptr, 100, 0, 50, 50);
    button->addEventListener("touch", [&](const display::TouchEvent& e) {
        log.push_back(std::string("button:") + display::phaseName(e.phase));
        if (e.phase == Phase::Began) {
            engine::input::setFocus(e.target.lock());
        }
        return true;
    });
    other->addEventListener("touch", recordInto(log, "other"));
    h.touch(Phase::Began, 10, 10);
    h.touch(Phase::Moved, 120, 10);
    h.touch(Phase::Ended, 120, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"button:began", "button:moved", "button:ended"}));
    // No listener gives the focus back, so this touch reaches the other object only because the
    // end of the first one released it.
    h.touch(Phase::Began, 120, 10);
    EXPECT_EQ(log.back(), "other:began");
}

TEST(Input, ReleaseNearThePressIsATapAndQuickTapsCount) {
    Harness h;
    std::vector<int> taps;
    auto r = display::newRect(nullptr, 0, 0, 100, 100);
    r->addEventListener("tap", [&](const display::TouchEvent& e) {
        taps.push_back(e.numTaps);
        return true;
    });
    h.tapAt(50, 50);
    h.advance(100);
    h.tapAt(52, 50);
    h.advance(1000);
    h.tapAt(50, 50);
    h.touch(Phase::Began, 10, 10);
    h.touch(Phase::Ended, 90, 90);  // a drag is no tap
    // The second tap comes 100 ms after the first and 2 units away, so it counts as 2. After a
    // further 1000 ms the count starts again at 1, and the drag from (10, 10) to (90, 90) adds
    // nothing.
    EXPECT_EQ(taps, (std::vector<int>{1, 2, 1}));
}

TEST(Input, ListenerThatThrowsConsumesTheEventAndTheLoopGoesOn) {
    Harness h;
    int below = 0;
    auto back = display::newRect(nullptr, 0, 0, 100, 100);
    back->addEventListener("touch", [&](const display::TouchEvent&) { return ++below > 0; });
    auto front = display::newRect(nullptr, 0, 0, 100, 100);
    // The return type is spelled out because the body returns nothing, and the lambda would
    // otherwise be deduced as void.
    front->addEventListener("touch", [](const display::TouchEvent&) -> bool {
        throw std::runtime_error("listener failed");
    });
    h.touch(Phase::Began, 10, 10);
    // The exception did not come out of h.touch, and the object behind heard nothing, so a throw
    // counts as a consumed touch.
    EXPECT_EQ(below, 0);
}

TEST(Input, RotatedObjectIsHitInsideItsTurnedShape) {
    Harness h;
    std::vector<std::string> log;
    auto r = display::newRect(nullptr, 0, 0, 100, 10);  // centre (50, 5)
    // Turned about its centre, the shape covers x 45 to 55 and y -45 to 55. So (90, 5) drops out
    // and (50, 45) comes in.
    r->setRotation(90);
    r->addEventListener("touch", recordInto(log, "r"));
    h.touch(Phase::Began, 90, 5);  // inside before turning, outside after
    EXPECT_TRUE(log.empty());
    // Ends the first touch before another begins; it also misses the shape and logs nothing, which
    // leaves one entry in all.
    h.touch(Phase::Ended, 90, 5);
    h.touch(Phase::Began, 50, 45);
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
