/*
 * Checks the older text, badge, input field and device helpers against simulated screens of
 * different sizes and models. The older texts take their size from
 * overall_config["scale_multiplier"] and the live ones also from the screen width, so the same
 * call gives two sizes. Device answers come from the installed profile and the stage size, which
 * is why those tests build a screen of their own for each case. The last test follows a dialog
 * through editing, where the helper moves the modal and form held in globalRegistry and keeps the
 * old positions until the field is submitted.
 */
#include "carried/lib-utils/text-fields.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/system.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/device.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace display = engine::display;
namespace older = carried::lib_utils;
using nlohmann::json;

// Starts from the default profile and replaces only what the device checks read, plus the screen
// origin, which is fixed at 0.
engine::system::DeviceProfile device(const std::string& model, const std::string& platform,
                                     double scale = 2) {
    auto profile = engine::system::defaultProfile();
    profile.model = model;
    profile.platformName = platform;
    profile.scale = scale;
    profile.screenOriginY = 0;
    return profile;
}

class OlderTexts : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // Twice the design width: the live texts scale by the screen, the older ones do not.
    OlderTexts() : ScreenFixture({.width = 640, .height = 960}) {}
};

TEST_F(OlderTexts, SizesFollowTheMultiplierAloneAndPositionsStay) {
    struct Case {
        double multiplier;
        double size;
        std::optional<double> maxWidth;
        double older;
        double live;
    };
    const std::string twenty(20, 'x');
    // At multiplier 1 a limit of 144 leaves the twenty letters at 12, and 100 shrinks them to 8.
    // At 0.5 it takes 288 to leave the size whole, so the limit is scaled too: 100 counts as 50,
    // which allows 4, and halving gives 2. The live sizes are double throughout because the screen
    // is twice the design width.
    const Case cases[] = {
        {1, 12, {}, 12, 24},  {1, 12, 100, 8, 16},  {1, 12, 144, 12, 24},
        {0.5, 12, {}, 6, 12}, {0.5, 12, 100, 2, 4}, {0.5, 12, 288, 6, 12},
    };
    for (const Case& c : cases) {
        overall_config["scale_multiplier"] = c.multiplier;
        auto text = older::leftText(twenty, 10, 40, c.size, false, {}, c.maxWidth);
        EXPECT_EQ(text->size(), c.older) << c.multiplier << " " << c.maxWidth.value_or(0);
        EXPECT_EQ(::leftText(twenty, 10, 40, c.size, false, {}, c.maxWidth)->size(), c.live);
        EXPECT_EQ(text->x(), 10);
        EXPECT_EQ(text->y(), 40);
        EXPECT_EQ(text->anchorX(), 0);
    }
    overall_config["scale_multiplier"] = 0.5;
    // A size of 0 selects the default of 13, which is neither multiplied by 0.5 nor shrunk to a
    // width limit.
    EXPECT_EQ(older::centerText("a", 0, 0, 0)->size(), 13);
    EXPECT_EQ(older::centerText(twenty, 0, 0, 0, false, {}, 1)->size(), 13) << "never fitted";
    auto right = older::rightText("r", 30, 5, 10, true);
    EXPECT_EQ(right->anchorX(), 1);
    EXPECT_EQ(right->font(), display::kSystemFontBold);
}

TEST_F(OlderTexts, CentredTextsAreEmbossedOrWrappedInABox) {
    // Embossing wins over the box: with both asked for, the embossed text is what comes back. A
    // width alone wraps the text, while a height alone sets no wrap width.
    EXPECT_TRUE(older::centerText("e", 0, 0, 10, false, {}, {}, {.width = 50, .embossed = true})
                    ->embossed());
    auto boxed = older::centerText("a long line", 0, 0, 10, false, {}, {}, {.width = 50});
    EXPECT_EQ(boxed->wrapWidth(), 50);
    EXPECT_EQ(older::centerText("a", 0, 0, 10, false, {}, {}, {.height = 20})->wrapWidth(), 0);
}

