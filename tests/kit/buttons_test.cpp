/*
 * Checks the button builders in GameUtils by making buttons on a test screen and reading back the
 * display objects they consist of. GetButton results are read by child position, through fillOf
 * and labelOf, while custom and buttonized buttons are read through their two named looks,
 * main_image and active_mask. Each test builds its ScreenFixture first, then the buttons, and
 * touches go through the fixture's harness, which also lets a test see the sounds played. Tables
 * of cases cover colour names, widths and label lengths, and a label is measured against the
 * picture it lies on.
 */
#include "kit/buttons.hpp"

#include "runtime/general-utils.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using engine::display::Phase;
using testsupport::ScreenFixture;
namespace display = engine::display;

// Relies on the child order of GetButton, with the background at 0 and the label at 1. The cast
// gives null when the child is of another type, so callers assert the result before using it where
// a plain failure message matters.
std::shared_ptr<display::Rect> fillOf(const display::Group& button) {
    return std::dynamic_pointer_cast<display::Rect>(button.child(0));
}

std::shared_ptr<display::Text> labelOf(const display::Group& button) {
    return std::dynamic_pointer_cast<display::Text>(button.child(1));
}

// Names are matched exactly: "Good" with a capital gets the same default colours as the unknown
// "purple" and the empty name. "important" is a second name for the "bad" colours.
TEST(ButtonColors, EachNameReadsItsPaletteRolesAndUnknownNamesReadAsNone) {
    ScreenFixture screen;
    struct Case {
        const char* name;
        const ColorTriple *text, *fill, *stroke;
    };
    // "clear" and "lightshade" differ only in their fill, since both take cl_clearbutton as the
    // stroke.
    const Case cases[] = {
        {"", &cl_buttontext, &cl_buttonbg, &cl_buttonstroke},
        {"inactive", &cl_inactivebuttontext, &cl_inactivebuttonbg, &cl_inactivebuttonstroke},
        {"bad", &cl_badbuttontext, &cl_badbuttonbg, &cl_badbuttonstroke},
        {"important", &cl_badbuttontext, &cl_badbuttonbg, &cl_badbuttonstroke},
        {"good", &cl_goodbuttontext, &cl_goodbuttonbg, &cl_goodbuttonstroke},
        {"cool", &cl_coolbuttontext, &cl_coolbuttonbg, &cl_coolbuttonstroke},
        {"clear", &cl_lightbuttontext, &cl_clearbutton, &cl_clearbutton},
        {"lightshade", &cl_lightbuttontext, &cl_shadedbutton, &cl_clearbutton},
        {"purple", &cl_buttontext, &cl_buttonbg, &cl_buttonstroke},
        {"Good", &cl_buttontext, &cl_buttonbg, &cl_buttonstroke},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameUtils::GetButtonTextColor(c.name), *c.text) << c.name;
        EXPECT_EQ(GameUtils::GetButtonFillColor(c.name), *c.fill) << c.name;
        EXPECT_EQ(GameUtils::GetButtonStrokeColor(c.name), *c.stroke) << c.name;
    }
}

TEST(GetButton, ShinyButtonIsAsHighAsItsSlicesWithA28HighFillWhateverTheHeight) {
    ScreenFixture screen;
    // One height lies below 28 and one above it, so a fill that followed the height argument in
    // either direction would fail here.
    for (double height : {20.0, 60.0}) {
        auto button = GameUtils::GetButton("Sell", 70, height);
        // Shiny buttons have five children, of which this test reads the fill at 0, the label at
        // 1, the middle slice at 3 and the right slice at 4. The count is asserted first because
        // the reads below index into them.
        ASSERT_EQ(button->numChildren(), 5u);
        auto fill = fillOf(*button);
        ASSERT_TRUE(fill);
        EXPECT_EQ(fill->kind(), display::Kind::RoundedRect);
        EXPECT_DOUBLE_EQ(fill->cornerRadius(), 3);
        auto b = fill->contentBounds();
        EXPECT_DOUBLE_EQ(b.xMin, 3);
        EXPECT_DOUBLE_EQ(b.yMin, 2);
        EXPECT_DOUBLE_EQ(b.xMax - b.xMin, 70);
        EXPECT_DOUBLE_EQ(b.yMax - b.yMin, 28);
        EXPECT_EQ(fill->fillColor(), cl_buttonbg.color());
        auto middle = std::dynamic_pointer_cast<display::Image>(button->child(3));
        auto right = std::dynamic_pointer_cast<display::Image>(button->child(4));
        ASSERT_TRUE(middle && right);
        // The middle slice is 9 units narrower than the requested width: 70 - 9 = 61. The right
        // slice must start exactly where it ends, leaving no gap or overlap.
        EXPECT_DOUBLE_EQ(middle->contentWidth(), 61);
        EXPECT_DOUBLE_EQ(right->contentBounds().xMin, middle->contentBounds().xMin + 61);
        EXPECT_DOUBLE_EQ(button->contentHeight(), middle->height());
        auto label = labelOf(*button);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), "Sell");
        EXPECT_TRUE(label->embossed());
        EXPECT_EQ(label->font(), display::kSystemFontBold);
        // "Sell" stays at full size because its four bytes need 4 * 12 * 0.6 = 28.8 units, well
        // within the 56 available at this width.
        EXPECT_DOUBLE_EQ(label->size(), 12);
        EXPECT_EQ(label->color(), cl_buttontext.color());
        // The label is centred on the middle slice, not on the whole group or the fill.
        EXPECT_DOUBLE_EQ(label->x(), middle->contentBounds().xMin + 61.0 / 2);
        // The fallback passed to value is the opposite of what is expected, so a missing key fails
        // the check instead of passing by default.
        EXPECT_EQ(button->data().value("_is_tapable", false), true);
        EXPECT_FALSE(button->data().contains("_shiny_mode"));
    }
}

