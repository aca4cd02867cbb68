/*
 * Builds buttons of the framework kit on a test screen and checks their colours, size, label and
 * reaction to a tap. A colour scheme may be null, a name or an array of numbers, and it is
 * resolved separately for text, fill and stroke. Building and updating a button are both checked
 * against the same named colours, read from the finished button's children. The pieces are found
 * by position, so the order in which a button adds its children matters to these tests.
 */
#include "carried/lib/game-utils/buttons.hpp"

#include <gtest/gtest.h>

#include "runtime/config-trinkle.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace display = engine::display;
namespace kit = carried::framework::GameUtils;

class FrameworkButton : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The fill is expected as the first child and the label as the second. If a child has another
    // type, the cast gives null.
    static std::shared_ptr<display::Shape> fillOf(display::Group& button) {
        return std::dynamic_pointer_cast<display::Shape>(button.child(0));
    }
    static std::shared_ptr<display::Text> labelOf(display::Group& button) {
        return std::dynamic_pointer_cast<display::Text>(button.child(1));
    }
};

TEST_F(FrameworkButton, SchemesGiveTheirColours) {
    struct Case {
        nlohmann::json scheme;
        ColorTriple text, fill, stroke;
    };
    // A triple replaces the fill alone, while text and stroke keep their defaults. An unknown name
    // such as "sparkly", or a bare number such as 42, falls back to the defaults for all three.
    // The names "bad" and "important" share one set.
    const Case cases[] = {
        {nullptr, cl_buttontext, cl_buttonbg, cl_buttonstroke},
        {"inactive", cl_inactivebuttontext, cl_inactivebuttonbg, cl_inactivebuttonstroke},
        {"bad", cl_badbuttontext, cl_badbuttonbg, cl_badbuttonstroke},
        {"important", cl_badbuttontext, cl_badbuttonbg, cl_badbuttonstroke},
        {"good", cl_goodbuttontext, cl_goodbuttonbg, cl_goodbuttonstroke},
        {"cool", cl_coolbuttontext, cl_coolbuttonbg, cl_coolbuttonstroke},
        {"clear", cl_white, cl_clearbutton, cl_clearbutton},
        {"lightshade", cl_lightbuttontext, cl_shadedbutton, cl_clearbutton},
        {{10, 20, 30}, cl_buttontext, {10, 20, 30}, cl_buttonstroke},
        {"sparkly", cl_buttontext, cl_buttonbg, cl_buttonstroke},
        {42, cl_buttontext, cl_buttonbg, cl_buttonstroke},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::GetButtonTextColor(c.scheme), c.text) << c.scheme;
        EXPECT_EQ(kit::GetButtonFillColor(c.scheme), c.fill) << c.scheme;
        EXPECT_EQ(kit::GetButtonStrokeColor(c.scheme), c.stroke) << c.scheme;
    }
}

TEST_F(FrameworkButton, TheHeightAskedChangesNothing) {
    auto low = kit::GetButton("Go", 120, 25);
    auto high = kit::GetButton("Go", 120, 40);
    auto b1 = low->contentBounds(), b2 = high->contentBounds();
    EXPECT_DOUBLE_EQ(b1.yMax - b1.yMin, b2.yMax - b2.yMin);
    // The fill is 28 high whether 25 or 40 was asked for.
    EXPECT_DOUBLE_EQ(fillOf(*low)->contentHeight(), 28);
}

TEST_F(FrameworkButton, ATripleFillsWithItselfWithItsAlphaAndKeepsTheLabelColour) {
    // The fourth number is the alpha. It reaches the fill as 128, while the label keeps the
    // default text colour at full alpha.
    auto button = kit::GetButton("Go", 120, 30, {.color = {10, 20, 30, 128}});
    EXPECT_EQ(fillOf(*button)->fillColor(), (display::Color{10, 20, 30, 128}));
    EXPECT_EQ(labelOf(*button)->color(), cl_buttontext.color(255));
    // The three colour numbers are the same as before and only the alpha differs, which is enough
    // for the fill to be set again.
    kit::UpdateButton(*button, "Go", {10, 20, 30, 64});
    EXPECT_EQ(fillOf(*button)->fillColor(), (display::Color{10, 20, 30, 64}));
}

TEST_F(FrameworkButton, UpdateWithTheSameSchemeChangesOnlyTheLabel) {
    auto button = kit::GetButton("Old", 120, 30, {.color = "good"});
    // Kept from before the update, so the comparison shows that the fill did not move. The label
    // must still have the "good" text colour and not the default one.
    auto fill = fillOf(*button)->fillColor();
    kit::UpdateButton(*button, "New", "good");
    EXPECT_EQ(labelOf(*button)->text(), "New");
    EXPECT_EQ(fillOf(*button)->fillColor(), fill);
    EXPECT_EQ(labelOf(*button)->color(), cl_goodbuttontext.color(255));
}

TEST_F(FrameworkButton, APressShowsTheMaskAndAReleaseRunsTheAction) {
    int taps = 0;
    // The action counts through a reference to the local counter, so the button must not be tapped
    // after this test's scope ends.
    auto button =
        kit::GetButton("Go", 120, 30, {.onTap = [&](const display::TouchEvent&) { ++taps; }});
    auto mask = button->ref("active_mask");
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->alpha(), 0);
    // The mask is the last child and hidden at rest. It is checked before the tap, which has to
    // run the action exactly once.
    EXPECT_EQ(button->child(button->numChildren() - 1), mask);
    harness().tap(button);
    EXPECT_EQ(taps, 1);
    auto plain = kit::GetButton("Go", 120, 30, {.buttonize = false});
    // Turning buttonize off still leaves the mark in the button's data that says it can be tapped.
    EXPECT_EQ(plain->data().value("_is_tapable", false), true);
}

}  // namespace