TEST_F(OlderTexts, PercentagesAreFlooredAndColouredByLevel) {
    struct Case {
        json fraction;
        const char* text;
        ColorTriple colour;
    };
    const ColorTriple green{100, 255, 50}, yellow{255, 245, 50}, orange{255, 155, 50},
        red{255, 55, 50};
    // The product is floored without correcting for binary fractions: 0.29 * 100 falls just short
    // of 29 and shows 28%, and 0.57 shows 56%. The colour follows the floored number, so 0.755
    // becomes 75 and is yellow although it lies above three quarters. Exactly 50 and 25 belong to
    // the lower colour.
    const Case cases[] = {
        {0.76, "76%", green},  {0.755, "75%", yellow}, {0.25, "25%", red},
        {0.29, "28%", orange}, {0.57, "56%", yellow},  {"0.5", "50%", orange},
    };
    for (const Case& c : cases) {
        auto text = older::getColoredPercent(c.fraction);
        EXPECT_EQ(text->text(), c.text);
        EXPECT_EQ(text->color(), c.colour.color(255)) << c.text;
        EXPECT_EQ(text->size(), 11);
        EXPECT_EQ(text->x(), 0);
    }
}

TEST_F(OlderTexts, TheBadgeKeepsItsImageSize) {
    struct Case {
        json count;
        const char* label;
    };
    // Counts up to 9 are shown as they are, and from 10 on a plus sign keeps the label to one
    // character that fits the badge.
    const Case cases[] = {{9, "9"}, {10, "+"}, {42, "+"}, {"3", "3"}};
    for (const Case& c : cases) {
        auto dot = older::notificationDot(c.count);
        auto image = std::dynamic_pointer_cast<display::Image>(dot->child(0));
        auto label = std::dynamic_pointer_cast<display::Text>(dot->child(1));
        ASSERT_TRUE(image && label);
        EXPECT_EQ(label->text(), c.label);
        // The badge is not enlarged although this screen is twice the design width; the label sits
        // in the middle of the image, one unit higher.
        EXPECT_EQ(image->xScale(), 1);
        EXPECT_EQ(label->x(), image->width() / 2);
        EXPECT_EQ(label->y(), image->height() / 2 - 1);
        EXPECT_EQ(label->size(), 9);
    }
}

TEST(OlderDevices, FieldSizesAndTabletChecksFollowTheDevicePixels) {
    struct Case {
        const char* what;
        engine::system::DeviceProfile profile;
        double width, height;
        std::optional<double> asked;
        bool tablet;
        int factor;
        double fontSize;
        double fieldHeight;
    };
    // Tablet checks use pixels, content size times scale: the Android device at scale 3 has 960 x
    // 1440 and counts, at scale 2 with 640 x 960 it does not. The iPhone has more pixels than
    // either and is still no tablet, so the model matters there. The factor multiplies the font:
    // the default 13 becomes 26 on the smaller iPad and 52 on the larger, and Android's 11 becomes
    // 22.
    const Case cases[] = {
        {"phone", device("iPhone", "iPhone OS", 4), 768, 1024, 20, false, 1, 20, 25},
        {"phone default", device("iPod", "iPhone OS"), 320, 480, {}, false, 1, 13, 25},
        {"android", device("Nexus", "Android"), 320, 480, 20, false, 1, 11, 32},
        {"android tablet", device("Nexus", "Android", 3), 320, 480, 20, true, 2, 22, 32},
        {"ipad 768 x 1024", device("iPad", "iPhone OS", 1), 768, 1024, {}, true, 2, 26, 25},
        {"ipad 1536 x 2048", device("iPad", "iPhone OS"), 768, 1024, {}, true, 4, 52, 25},
    };
    for (const Case& c : cases) {
        // The screen lives for one pass of the loop, so each profile is taken down before the next
        // is installed.
        testsupport::ScreenFixture screen(
            {.device = c.profile, .width = c.width, .height = c.height});
        auto tablet = older::isTablet();
        EXPECT_EQ(tablet.tablet, c.tablet) << c.what;
        EXPECT_EQ(tablet.factor, c.factor) << c.what;
        auto field = older::textField(nullptr, "hi", true, 10, 20, 100, {}, "left", c.asked);
        EXPECT_EQ(field->fontSize(), c.fontSize) << c.what;
        EXPECT_EQ(field->height(), c.fieldHeight) << c.what;
        EXPECT_EQ(field->text(), "hi");
    }
}

