/*
 * Checks the display group that util::wrappedText builds: its text children, and their position,
 * size, font and colour. A ScreenFixture exists before each call and sets the screen size that the
 * text size follows.
 */
#include "runtime/util.hpp"

#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using testsupport::ScreenFixture;

TEST(WrappedText, OneWordMakesAnEmptyFirstLineAndTheWordOnePitchBelow) {
    ScreenFixture screen;
    auto group = util::wrappedText("Hello", 40, 12, std::nullopt, std::nullopt, 10);
    ASSERT_EQ(group->numChildren(), 2u);
    auto first = std::static_pointer_cast<engine::display::Text>(group->child(0));
    auto word = std::static_pointer_cast<engine::display::Text>(group->child(1));
    EXPECT_EQ(first->text(), "");
    EXPECT_DOUBLE_EQ(first->y(), 0);
    EXPECT_EQ(word->text(), "Hello");
    // One pitch is floor(12 x 1.3) = 15.
    EXPECT_DOUBLE_EQ(word->contentBounds().yMin, 15);
    EXPECT_DOUBLE_EQ(word->contentBounds().xMin, 10);
    EXPECT_EQ(word->font(), "Helvetica");
    EXPECT_EQ(word->color(), (engine::display::Color{255, 255, 255, 255}));
}

TEST(WrappedText, SizeFollowsTheScreenButLimitAndXDoNot) {
    struct Case {
        std::string align;
        double anchorX;
    };
    const Case cases[] = {{"center", 0.5}, {"right", 1}, {"left", 0}, {"other", 0}};
    for (const Case& c : cases) {
        ScreenFixture screen({.width = 480, .height = 720});
        // On this screen size 12 becomes 18, a factor of 1.5, while x stays 100. The text abc def
        // has exactly 7 characters and fits the limit, which puts ghi in the third child, after
        // the empty first line. An unknown alignment is anchored like left.
        auto group = util::wrappedText("abc def ghi", 7, 12, "Miso", ColorTriple{1, 2, 3}, 100, "",
                                       std::nullopt, c.align);
        ASSERT_EQ(group->numChildren(), 3u);
        auto last = std::static_pointer_cast<engine::display::Text>(group->child(2));
        EXPECT_EQ(last->text(), "ghi");
        EXPECT_DOUBLE_EQ(last->size(), 18);
        EXPECT_DOUBLE_EQ(last->y(), 46);  // floor(18 x 1.3 x 2)
        EXPECT_DOUBLE_EQ(last->x(), 100);
        EXPECT_DOUBLE_EQ(last->anchorX(), c.anchorX) << c.align;
        EXPECT_DOUBLE_EQ(last->anchorY(), 0);
        // The font on show differs from the one asked for: Miso is replaced.
        EXPECT_EQ(last->font(), "Economica-Regular");
        EXPECT_EQ(last->color(), (engine::display::Color{1, 2, 3, 255}));
    }
}

}  // namespace