TEST(GetButton, ShinyLabelIsFittedToTheMiddleAndASeeThroughFillKeepsItsAlpha) {
    ScreenFixture screen;
    // 23 bytes at size 12 need 165.6 units; 70 - 9 - 5 = 56 leave floor(56 / 23 / 0.6) = 4.
    auto button = GameUtils::GetButton("Sell everything you own", 70, 20, {.color = "clear"});
    EXPECT_DOUBLE_EQ(labelOf(*button)->size(), 4);
    // The shiny fill keeps the palette entry's own alpha, while the plain flat fills further down
    // are expected at color(255).
    EXPECT_EQ(fillOf(*button)->fillColor().a, 20);
    EXPECT_EQ(labelOf(*button)->color(), cl_lightbuttontext.color());
}

TEST(GetButton, PlainButtonTakesThePlainColoursAndMarksItsMode) {
    ScreenFixture screen;
    // A row sets either gradient or flat and leaves the other null, and the loop picks its fill
    // checks by which one is set.
    struct Case {
        const char* name;
        const ColorGradient* gradient;
        const ColorTriple* flat;
        const ColorTriple* label;
    };
    // Plain buttons do not follow the getters for every name. "lightshade" is filled with
    // cl_clearbutton here, though GetButtonFillColor gives cl_shadedbutton, and both it and
    // "clear" take the cool label colour instead of the light one.
    const Case cases[] = {
        {"", &cl_buttonbg_gradient, nullptr, &cl_buttontext},
        {"inactive", nullptr, &cl_inactivebuttonbg, &cl_inactivebuttontext},
        {"bad", &cl_badbuttonbg_gradient, nullptr, &cl_badbuttontext},
        {"important", &cl_badbuttonbg_gradient, nullptr, &cl_badbuttontext},
        {"good", &cl_goodbuttonbg_gradient, nullptr, &cl_goodbuttontext},
        {"cool", &cl_coolbuttonbg_gradient, nullptr, &cl_coolbuttontext},
        {"clear", nullptr, &cl_clearbutton, &cl_coolbuttontext},
        {"lightshade", nullptr, &cl_clearbutton, &cl_coolbuttontext},
        {"nonsense", &cl_buttonbg_gradient, nullptr, &cl_buttontext},
    };
    for (const Case& c : cases) {
        auto button = GameUtils::GetButton("Go", 80, 24, {.color = c.name, .shiny_mode = false});
        ASSERT_EQ(button->numChildren(), 2u) << c.name;
        auto fill = fillOf(*button);
        ASSERT_TRUE(fill) << c.name;
        EXPECT_EQ(fill->kind(), display::Kind::Rect);
        EXPECT_DOUBLE_EQ(fill->width(), 80);
        EXPECT_DOUBLE_EQ(fill->height(), 24);
        EXPECT_DOUBLE_EQ(fill->strokeWidth(), 1);
        EXPECT_EQ(fill->strokeColor(), GameUtils::GetButtonStrokeColor(c.name).color()) << c.name;
        if (c.gradient != nullptr) {
            EXPECT_EQ(fill->fillColor(), c.gradient->top.color()) << c.name;
            EXPECT_EQ(fill->fillBottom(), c.gradient->bottom.color()) << c.name;
        } else {
            EXPECT_EQ(fill->fillColor(), c.flat->color(255)) << c.name;
            // An empty bottom colour is what tells a flat fill from a gradient.
            EXPECT_FALSE(fill->fillBottom()) << c.name;
        }
        auto label = labelOf(*button);
        ASSERT_TRUE(label) << c.name;
        EXPECT_EQ(label->color(), c.label->color(255)) << c.name;
        EXPECT_EQ(label->font(), display::kSystemFontBold);
        // The label sits at the centre of the 80 by 24 button, so at 40, 12.
        EXPECT_DOUBLE_EQ(label->x(), 40);
        EXPECT_DOUBLE_EQ(label->y(), 12);
        // Plain buttons store false under this key, whereas shiny ones leave the key out, so the
        // fallback has to be true for this check to prove that it was stored.
        EXPECT_EQ(button->data().value("_shiny_mode", true), false);
        EXPECT_EQ(button->data().value("_is_tapable", false), true);
    }
}

