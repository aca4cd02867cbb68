/*
 * Fits a text to a width and checks the order of the two remedies: the font size gives way first,
 * down to a floor, and only then are letters cut and replaced by three dots. Each case builds its
 * own screen and a text at size 15.
 */
#include "kit/fit-text.hpp"

#include "engine/display.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace display = engine::display;

TEST(FitText, ShrinksToTheFloorThenCutsWithDots) {
    struct Case {
        const char* text;
        double width;
        double floor;
        const char* shown;  // null: a cut beginning of the text ending in "..."
        bool shrunk;
    };
    const Case cases[] = {
        {"orla", 200, 9, "orla", false},
        {"Brannock of the Fens", 120, 9, "Brannock of the Fens", true},
        {"Brannock of the Fens", 40, 9, nullptr, true},
        {"Brannock of the Fens", 40, 15, nullptr, false},
        // Not even a letter fits: the dots alone are left.
        {"Brannock", 1, 9, "...", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        testsupport::ScreenFixture screen;
        auto text = display::newText(nullptr, c.text, 0, 0, "Miso-Bold", 15);
        GameUtils::FitText(*text, c.width, c.floor);
        if (c.shown) {
            EXPECT_EQ(text->text(), c.shown);
        } else {
            EXPECT_TRUE(text->text().ends_with("...")) << text->text();
            // Dropping the last three characters leaves the kept letters, which must be the start
            // of the original.
            EXPECT_TRUE(
                std::string(c.text).starts_with(text->text().substr(0, text->text().size() - 3)));
            EXPECT_GT(text->text().size(), 3u);
        }
        // With a floor of 15, equal to the starting size, nothing can shrink, so that case is cut
        // at full size.
        EXPECT_EQ(text->size() < 15, c.shrunk) << text->size();
        EXPECT_GE(text->size(), c.floor);
        // The dots alone may be wider than the room, as with width 1.
        if (text->text() != "...") {
            EXPECT_LE(text->contentWidth(), c.width);
        }
    }
}

}  // namespace
