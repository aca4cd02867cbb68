// The zoo game's kit: the plain button's looks, the sub-navigation cells and the step slider.
#include "carried/lib-trinkle-utils/controls.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/config-trinkle.hpp"
#include "runtime/registry.hpp"
#include "tests/carried/zoo-game.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace display = engine::display;
namespace kit = carried::trinkle_utils::GameUtils;

class TrinkleControls : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    ZooGame zoo;
};

// Gives null when the child at the index is not a rectangle. Index 0, the default, is the
// background of a button.
std::shared_ptr<display::Rect> rectOf(const std::shared_ptr<display::Group>& group,
                                      std::size_t index = 0) {
    return std::dynamic_pointer_cast<display::Rect>(group->child(index));
}

TEST_F(TrinkleControls, ButtonsTakeTheLooksOfTheirColourName) {
    struct Case {
        std::string color;
        display::Color stroke, fill;
        std::optional<display::Color> bottom;
    };
    // "good" has no look of its own, so its button keeps these. An empty bottom colour in the
    // table stands for a flat fill, a set one for a gradient.
    const display::Color plain{255, 255, 255, 255};  // a rectangle's own colours
    const Case cases[] = {
        {"", cl_buttonstroke.color(), cl_buttonbg_gradient.top.color(),
         cl_buttonbg_gradient.bottom.color()},
        {"inactive", cl_inactivebuttonstroke.color(), cl_inactivebuttonbg.color(), std::nullopt},
        {"bad", cl_badbuttonstroke.color(), cl_badbuttonbg_gradient.top.color(),
         cl_badbuttonbg_gradient.bottom.color()},
        {"important", cl_badbuttonstroke.color(), cl_badbuttonbg_gradient.top.color(),
         cl_badbuttonbg_gradient.bottom.color()},
        {"cool", cl_coolbuttonstroke.color(), cl_coolbuttonbg_gradient.top.color(),
         cl_coolbuttonbg_gradient.bottom.color()},
        {"good", plain, plain, std::nullopt},
    };
    for (const Case& c : cases) {
        auto rect = rectOf(kit::GetButton("Go", 50, 25, c.color));
        EXPECT_EQ(rect->strokeColor(), c.stroke) << c.color;
        EXPECT_EQ(rect->fillColor(), c.fill) << c.color;
        // Comparing the optional as a whole also catches a gradient left on a button that should
        // be flat.
        EXPECT_EQ(rect->fillBottom(), c.bottom) << c.color;
        EXPECT_DOUBLE_EQ(rect->width(), 50);
    }
}

TEST_F(TrinkleControls, ThreeEntriesMakeThreeEqualCellsTheActiveOneGreyAndTappable) {
    std::vector<std::string> pressed;
    std::vector<kit::SubnavEntry> entries;
    for (const char* label : {"Animals", "Staff", "Land"}) {
        // The label is captured by value because the loop variable changes with each round, while
        // pressed is shared by the three handlers. The last field marks the active entry.
        entries.push_back({label, [&pressed, label] { pressed.push_back(label); },
                           std::string(label) == "Staff"});
    }
    auto strip = kit::SetSubnav(entries);
    auto bounds = strip->contentBounds();
    // The strip ends 40 units above the bottom of the 480 high screen, at 440.
    EXPECT_NEAR(bounds.yMax, 480 - 40, 0.01);
    EXPECT_NEAR(bounds.xMin, 0, 0.01);
    for (std::size_t i = 1; i <= 3; ++i) {
        // The cells are at the odd child indices 1, 3 and 5, so i = 2, the active "Staff", is
        // child 3.
        auto cell = rectOf(strip, i * 2 - 1);
        ASSERT_TRUE(cell);
        // Three of the 320 units are kept out of the cells, which leaves 317 / 3, about 105.67,
        // for each.
        EXPECT_NEAR(cell->width(), (320.0 - 3) / 3, 0.01);
        EXPECT_EQ(cell->fillColor(),
                  i == 2 ? (display::Color{40, 40, 40, 255}) : (display::Color{0, 0, 0, 255}));
    }
    // The active cell is tapped first, to show that its grey look does not switch off its handler.
    harness().tap(harness().findText("Staff"));
    harness().tap(harness().findText("Land"));
    EXPECT_EQ(pressed, (std::vector<std::string>{"Staff", "Land"}));
}

TEST_F(TrinkleControls, TheSliderChoosesStepsStrictlyInsideItsBar) {
    std::vector<int> changes;
    auto holder = display::newGroup();
    auto slider = kit::GetSliderGroup(150, 1, 4, 1, [&](int s) { changes.push_back(s); });
    holder->insert(slider);
    slider->setPosition(160, 200);
    auto tab = rectOf(slider, 1);
    // The slider is centred on x = 160, so its 150 wide bar runs from 85 to 235. The touch height
    // is 30 units below the slider's position.
    const double left = 160 - 75, y = 200 + 30;
    struct Case {
        double dx;
        int value;
        bool changes;
    };
    // The cases share one slider and depend on their order: the third sets 4, and the ignored
    // presses after it must leave that 4 alone. Both ends of the bar, 0 and 150, count as outside,
    // as does -20.
    const Case cases[] = {{1, 1, true},  {75, 2, true},   {149, 4, true},
                          {0, 4, false}, {150, 4, false}, {-20, 4, false}};
    for (const Case& c : cases) {
        std::size_t before = changes.size();
        double tabBefore = tab->x();
        harness().touch(display::Phase::Began, left + c.dx, y);
        // The lock is held while the finger is down on the bar, and the release frees it. A press
        // that is ignored must leave it free as well.
        if (c.changes) {
            EXPECT_TRUE(globalRegistry.lock_close) << c.dx;
        }
        harness().touch(display::Phase::Ended, left + c.dx, y);
        EXPECT_FALSE(globalRegistry.lock_close) << c.dx;
        EXPECT_EQ(slider->data().value("value", 0), c.value) << c.dx;
        EXPECT_EQ(changes.size() > before, c.changes) << c.dx;
        if (!c.changes) {
            EXPECT_DOUBLE_EQ(tab->x(), tabBefore) << c.dx;
        }
    }
    // In the slider's own coordinates the bar runs from -75 to 75.
    EXPECT_NEAR(tab->x() - 7.5, 75, 0.01);  // the last step at the bar's right end
}

TEST_F(TrinkleControls, ASliderOfOneStepStaysAtOneWithItsTabAtTheLeftEnd) {
    auto slider = kit::GetSliderGroup(100, 1, 1, 1);
    slider->setPosition(160, 200);
    auto tab = rectOf(slider, 1);
    double start = tab->x();
    // The bar runs from 110 to 210, so 190 is well inside it. The press is a valid one, and the
    // tab stays only because there is no second step to go to.
    harness().touch(display::Phase::Began, 190, 230);
    harness().touch(display::Phase::Ended, 190, 230);
    EXPECT_EQ(slider->data().value("value", 0), 1);
    EXPECT_DOUBLE_EQ(tab->x(), start);
}

}  // namespace