TEST(UpdateButton, RelabelsAndGivesAFlatFillOnPlainAndShinyButtons) {
    ScreenFixture screen;
    // The same button is updated three times in a row, so each call must replace the colours left
    // by the one before it.
    for (bool shiny : {false, true}) {
        auto button = GameUtils::GetButton("100 Gold", 80, 24, {.shiny_mode = shiny});
        GameUtils::UpdateButton(*button, "Not for Sale");
        EXPECT_EQ(labelOf(*button)->text(), "Not for Sale");
        EXPECT_EQ(labelOf(*button)->color(), cl_buttontext.color());
        // Without a colour name the update paints the default colours. The plain button started
        // with a gradient, so its bottom colour must be cleared as well as its top one replaced.
        EXPECT_EQ(fillOf(*button)->fillColor(), cl_buttonbg.color());
        EXPECT_FALSE(fillOf(*button)->fillBottom()) << "shiny " << shiny;

        GameUtils::UpdateButton(*button, number_format(1500) + " Gold", "good");
        EXPECT_EQ(labelOf(*button)->text(), "1,500 Gold");
        EXPECT_EQ(labelOf(*button)->color(), cl_goodbuttontext.color());
        EXPECT_EQ(fillOf(*button)->fillColor(), cl_goodbuttonbg.color());
        EXPECT_EQ(fillOf(*button)->strokeColor(), cl_goodbuttonstroke.color());

        GameUtils::UpdateButton(*button, "Hide", "lightshade");
        // An update takes "lightshade" from cl_shadedbutton, unlike a newly built plain button of
        // that name, which takes cl_clearbutton.
        EXPECT_EQ(fillOf(*button)->fillColor(), cl_shadedbutton.color(255)) << "no alpha";
    }
}

TEST(UpdateButton, AGroupThatIsNotALabelledButtonIsAnError) {
    ScreenFixture screen;
    // The group holds a single text at position 0, where a button has its fill, and nothing at
    // position 1, where the label belongs.
    auto group = display::newGroup();
    display::newText(group.get(), "first", 0, 0, display::kSystemFont, 12);
    EXPECT_THROW(GameUtils::UpdateButton(*group, "x"), std::invalid_argument);
}

TEST(ButtonWidths, DesignWidthsFollowTheGameWidthAndContentWidthsDoNot) {
    // At this width design units grow by 1.5: 70 becomes 105 and 44 becomes 66. A width given to
    // GetCustomButton is already in content units, so 100 stays 100, and the default of 72 is not
    // scaled for either kind.
    ScreenFixture screen({.width = 480, .height = 720});
    struct Case {
        const char* what;
        // The buttons are made inside the loop through these functions. GetButton rows hand back
        // only the fill, since that is the part that has the requested width; the other rows hand
        // back the whole button.
        std::function<display::ObjectPtr()> make;
        double width;
    };
    const Case cases[] = {
        {"shiny GetButton 70", [] { return fillOf(*GameUtils::GetButton("a", 70, 20)); }, 105},
        {"plain GetButton 70",
         [] { return fillOf(*GameUtils::GetButton("a", 70, 20, {.shiny_mode = false})); }, 105},
        {"GetCustomButton 100", [] { return GameUtils::GetCustomButton("a", {}, 100); }, 100},
        {"GetCustomButton default", [] { return GameUtils::GetCustomButton("a"); }, 72},
        {"GetButtonizedButton 44",
         [] { return GameUtils::GetButtonizedButton("hostile_fight", {}, {.width = 44}); }, 66},
        {"GetButtonizedButton default",
         [] { return GameUtils::GetButtonizedButton("hostile_fight"); }, 72},
    };
    for (const Case& c : cases) {
        auto object = c.make();
        auto b = object->contentBounds();
        EXPECT_DOUBLE_EQ(b.xMax - b.xMin, c.width) << c.what;
    }
    // Font sizes scale along with design widths: 12 * 1.5 = 18.
    EXPECT_DOUBLE_EQ(labelOf(*GameUtils::GetButton("a", 70, 20))->size(), 18);
}

