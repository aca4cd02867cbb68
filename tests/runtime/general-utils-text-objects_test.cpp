/*
 * Checks how design units become screen sizes and how text objects are made, fitted and changed.
 * The tests pick a screen through ScreenFixture, often 480 x 720 so that a scaled value differs
 * from an unscaled one by 1.5, then make a text and read back its size, font, anchor and bounds.
 * The making functions scale x, size and maximum width, while changeText takes its size and width
 * as given. Edges and centres are compared because the anchor decides which part of a text sits on
 * its point.
 */
#include "runtime/general-utils.hpp"

#include "runtime/text-constructor.hpp"
#include "tests/runtime/centre.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using generalutils_test::centreX;
using generalutils_test::centreY;
using testsupport::ScreenFixture;
namespace display = engine::display;

// Twenty one-byte letters, so the width estimate at size 10 is 20 x 10 x 0.6 = 120.
const std::string kTwenty = "abcdefghijklmnopqrst";

TEST(DesignScaling, Scale320FollowsTheGameWidthBothWays) {
    struct Case {
        double width, height, v;
        bool inverse;
        double scaled, scaledY;
    };
    // scale320 multiplies by width / 320, or divides by it when inverse: at width 480, 60 becomes
    // 90 or 40. scale320y uses height / 480 alone, so the 240 wide screen still gives 60.
    const Case cases[] = {
        {320, 480, 60, false, 60, 60},
        {480, 720, 60, true, 40, 90},
        {480, 720, 60, false, 90, 90},
        {240, 480, 60, false, 45, 60},
    };
    for (const Case& c : cases) {
        ScreenFixture screen({.width = c.width, .height = c.height});
        EXPECT_DOUBLE_EQ(scale320(c.v, c.inverse), c.scaled) << c.width;
        EXPECT_DOUBLE_EQ(scale320y(c.v), c.scaledY) << c.height;
    }
}

TEST(DesignScaling, ScaleToFunctionsGiveAFreshObjectTheWantedSize) {
    ScreenFixture screen;
    auto image = display::newImage(nullptr, "images/core/menu_pages/menu_popup_close.png");
    // The last argument limits the change to the height. scaleWidthTo below has no such flag set
    // and keeps the proportions, doubling both sides.
    scaleHeightTo(image, image->height() * 0.9, true);
    EXPECT_DOUBLE_EQ(image->xScale(), 1);
    EXPECT_DOUBLE_EQ(image->yScale(), 0.9);

    auto rect = display::newRect(nullptr, 0, 0, 40, 20);
    EXPECT_EQ(scaleWidthTo(rect, 80), rect);
    EXPECT_DOUBLE_EQ(rect->contentWidth(), 80);
    EXPECT_DOUBLE_EQ(rect->contentHeight(), 40);
    // The factor is 10 over the unscaled width 40 and lands on top of the earlier scale 2, giving
    // 0.5 and a shown width of 20. The wanted size is therefore reached only on an object that has
    // not been scaled yet.
    scaleTo(*rect, 10, 30);
    EXPECT_DOUBLE_EQ(rect->xScale(), 2 * 10.0 / 40);  // the scale is multiplied, not replaced
    scaleWidthTo(*display::newRect(nullptr, 0, 0, 0, 0), 50);  // no size: left alone
}

TEST(TextObjects, FittingShrinksTextsWhoseByteLengthOverflows) {
    struct Case {
        double gameWidth;
        std::string text;
        double size;
        std::optional<double> maxWidth;
        double shown;
    };
    // A text whose estimate is over the maximum gets the largest whole size that fits: 8 gives 96
    // within 100. At width 480 size and maximum grow to 15 and 150, the estimate is 180, and 12
    // gives 144. The literal with the thirteen bytes is split before "bing" because a hex escape
    // would otherwise swallow the b as another digit.
    const Case cases[] = {
        {320, kTwenty, 10, 100, 8},
        {480, kTwenty, 10, 100, 12},
        {320, kTwenty, 10, 120, 10},  // equal to the maximum width: kept
        {320, "", 10, 1, 10},
        // Ten letters but thirteen bytes: 13 x 10 x 0.6 = 78 > 70.
        {320,
         "\xC3\x86r\xC3\xB8sk\xC3\xB8"
         "bing",
         10, 70, 8},
        {320, "tenletters", 10, 70, 10},
        {480, "short", 13, std::nullopt, 19.5},  // not fitted: not rounded either
        {320, kTwenty, 10, 0, 10},               // a width of 0 fits nothing
    };
    for (const Case& c : cases) {
        ScreenFixture screen({.width = c.gameWidth});
        // The three functions share one signature, so they fit in one list of function pointers.
        // Default arguments do not carry over to a pointer, hence the full argument list in the
        // call.
        for (auto make : {leftText, rightText, centerText}) {
            auto text = make(c.text, 0, 0, c.size, false, std::nullopt, c.maxWidth, {});
            EXPECT_DOUBLE_EQ(text->size(), c.shown) << c.text << " at " << c.gameWidth;
        }
    }
}

