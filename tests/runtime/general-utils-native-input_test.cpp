/*
 * Runs the native text size and the native text controls against made-up device profiles. device()
 * builds a profile, a ScreenFixture puts it in force, and the functions then take their sizes from
 * that device. The size tests compare factors and the printed working; the control tests read back
 * height, font, anchor, text and keyboard focus. In each test the fixture comes first, since it
 * sets up the screen that the later calls read.
 */
#include "runtime/general-utils.hpp"

#include "engine/native_layer.hpp"
#include "runtime/lib-debug.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::system::DeviceProfile;
using testsupport::ScreenFixture;
namespace native = engine::native;

// Starts from the default profile and replaces just the five values the tests vary, so the rest is
// the same in each case. Leaving inches out gives a device that reports no display height.
DeviceProfile device(std::string architecture, double originY = 0,
                     std::string platformName = "iPhone OS", std::string model = "iPhone",
                     std::optional<double> inches = std::nullopt) {
    DeviceProfile profile = engine::system::defaultProfile();
    profile.architecture = std::move(architecture);
    profile.screenOriginY = originY;
    profile.platformName = std::move(platformName);
    profile.model = std::move(model);
    profile.displayHeightInches = inches;
    return profile;
}

// A screen origin of -40 gives a letterbox allowance of 80 / 320 = 0.25.
TEST(NativeTextSize, FactorFollowsTheHardwareAndTheLetterbox) {
    struct Case {
        DeviceProfile profile;
        double factor;
    };
    // The allowance comes off the height before the division by 3: iPhone4,1 at -40 gives (3 -
    // 0.25) / 3 and iPad2,8 gives (6.25 - 0.25) / 3 = 2. On x86_64 it is added instead, 1 + 0.25.
    // The last case has an iPad architecture, yet its reported 7 inches win over the 7.75 that
    // iPad2,1 gives elsewhere.
    const Case cases[] = {
        {device("iPhone5,2"), 4.0 / 3},
        {device("iPhone2,1"), 1},
        {device("iPhone3,1"), 1},
        {device("iPhone4,1", -40), (3 - 0.25) / 3},
        {device("iPad2,5"), 6.25 / 3},
        {device("iPad2,8", -40), 2},
        {device("iPad2,1"), 7.75 / 3},
        {device("iPad3,4", -40), 7.5 / 3},
        {device("x86_64"), 1},
        {device("x86_64", -40), 1.25},
        {device("armeabi-v7a", -40, "Android", "Nexus 4", 4.0), 1.25},
        {device("armeabi-v7a", 0, "Android", "Nexus 4"), 4.0 / 3},
        {device("iPad2,1", 0, "iPhone OS", "Kindle Fire", 7), 7.0 / 3},
    };
    for (const Case& c : cases) {
        ScreenFixture screen({.device = c.profile});
        // Without an argument the base size is 14, so iPhone5,2 gives 14 x 4 / 3 = 18.667. A base
        // of 10 is multiplied by the same factor.
        EXPECT_NEAR(nativeTextSize(), 14 * c.factor, 1e-9)
            << c.profile.architecture << " " << c.profile.model;
        EXPECT_NEAR(nativeTextSize(10), 10 * c.factor, 1e-9) << c.profile.architecture;
    }
}

TEST(NativeTextSize, AndroidPrintsItsWorkingUnderDebugFonts) {
    ScreenFixture measured({.device = device("arm", -40, "Android", "Nexus 4", 4.0)});
    testing::internal::CaptureStdout();
    nativeTextSize();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // The expected lines follow the sum: 4 inches less the 0.25 allowance is 3.75, and 3.75 / 3 is
    // 1.25. The missing width prints as nil.
    debug_fonts = true;
    testing::internal::CaptureStdout();
    nativeTextSize();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " -- original height == \t4\n"
              " -- fontsize set on actual droid screen inch height\n"
              " -- widthIn = \tnil\n"
              " -- heightIn = \t3.75\n"
              " fontScale == \t1.25\n");

    // With no reported height the 4 inch fallback is used and the width and height lines are left
    // out. The scale 4 / 3 is printed with 14 significant digits.
    ScreenFixture unreported({.device = device("arm", 0, "Android", "Nexus 4")});
    debug_fonts = true;
    testing::internal::CaptureStdout();
    nativeTextSize();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " -- original height == \tnil\n"
              " -- fontsize set to 4 inch phone size\n"
              " fontScale == \t1.3333333333333\n");
}