TEST(GetCustomButton, WithoutAnActionShowsThePressedLookAndPlaysTheTapSound) {
    ScreenFixture screen;
    auto button = GameUtils::GetCustomButton("Bank");
    auto normal = button->ref("main_image");
    auto pressed = button->ref("active_mask");
    ASSERT_TRUE(normal && pressed);
    // The normal look lies beneath the pressed one. Both are present from the start, and a press
    // only swaps their alpha values.
    EXPECT_EQ(button->child(0), normal);
    EXPECT_EQ(button->child(1), pressed);
    EXPECT_DOUBLE_EQ(pressed->alpha(), 0);
    EXPECT_EQ(button->data().value("_is_touchable", false), true);
    auto b = button->contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, 0);
    EXPECT_DOUBLE_EQ(b.yMin, 0);

    // The point is inside the button, whose bounds start at 0, 0 and which is 72 wide by default,
    // so x = 36 is its middle.
    screen.harness().touch(Phase::Began, 36, 18);
    EXPECT_DOUBLE_EQ(pressed->alpha(), 1);
    EXPECT_DOUBLE_EQ(normal->alpha(), 0);
    screen.harness().touch(Phase::Ended, 36, 18);
    EXPECT_DOUBLE_EQ(pressed->alpha(), 0);
    EXPECT_DOUBLE_EQ(normal->alpha(), 1);
    // A full press plays one sound, not one for each phase. The size is asserted because the next
    // line indexes the list.
    ASSERT_EQ(screen.played().size(), 1u);
    EXPECT_EQ(screen.played()[0].file.filename(), "tap.mp3");
}

TEST(GetCustomButton, BothLooksCarryTheLabelAboveTheImageMiddle) {
    ScreenFixture screen;
    auto button = GameUtils::GetCustomButton("Bank");
    struct Case {
        const char* look;
        double size;
        const ColorTriple* colour;
    };
    // The pressed look has a smaller label in another colour, so each look carries its own text
    // object and neither can stand in for the other.
    const Case cases[] = {{"main_image", 16, &cl_infotextdark}, {"active_mask", 14, &cl_infotext}};
    for (const Case& c : cases) {
        auto look = std::dynamic_pointer_cast<display::Group>(button->ref(c.look));
        ASSERT_TRUE(look) << c.look;
        auto label = std::dynamic_pointer_cast<display::Text>(look->child(1));
        ASSERT_TRUE(label) << c.look;
        EXPECT_EQ(label->text(), "Bank");
        EXPECT_EQ(label->font(), "Economica-Bold");
        EXPECT_DOUBLE_EQ(label->size(), c.size) << c.look;
        EXPECT_EQ(label->color(), c.colour->color(255)) << c.look;
        // Half of the default width of 72 gives 36, and the label is raised 6 units above the
        // vertical middle at 18.
        EXPECT_DOUBLE_EQ(label->x(), 36);
        EXPECT_DOUBLE_EQ(label->y(), 18 - 6);
    }
}

// Edges may touch: a label exactly as wide as its picture still counts as inside.
bool within(const display::Bounds& inner, const display::Bounds& outer) {
    return inner.xMin >= outer.xMin && inner.xMax <= outer.xMax && inner.yMin >= outer.yMin &&
           inner.yMax <= outer.yMax;
}

// The picture a label is drawn on and the label, of each kind of labelled button.
struct Labelled {
    std::shared_ptr<display::Object> picture;
    std::shared_ptr<display::Text> label;
};

// A custom button yields two entries, one for each look, because each has its own label to fit.
// The other kinds yield one. Any kind other than "custom" or "shiny" builds a plain button, and
// "relabelled" then updates it.
std::vector<Labelled> labelledOf(const std::string& kind, const std::string& label) {
    if (kind == "custom") {
        auto button = GameUtils::GetCustomButton(label);
        std::vector<Labelled> looks;
        for (const char* look : {"main_image", "active_mask"}) {
            auto group = std::dynamic_pointer_cast<display::Group>(button->ref(look));
            looks.push_back(
                {group->child(0), std::dynamic_pointer_cast<display::Text>(group->child(1))});
        }
        return looks;
    }
    auto button =
        GameUtils::GetButton(label, 60, 25, {.color = "good", .shiny_mode = kind == "shiny"});
    if (kind == "relabelled") {
        // Doubling the text makes it longer than the one the button was built with, so
        // UpdateButton has to fit the new text itself and cannot reuse the earlier result.
        GameUtils::UpdateButton(*button, label + label);
    }
    return {{fillOf(*button), labelOf(*button)}};
}