TEST(TextObjects, CenterTextTurnsSizeZeroInto13OnEveryScreen) {
    // The replacement 13 is not scaled, or width 480 would give 19.5. leftText has no such
    // replacement and keeps 0.
    for (double width : {320.0, 480.0, 240.0}) {
        ScreenFixture screen({.width = width});
        EXPECT_DOUBLE_EQ(centerText("x", 10, 10, 0)->size(), 13) << width;
        EXPECT_DOUBLE_EQ(leftText("x", 10, 10, 0)->size(), 0) << width;
    }
}

TEST(TextObjects, BoldPicksTheBoldSystemFontOnlyWhenNoFontIsNamed) {
    struct Case {
        bool bold;
        std::optional<std::string> font;
        std::string used;
    };
    // The bold flag counts when the font is absent or is the plain system font. A named font goes
    // through the app's font mapping instead, so "Miso" with bold still ends as the regular face,
    // and a name without a mapping is used as it is.
    const Case cases[] = {
        {true, std::nullopt, display::kSystemFontBold},
        {false, std::nullopt, display::kSystemFont},
        {true, std::string(display::kSystemFont), display::kSystemFontBold},
        {true, "Miso", "Economica-Regular"},
        {false, "Miso-Bold", "Economica-Bold"},
        {true, "Helvetica", "Helvetica"},
    };
    ScreenFixture screen;
    for (const Case& c : cases) {
        TextOptions options{.font = c.font};
        EXPECT_EQ(leftText("a", 0, 0, 12, c.bold, std::nullopt, std::nullopt, options)->font(),
                  c.used);
        // The embossed form is made differently, so it is checked to choose its font by the same
        // rule.
        options.embossed = true;
        EXPECT_EQ(centerText("a", 0, 0, 12, c.bold, std::nullopt, std::nullopt, options)->font(),
                  c.used);
    }
}

TEST(TextObjects, EachFunctionPlacesItsAnchorOnScaledXAndUnscaledY) {
    // At this size x 10 becomes 10 x 480 / 320 = 15, while y stays 50; scaled by the height it
    // would be 75.
    ScreenFixture screen({.width = 480, .height = 720});
    auto left = leftText("Gold", 10, 50, 12);
    auto right = rightText("Gold", 10, 50, 12);
    auto centre = centerText("Gold", 10, 50, 12);
    EXPECT_NEAR(left->contentBounds().xMin, 15, 1e-9);
    EXPECT_NEAR(right->contentBounds().xMax, 15, 1e-9);
    EXPECT_NEAR(centreX(*centre), 15, 1e-9);
    for (const auto& text : {left, right, centre}) {
        EXPECT_NEAR(centreY(*text), 50, 1e-9);
        EXPECT_EQ(text->parent(), &display::stage());
    }
}

TEST(TextObjects, NumbersShowAsTextAndColoursLoseTheirAlpha) {
    ScreenFixture screen;
    // The fourth colour value 40 is dropped and the text is drawn opaque, with alpha 255. Without
    // a colour the text is white.
    auto text = leftText(1250.5, 0, 0, 12, false, ColorTriple{10, 20, 30, 40});
    EXPECT_EQ(text->text(), "1250.5");
    EXPECT_EQ(text->color(), (display::Color{10, 20, 30, 255}));
    EXPECT_EQ(centerText("x", 0, 0, 12)->color(), (display::Color{255, 255, 255, 255}));
}

TEST(TextObjects, EmbossedFormsAreLeftAndCentreOnlyAndOnlyLeftIsMarked) {
    ScreenFixture screen;
    TextOptions embossed{.embossed = true};
    auto left = leftText("a", 10, 20, 12, false, std::nullopt, std::nullopt, embossed);
    auto centre = centerText("a", 10, 20, 12, false, std::nullopt, std::nullopt, embossed);
    // rightText accepts the embossed option but makes a plain text, so asking for it is not an
    // error.
    auto right = rightText("a", 10, 20, 12, false, std::nullopt, std::nullopt, embossed);
    EXPECT_TRUE(left->embossed());
    EXPECT_EQ(left->data().value("embossed", false), true);
    EXPECT_DOUBLE_EQ(left->anchorX(), 0);
    EXPECT_TRUE(centre->embossed());
    EXPECT_FALSE(centre->data().contains("embossed"));
    EXPECT_FALSE(right->embossed());
}

