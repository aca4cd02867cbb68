// The framework kit's sub-navigation strip: equal columns, button widths by the number of
// entries, the active entry coloured and still tappable.
#include "carried/lib/game-utils/subnav.hpp"

#include <gtest/gtest.h>

#include "carried/lib/game-utils/buttons.hpp"
#include "runtime/config-trinkle.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace display = engine::display;
namespace kit = carried::framework::GameUtils;

class FrameworkSubnav : public ::testing::Test, public testsupport::ScreenFixture {};

// The fill is taken to be the button's first child. A missing button or a first child of another
// kind gives null, which the test checks for before it measures.
std::shared_ptr<display::Shape> fillOf(const display::Group* button) {
    return button ? std::dynamic_pointer_cast<display::Shape>(button->child(0)) : nullptr;
}

TEST_F(FrameworkSubnav, ThreeEntriesShareTheWidthAndTheActiveOneIsShadedAndStillTappable) {
    std::vector<std::string> pressed;
    std::vector<kit::SubnavEntry> entries;
    // The third field marks the active entry, true for "Theirs" alone. Each callback keeps its own
    // label and adds it to the shared list, so the order of taps can be compared.
    for (const char* label : {"Mine", "Theirs", "Done"}) {
        entries.push_back({label, [&pressed, label] { pressed.push_back(label); },
                           std::string(label) == "Theirs"});
    }
    auto strip = kit::SetSubnav(entries);
    EXPECT_DOUBLE_EQ(strip->x(), -2);
    EXPECT_DOUBLE_EQ(strip->y(), 45);
    // The expected width is measured on a real button of (320 - 60) / 3, about 86.67, instead of
    // being taken from that number. The button is removed at once, because its label "Mine" would
    // otherwise turn up in the text search below.
    auto reference = kit::GetButton("Mine", (320.0 - 60) / 3, 25);
    double expectedWidth = fillOf(reference.get())->contentWidth();
    reference->removeSelf();
    const double column = 320.0 / 3;
    int index = 0;
    for (const char* label : {"Mine", "Theirs", "Done"}) {
        auto text = harness().findText(label);
        ASSERT_TRUE(text) << label;
        auto button = text->parent();
        auto fill = fillOf(button);
        ASSERT_TRUE(fill);
        EXPECT_NEAR(fill->contentWidth(), expectedWidth, 0.01) << label;
        auto bounds = fill->contentBounds();
        // Columns are about 106.67 wide and the strip starts at -2, so the centres should lie near
        // 51.33, 158 and 264.67.
        EXPECT_NEAR((bounds.xMin + bounds.xMax) / 2, column * (index + 0.5) - 2, 1) << label;
        EXPECT_EQ(fill->fillColor(),
                  kit::GetButtonFillColor(index == 1 ? "lightshade" : "clear").color())
            << label;
        ++index;
    }
    // The active entry is tapped first: its shade must not stop it from calling back.
    harness().tap(harness().findText("Theirs"));
    harness().tap(harness().findText("Done"));
    EXPECT_EQ(pressed, (std::vector<std::string>{"Theirs", "Done"}));
}

}  // namespace