// A label wider than its button is set smaller, to a floor, and then cut, on every kind of
// labelled button, so it always lies on its picture.
TEST(ButtonLabels, ALongLabelShrinksThenIsCutInsideItsPicture) {
    // The custom and shiny kinds give the size estimate a width, which already sets a very long
    // label small; the plain kind gives none, so its long label is cut.
    enum Shown { whole, cut, inside };
    struct Case {
        const char* kind;
        const char* label;
        Shown shown;
    };
    // The rows keep pointers into this string, so it has to outlive the table. It has 34
    // characters, 68 once doubled by the relabelled kind.
    const std::string longName = "Lantern of the Long Drowned Chapel";
    const Case cases[] = {
        {"custom", "Earn More", whole},        {"custom", "Membership", whole},
        {"custom", "Buy More", whole},         {"custom", longName.c_str(), inside},
        {"shiny", "Promote", whole},           {"shiny", longName.c_str(), inside},
        {"plain", "Promote", whole},           {"plain", longName.c_str(), cut},
        {"relabelled", longName.c_str(), cut},
    };
    for (const char* profile : {"iphone", "ipad", "android"}) {
        // Each profile gets a new screen, so the buttons are built and measured under that
        // device's own dimensions.
        ScreenFixture screen({.device = *engine::system::profileNamed(profile)});
        for (const Case& c : cases) {
            for (const Labelled& look : labelledOf(c.kind, c.label)) {
                // The trace names the device, the kind and the text actually shown, which a
                // failure in these nested loops would not otherwise tell.
                SCOPED_TRACE(std::string(profile) + " " + c.kind + " " + look.label->text());
                const auto bounds = look.label->contentBounds();
                const auto picture = look.picture->contentBounds();
                EXPECT_TRUE(within(bounds, picture)) << bounds.xMin << ".." << bounds.xMax << " in "
                                                     << picture.xMin << ".." << picture.xMax;
                if (c.shown == whole) {
                    EXPECT_EQ(look.label->text(), c.label) << "a label that fits stays whole";
                }
                if (c.shown == cut) {
                    EXPECT_TRUE(look.label->text().ends_with("..."));
                    // The floor is a design size of 10, so it is scaled to the current screen
                    // before comparing.
                    EXPECT_GE(look.label->size(), scale320(10)) << "no smaller than the floor";
                }
            }
        }
    }
}

TEST(GetButtonizedButton, ATapRunsTheActionWithTheTapSound) {
    ScreenFixture screen;
    int taps = 0;
    // The action captures taps by reference, so the counter is declared before the button and
    // stays alive through the tap.
    auto button = GameUtils::GetButtonizedButton("hostile_fight",
                                                 [&](const display::TouchEvent&) { ++taps; });
    auto normal = std::dynamic_pointer_cast<display::Image>(button->ref("main_image"));
    auto pressed = std::dynamic_pointer_cast<display::Image>(button->ref("active_mask"));
    ASSERT_TRUE(normal && pressed);
    EXPECT_EQ(normal->path(), "images/buttons/hostile_fight_UP.png");
    EXPECT_EQ(pressed->path(), "images/buttons/hostile_fight_DN.png");
    screen.harness().tap(button);
    // One tap must run the action once and play one sound, so a handler that fired on both press
    // and release would fail here.
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(screen.played().size(), 1u);
}

TEST(GetButtonizedButton, ADisabledButtonKeepsItsPressedLookAndIgnoresTouches) {
    ScreenFixture screen;
    int taps = 0;
    auto button = GameUtils::GetButtonizedButton("hostile_fight",
                                                 [&](const display::TouchEvent&) { ++taps; });
    // Disabling comes before the tap, so the checks below cover both the look it sets and the fact
    // that a later touch leaves that look alone.
    button->disable();
    screen.harness().tap(button);
    EXPECT_EQ(taps, 0);
    // The sound is checked apart from the action, because a disabled button must stay silent as
    // well as do nothing.
    EXPECT_TRUE(screen.played().empty());
    EXPECT_DOUBLE_EQ(button->ref("active_mask")->alpha(), 1);
    EXPECT_DOUBLE_EQ(button->ref("main_image")->alpha(), 0);
}

}  // namespace