TEST(NativeInput, AndroidFieldsAndBoxesAreTallerAndBoxesUseSize11) {
    struct Case {
        DeviceProfile profile;
        double fieldHeight, boxHeight, boxSize;
    };
    // Android adds 7 to both heights, 25 to 32 and 40 to 47, and its box drops the requested size
    // 16 for 11.
    const Case cases[] = {
        {device("iPhone5,2"), 25, 40, 16},
        {device("arm", 0, "Android", "Nexus 4", 4.0), 32, 47, 11},
    };
    for (const Case& c : cases) {
        ScreenFixture screen({.device = c.profile});
        // Whatever making the field prints is caught and dropped, which keeps it out of the test
        // log.
        testing::internal::CaptureStdout();
        auto field = textField(nullptr, "", false, 10, 10, 100);
        testing::internal::GetCapturedStdout();
        auto box = textBox(nullptr, "", 10, 50, 100, 40, "left", 16);
        EXPECT_DOUBLE_EQ(field->height(), c.fieldHeight) << c.profile.platformName;
        EXPECT_DOUBLE_EQ(box->height(), c.boxHeight) << c.profile.platformName;
        EXPECT_DOUBLE_EQ(box->fontSize(), c.boxSize) << c.profile.platformName;
    }
}

TEST(NativeInput, FieldOpensWithItsTextAnchorAndDeviceFontSize) {
    ScreenFixture screen({.device = device("iPhone5,2")});
    // The number 0 must show as "0", not as an empty field. No font size is passed, so the device
    // size 14 x 4 / 3 applies.
    auto gold = textField(nullptr, 0, false, 160, 100, 60, std::nullopt, "center");
    EXPECT_EQ(gold->text(), "0");
    EXPECT_FALSE(gold->isSecure());
    EXPECT_DOUBLE_EQ(gold->anchorX(), 0.5);
    EXPECT_DOUBLE_EQ(gold->anchorY(), 0.5);
    EXPECT_DOUBLE_EQ(gold->x(), 160);
    EXPECT_NEAR(gold->fontSize(), 18.6667, 1e-4);

    auto password = textField(nullptr, "secret", true, 20, 30, 100, std::nullopt, "topcenter");
    EXPECT_TRUE(password->isSecure());
    EXPECT_EQ(password->shownText().find("secret"), std::string::npos);
    EXPECT_DOUBLE_EQ(password->anchorY(), 0);

    // Null text opens as an empty string, a missing height becomes 25 and a missing size 13, and
    // the unknown name "anything" leaves the anchor at the left. The last argument makes the box
    // read-only.
    auto box =
        textBox(nullptr, nullptr, 20, 30, 100, std::nullopt, "anything", std::nullopt, {}, true);
    EXPECT_EQ(box->text(), "");
    EXPECT_FALSE(box->isEditable());
    EXPECT_DOUBLE_EQ(box->anchorX(), 0);
    EXPECT_DOUBLE_EQ(box->height(), 25);
    EXPECT_DOUBLE_EQ(box->fontSize(), 13);
    EXPECT_TRUE(textBox(nullptr, "note", 0, 0, 50)->isEditable());
}

TEST(NativeInput, ReturnHidesTheKeyboardAndTheControlGoesWithItsGroup) {
    ScreenFixture screen;
    auto dialog = engine::display::newGroup();
    auto field = textField(dialog.get(), "", false, 10, 10, 100);
    auto box = textBox(dialog.get(), "", 10, 50, 100);
    native::setKeyboardFocus(box);
    EXPECT_TRUE(native::keyDown(native::Key::Return));  // a new line in a box
    EXPECT_TRUE(box->isFocused());
    // The same key is tried on both controls because Return ends typing in a field but not in a
    // box. The typed text must survive the loss of focus.
    native::setKeyboardFocus(field);
    native::textInput("a@b.c");
    native::keyDown(native::Key::Return);
    EXPECT_EQ(native::keyboardFocus(), nullptr);
    EXPECT_EQ(field->text(), "a@b.c");

    native::setKeyboardFocus(box);
    closeTextField();
    EXPECT_EQ(native::keyboardFocus(), nullptr);

    // field and box still hold their objects, so alive() tells whether the group took the controls
    // down with it, and the count shows that none is left in the native layer.
    killGroup(dialog);
    EXPECT_FALSE(field->alive());
    EXPECT_FALSE(box->alive());
    EXPECT_EQ(native::controlCount(), 0u);
}

}  // namespace
