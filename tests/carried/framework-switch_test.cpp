/*
 * Drives the kit's on/off switch by taps and checks what it reports, which fades it starts and how
 * its two faces end up. SwitchScreen joins a screen, one switch and the list of reports; the
 * running fades are found by name in the global registry. A switch made without a status has a
 * single face and never changes state.
 */
#include "carried/lib/game-utils/switch.hpp"

#include "engine/transition.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace GameUtils = carried::framework::GameUtils;
namespace transition = engine::transition;

struct SwitchScreen {
    // The callback holds this, so the object must stay where it was built. The screen is a member
    // declared before the button, so it exists by the time the switch is made.
    explicit SwitchScreen(const std::optional<std::string>& status) {
        button =
            GameUtils::GetSwitch(status, [this](const std::string& s) { reports.push_back(s); });
    }
    bool fading(const char* name) const {
        return transition::isRunning(globalRegistry.page_transitions.get(name));
    }
    void tap() {
        screen.harness().tap(button);
        screen.harness().advance(200);
    }

    testsupport::ScreenFixture screen;
    std::shared_ptr<engine::display::Group> button;
    std::vector<std::string> reports;
};

TEST(FrameworkSwitch, TurnsAlternatelyFromEitherStartWithTheKitsFadeNames) {
    struct Case {
        const char* start;
        std::vector<std::string> reports;
    };
    for (const Case& c : {Case{"off", {"on", "off", "on"}}, Case{"on", {"off", "on", "off"}}}) {
        SwitchScreen s(c.start);
        for (int i = 0; i < 3; ++i) {
            // The harness is tapped directly, since tap() also moves the clock by 200 and the
            // fades would be over before they could be seen.
            s.screen.harness().tap(s.button);
            // The direction is read from the last report. Turning off runs the two switch_on_
            // fades and leaves the first child at alpha 0 and the second at 1; turning on does the
            // reverse with the switch_off_ pair.
            bool toOff = s.reports.back() == "off";
            EXPECT_TRUE(s.fading(toOff ? "switch_on_show" : "switch_off_hide")) << c.start << i;
            EXPECT_TRUE(s.fading(toOff ? "switch_on_hide" : "switch_off_show")) << c.start << i;
            s.screen.harness().advance(200);
            EXPECT_DOUBLE_EQ(s.button->child(0)->alpha(), toOff ? 0 : 1);
            EXPECT_DOUBLE_EQ(s.button->child(1)->alpha(), toOff ? 1 : 0);
        }
        EXPECT_EQ(s.reports, c.reports) << c.start;
        EXPECT_FALSE(s.fading("switch_2_show"));
    }
}

TEST(FrameworkSwitch, NoStatusIsGreyAndReportsInactiveOnEveryTap) {
    SwitchScreen s(std::nullopt);
    // With no status there is just one child, so there is no second face to fade to, and both taps
    // report the same word.
    ASSERT_EQ(s.button->numChildren(), 1u);
    s.tap();
    s.tap();
    EXPECT_EQ(s.reports, (std::vector<std::string>{"inactive", "inactive"}));
}

}  // namespace