TEST(OlderDevices, AndroidIsThePlatformNameAloneAndRetinaIsTwoPixelsAUnit) {
    struct Case {
        engine::system::DeviceProfile profile;
        bool android, liveAndroid, retina;
    };
    // The Kindle counts as Android for the live check only, because its platform name is "Amazon".
    // Retina means a scale of exactly 2, so the denser screen at 3 does not count.
    const Case cases[] = {
        {device("Kindle Fire", "Amazon", 1), false, true, false},
        {device("Nexus", "Android", 3), true, true, false},
        {device("iPhone", "iPhone OS", 2), false, false, true},
    };
    for (const Case& c : cases) {
        testsupport::ScreenFixture screen({.device = c.profile});
        EXPECT_EQ(older::isAndroid(), c.android) << c.profile.model;
        EXPECT_EQ(::isAndroid(), c.liveAndroid) << c.profile.model;
        EXPECT_EQ(older::isRetina(), c.retina) << c.profile.model;
    }
}

TEST(OlderDevices, TheMultiplierIsTheAspectAgainstTheDesignInEitherOrientation) {
    testsupport::ScreenFixture screen;
    struct Case {
        double width, height, aspect;
    };
    // The design ratio is 480 / 320 = 1.5, divided by the long side over the short side. For 320 x
    // 512 that is 1.5 / 1.6 = 0.9375, and turning 320 x 568 on its side changes nothing. Taller
    // screens therefore give smaller multipliers.
    const Case cases[] = {
        {320, 480, 1},      {320, 512, 0.9375}, {320, 568, 0.8451},
        {568, 320, 0.8451}, {320, 570, 0.8421},
    };
    for (const Case& c : cases) {
        display::stage().setContentSize(c.width, c.height);
        // The expected values are written to four places, so the tolerance is half a unit of the
        // last one.
        EXPECT_NEAR(older::aspectNormalizer(), c.aspect, 5e-5) << c.width << "x" << c.height;
        older::setScaleMultiplier();
        EXPECT_NEAR(num(overall_config["scale_multiplier"]), c.aspect, 5e-5);
    }
    // With the flag set, the aspect is ignored and the multiplier is half the device's scale.
    older::setScaleMultiplier(true);
    EXPECT_EQ(num(overall_config["scale_multiplier"]),
              0.5 * engine::system::current().profile().scale);
    EXPECT_FALSE(older::isLandscape());
}

TEST(OlderDevices, EditingAFieldLiftsTheDialogUntilItIsSubmitted) {
    testsupport::ScreenFixture screen;
    auto modal = display::newGroup();
    modal->setY(100);
    globalRegistry.modal = modal;
    auto label = display::newText(modal.get(), "Name", 0, 200, display::kSystemFont, 10);
    auto field = older::textField(modal.get(), "", false, 0, 300, 100);
    globalRegistry.form.emplace();
    globalRegistry.form->labels["error"] = label;
    globalRegistry.form->inputs["name"] = field;
    // A plain value in the form has no position, and its presence must not disturb the move.
    globalRegistry.form->values["plain"] = 3;

    older::shiftModalByObject({.phase = "began"}, *field, 10);
    // The modal, the label and the field each move by the same -240: 100 to -140, 200 to -40 and
    // 300 to 60. The last argument is the offset of 10 that is added back.
    EXPECT_EQ(modal->y(), 100 - 250 + 10);
    EXPECT_EQ(label->y(), 200 - 250 + 10);
    EXPECT_EQ(field->y(), 300 - 250 + 10);
    // Focus can be reported more than once. The saved native_y marks the dialog as already lifted,
    // so these events must not add a second shift or overwrite the saved positions.
    older::shiftModalByObject({.phase = "began"}, *field, 10);
    older::shiftModalByObject({.phase = "editing"}, *field, 10);
    EXPECT_EQ(modal->y(), -140) << "shifted once";

    older::shiftModalByObject({.phase = "submitted"}, *field);
    EXPECT_EQ(modal->y(), 100);
    EXPECT_EQ(label->y(), 200);
    EXPECT_EQ(field->y(), 300);
    // Removing the saved position is what lets the next edit lift the dialog again, and it makes a
    // repeated submit harmless.
    EXPECT_FALSE(modal->data().contains("native_y"));
    older::shiftModalByObject({.phase = "submitted"}, *field);
    EXPECT_EQ(modal->y(), 100) << "nothing saved, nothing moves";
}

}  // namespace
