/*
 * Drives the switch made by GetSwitch with taps and checks its icons, its stored status and the
 * reports it sends. For "on" and "off" it has two icons, green first and red second, and a tap
 * fades one out and the other in. Any other status gives a single grey icon that does not change.
 * The tests advance the harness to let the fades finish before they read the final alphas.
 */
#include "kit/switch.hpp"

#include "engine/transition.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::ScreenFixture;
namespace display = engine::display;

// A switch in the middle of the screen that records its reports.
struct SwitchScreen {
    explicit SwitchScreen(const std::optional<std::string>& status) {
        // The callback keeps this object's address, so a SwitchScreen must stay where it was built
        // and not be copied or moved.
        auto report = [this](const std::string& s) { reports.push_back(s); };
        button = GameUtils::GetSwitch(status, report);
        button->setPosition(160, 240);
    }
    std::string iconPath(std::size_t i) const {
        return std::dynamic_pointer_cast<display::Image>(button->child(i))->path();
    }
    double alpha(std::size_t i) const { return button->child(i)->alpha(); }
    // A missing status reads as an empty string, which none of the expected values equals.
    std::string status() const { return button->data().value("status", ""); }

    // Declared first, so the screen exists before the constructor's body builds the button and is
    // destroyed after it.
    ScreenFixture screen;
    std::shared_ptr<display::Group> button;
    std::vector<std::string> reports;
};

TEST(GetSwitch, OnTurnsOffAndBackOnWithAReportAfterEachTap) {
    SwitchScreen s("on");
    ASSERT_EQ(s.button->numChildren(), 2u);
    EXPECT_EQ(s.iconPath(0), "images/icons/difficulty_green.png");
    EXPECT_EQ(s.iconPath(1), "images/icons/difficulty_red.png");
    EXPECT_DOUBLE_EQ(s.alpha(0), 1);
    EXPECT_DOUBLE_EQ(s.alpha(1), 0);

    s.screen.harness().tap(s.button);
    // Status and report change with the tap itself, before any time has passed for the fades.
    EXPECT_EQ(s.status(), "off");
    EXPECT_EQ(s.reports, std::vector<std::string>{"off"});
    // In the transition names, 1 is the green icon and 2 the red one, so turning off shows 2 and
    // hides 1.
    EXPECT_TRUE(
        engine::transition::isRunning(globalRegistry.page_transitions.get("switch_2_show")));
    EXPECT_TRUE(
        engine::transition::isRunning(globalRegistry.page_transitions.get("switch_1_hide")));
    s.screen.harness().advance(200);
    EXPECT_DOUBLE_EQ(s.alpha(0), 0);
    EXPECT_DOUBLE_EQ(s.alpha(1), 1);

    s.screen.harness().tap(s.button);
    EXPECT_EQ(s.status(), "on");
    EXPECT_EQ(s.reports, (std::vector<std::string>{"off", "on"}));
    EXPECT_TRUE(
        engine::transition::isRunning(globalRegistry.page_transitions.get("switch_2_hide")));
    EXPECT_TRUE(
        engine::transition::isRunning(globalRegistry.page_transitions.get("switch_1_show")));
    s.screen.harness().advance(200);
    EXPECT_DOUBLE_EQ(s.alpha(0), 1);
    EXPECT_DOUBLE_EQ(s.alpha(1), 0);
}

TEST(GetSwitch, TwoQuickTapsTurnTwiceAndEndOnTheSecondTurn) {
    SwitchScreen s("off");
    EXPECT_DOUBLE_EQ(s.alpha(0), 0);
    EXPECT_DOUBLE_EQ(s.alpha(1), 1);
    s.screen.harness().tap(s.button);
    s.screen.harness().advance(50);
    // This tap comes 50 after the first, and its fades must win over the earlier ones: the switch
    // ends red as it began, with no tween left running.
    s.screen.harness().tap(s.button);
    EXPECT_EQ(s.reports, (std::vector<std::string>{"on", "off"}));
    s.screen.harness().advance(250);
    EXPECT_DOUBLE_EQ(s.alpha(0), 0);
    EXPECT_DOUBLE_EQ(s.alpha(1), 1);
    EXPECT_EQ(s.screen.harness().runtime().tweens().running(), 0u);
}

TEST(GetSwitch, AnyOtherStatusIsGreyAndStaysSoAndReportsItself) {
    struct Case {
        std::optional<std::string> status;
        const char* reported;
    };
    // A missing status is stored and reported as "inactive"; the other two keep their own word.
    const Case cases[] = {
        {std::nullopt, "inactive"}, {"inactive", "inactive"}, {"unavailable", "unavailable"}};
    for (const Case& c : cases) {
        SwitchScreen s(c.status);
        ASSERT_EQ(s.button->numChildren(), 1u);
        EXPECT_EQ(s.iconPath(0), "images/icons/difficulty_grey.png");
        s.screen.harness().tap(s.button);
        s.screen.harness().advance(300);
        s.screen.harness().tap(s.button);
        EXPECT_EQ(s.reports, (std::vector<std::string>{c.reported, c.reported}));
        EXPECT_EQ(s.status(), c.status.value_or("inactive"));
        EXPECT_DOUBLE_EQ(s.alpha(0), 1);
    }
}

}  // namespace