TEST(ChangeText, CenterLeftCounterKeepsItsLeftEdgeAndGrowsRight) {
    ScreenFixture screen({.width = 480, .height = 720});
    auto counter = leftText("9", 20, 100, 14);
    // The edge and the width are read before the change, since changeText alters the same object
    // in place.
    double left = counter->contentBounds().xMin;
    double before = counter->contentWidth();
    changeText(*counter, 1000000, "CenterLeft");
    EXPECT_EQ(counter->text(), "1000000");
    EXPECT_NEAR(counter->contentBounds().xMin, left, 1e-9);
    EXPECT_GT(counter->contentWidth(), before);
    EXPECT_NEAR(centreY(*counter), 100, 1e-9);
}

TEST(ChangeText, NamedAnchorLandsWhereTheObjectStood) {
    ScreenFixture screen;
    auto text = centerText("middle", 100, 100, 14);
    // The position stays at 100 and only the anchor moves from the middle to the right, so the new
    // text ends at 100 instead of being centred there.
    changeText(*text, "a longer text", "CenterRight");
    EXPECT_DOUBLE_EQ(text->anchorX(), 1);
    EXPECT_NEAR(text->contentBounds().xMax, 100, 1e-9);

    auto kept = centerText("middle", 100, 100, 14);
    changeText(*kept, "a longer text", "Sideways");  // unknown: the anchor stays
    EXPECT_DOUBLE_EQ(kept->anchorX(), 0.5);
    EXPECT_NEAR(centreX(*kept), 100, 1e-9);
}

TEST(ChangeText, SizeAndMaximumWidthAreNotScaledByTheScreen) {
    ScreenFixture screen({.width = 480, .height = 720});
    auto text = leftText("x", 0, 0, 14);
    // The text was made at 14 x 1.5 = 21. Size 10 with maximum 100 then gives 8, where scaled
    // values would give 12.
    changeText(*text, kTwenty, "CenterLeft", 10, 100);
    EXPECT_DOUBLE_EQ(text->size(), 8);
    // Without a size the current 8 is the starting point, so a short text does not grow back to an
    // earlier size.
    changeText(*text, "short", "CenterLeft", std::nullopt, 100);
    EXPECT_DOUBLE_EQ(text->size(), 8);
    changeText(*text, "y", "", 11);
    EXPECT_DOUBLE_EQ(text->size(), 11);
}

TEST(ChangeText, EmbossedLeftTextKeepsItsAnchorAndPlace) {
    ScreenFixture screen;
    auto text = leftText("1", 30, 40, 12, false, std::nullopt, std::nullopt, {.embossed = true});
    // "Center" would move the anchor of a plain text to 0.5; an embossed left text ignores it and
    // keeps growing from x 30.
    changeText(*text, "12345", "Center");
    EXPECT_EQ(text->text(), "12345");
    EXPECT_DOUBLE_EQ(text->anchorX(), 0);
    EXPECT_NEAR(text->contentBounds().xMin, 30, 1e-9);
}

TEST(TextConstructor, MapsTheAppFontsAndCentresTheText) {
    ScreenFixture screen;
    auto group = display::newGroup();
    auto text = appText(group.get(), "Trinkle", 100, 50, "Miso-Bold", 12);
    EXPECT_EQ(text->font(), "Economica-Bold");
    EXPECT_EQ(text->parent(), group.get());
    EXPECT_NEAR(centreX(*text), 100, 1e-9);
    EXPECT_NEAR(centreY(*text), 50, 1e-9);
    EXPECT_EQ(appText(nullptr, "a", 0, 0, "Miso", 12)->font(), "Economica-Regular");
    EXPECT_EQ(appText(nullptr, "a", 0, 0, "Courier", 12)->font(), "Courier");
    // This overload takes a wrap width between y and the font name. The wrapped box is centred on
    // x just like a single line.
    auto boxed = appText(nullptr, "several words in a box", 60, 70, 80, "Miso", 12);
    EXPECT_DOUBLE_EQ(boxed->wrapWidth(), 80);
    EXPECT_NEAR(centreX(*boxed), 60, 1e-9);
    EXPECT_EQ(appEmbossedText(nullptr, "a", 0, 0, "Miso", 12)->font(), "Economica-Regular");
}

}  // namespace
