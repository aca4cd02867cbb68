/*
 * Opens native alerts in a test harness and checks how they take touches, report to their listener
 * and close. An alert is an object on the same stage as the page, so the tests step the harness
 * before touching it, which lets it settle in front. A button press and a cancel both end in one
 * event to the listener and a closed alert that is gone from the list of open ones.
 */
#include "engine/alert.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/native_layer.hpp"
#include "engine/testing/harness.hpp"

namespace {

using engine::testing::Harness;
namespace display = engine::display;
namespace native = engine::native;

TEST(Alert, PressingAButtonByItsLabelRunsTheListenerWithItsIndex) {
    struct Case {
        std::vector<std::string> buttons;
        std::string pressed;
        int index;
    };
    const Case cases[] = {
        {{"OK"}, "OK", 1},
        {{"Cancel", "Buy"}, "Buy", 2},  // side by side
        {{"Cancel", "Buy"}, "Cancel", 1},
        {{"One", "Two", "Three"}, "Three", 3},  // one under the other
    };
    for (const auto& c : cases) {
        // A new harness for each case keeps alerts and stage objects of one case out of the next.
        Harness h;
        std::vector<native::AlertEvent> heard;
        auto alert = native::showAlert("Title", "Some text", c.buttons,
                                       [&](const native::AlertEvent& e) { heard.push_back(e); });
        h.step();
        // Through the touch path: the label itself takes no tap, the button under it does.
        h.tap(h.findText(c.pressed));
        ASSERT_EQ(heard.size(), 1u) << c.pressed;
        EXPECT_EQ(heard[0].action, "clicked");
        // Indexes count from 1 in the order the labels were given, so "Buy" in Cancel, Buy is 2
        // wherever it is drawn.
        EXPECT_EQ(heard[0].index, c.index) << c.pressed;
        EXPECT_FALSE(alert->isOpen());
        EXPECT_EQ(h.findText("Title"), nullptr);
        EXPECT_TRUE(native::openAlerts().empty());
    }
}

TEST(Alert, SwallowsTouchesMeantForThePageUnderIt) {
    Harness h;
    int pageTaps = 0;
    // The page covers the whole stage, so each tap that gets past the alert is counted. The tap at
    // 10, 10 is lost while the alert is open and arrives once it has closed.
    auto page = display::newRect(nullptr, 0, 0, 320, 480);
    page->addEventListener("tap", [&](const display::TouchEvent&) {
        ++pageTaps;
        return true;
    });
    native::showAlert("Alert", "Hello", {"OK"});
    h.step();
    h.tapAt(10, 10);
    EXPECT_EQ(pageTaps, 0);
    h.tap(h.findText("OK"));
    h.tapAt(10, 10);
    EXPECT_EQ(pageTaps, 1);
}

TEST(Alert, StaysInFrontOfObjectsMadeAfterIt) {
    Harness h;
    native::showAlert("Alert", "Hello");
    auto later = display::newRect(nullptr, 0, 0, 320, 480);
    h.step();
    auto& stage = h.stage();
    EXPECT_NE(stage.child(stage.numChildren() - 1), later);
    // The step after the new object puts the alert back on top, which leaves that object second
    // from the end.
    EXPECT_EQ(stage.indexOf(*later), stage.numChildren() - 2);
}

TEST(Alert, CancelTellsTheListenerAndClosesOnce) {
    Harness h;
    std::vector<native::AlertEvent> heard;
    auto alert = native::showAlert("Gone", "", {"OK"},
                                   [&](const native::AlertEvent& e) { heard.push_back(e); });
    EXPECT_TRUE(native::cancelAlert(alert));
    // Only the first cancel has an effect. The second returns false and the later press is
    // ignored, so the listener hears one event, with index 0, which belongs to no button.
    EXPECT_FALSE(native::cancelAlert(alert));
    alert->press(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].action, "cancelled");
    EXPECT_EQ(heard[0].index, 0);
    EXPECT_EQ(h.findText("Gone"), nullptr);
}

TEST(Alert, AFailingListenerStillClosesTheAlertAndANewAlertCanOpenFromIt) {
    Harness h;
    // The listener opens a second alert and then throws. The first must close all the same,
    // without taking the new one with it.
    auto first = native::showAlert("First", "", {"OK"}, [](const native::AlertEvent&) {
        native::showAlert("Second", "", {"OK"});
        throw std::runtime_error("listener failed");
    });
    h.step();
    h.tap(first->button("OK"));
    EXPECT_FALSE(first->isOpen());
    ASSERT_EQ(native::openAlerts().size(), 1u);
    EXPECT_EQ(native::openAlerts()[0]->title(), "Second");
    // A closed alert no longer hands out its buttons.
    EXPECT_EQ(first->button("OK"), nullptr);
}

}  // namespace
