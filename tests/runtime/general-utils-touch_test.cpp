/*
 * Drives buttons with simulated touches and checks the helpers around them: hit testing, group
 * removal, badges, the close button and sounds. ButtonScreen sets up a screen with one button,
 * whose touches pass from the harness through buttonize to an action that counts taps. The two
 * looks are overlaid shapes told apart by their alpha. The removal tests compare object counts
 * from before and after, so shared pointers held by the test must be released before the final
 * count.
 */
#include "runtime/general-utils.hpp"

#include "engine/files.hpp"
#include "engine/native_layer.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/appstate.hpp"
#include "tests/runtime/centre.hpp"
#include "tests/support/paths.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace {

using engine::display::Phase;
using generalutils_test::centreX;
using generalutils_test::centreY;
using testsupport::ScreenFixture;
namespace display = engine::display;

// A 100 x 50 button at the top left corner.
struct ButtonScreen {
    // Both shapes cover the same area, and the refs name which one buttonize shows at rest and
    // which while pressed. The action captures this, so a ButtonScreen must stay where it was
    // built.
    ButtonScreen() {
        button = newPressable();
        normal = display::newRect(button.get(), 0, 0, 100, 50);
        pressed = display::newRect(button.get(), 0, 0, 100, 50);
        pressed->setAlpha(0);
        button->setRef("main_image", normal);
        button->setRef("active_mask", pressed);
        buttonize(button, [this](const display::TouchEvent&) { ++taps; });
    }
    void touch(Phase phase, double x, double y) { screen.harness().touch(phase, x, y); }
    // The alphas are compared exactly, so a half-dimmed button counts as neither pressed nor
    // normal.
    bool looksPressed() const { return pressed->alpha() == 1 && normal->alpha() == 0; }
    bool looksNormal() const { return pressed->alpha() == 0 && normal->alpha() == 1; }

    // Declared first, so the screen exists before the constructor body makes the button and is
    // destroyed after the pointers below.
    ScreenFixture screen;
    std::shared_ptr<Pressable> button;
    std::shared_ptr<display::Rect> normal, pressed;
    int taps = 0;
};

TEST(Buttonize, SlidingOffAndReleasingOffRunsNothing) {
    ButtonScreen s;
    s.touch(Phase::Began, 50, 25);
    EXPECT_TRUE(s.looksPressed());
    // x 200 lies beyond the 100 wide button. The normal look must return during the move, without
    // waiting for the release.
    s.touch(Phase::Moved, 200, 25);
    EXPECT_TRUE(s.looksNormal());
    s.touch(Phase::Ended, 200, 25);
    EXPECT_EQ(s.taps, 0);
    EXPECT_TRUE(s.looksNormal());
    EXPECT_TRUE(s.screen.played().empty());
}

TEST(Buttonize, ReleaseInsideRunsTheActionOnceWithTheTapSound) {
    ButtonScreen s;
    int below = 0;
    auto under = display::newRect(nullptr, 0, 0, 100, 50);
    under->toBack();
    // A second listener under the same point shows whether the tap leaks through. The comma
    // expression counts the call and then returns true, marking the tap as handled.
    under->addEventListener("tap", [&](const display::TouchEvent&) { return ++below, true; });
    s.touch(Phase::Began, 50, 25);
    s.touch(Phase::Moved, 55, 28);
    s.touch(Phase::Ended, 55, 28);
    EXPECT_EQ(s.taps, 1);
    EXPECT_EQ(below, 0);  // the button's tap goes no further
    EXPECT_TRUE(s.looksNormal());
    // One sound for the whole touch: neither the press nor the small move plays anything. The size
    // is asserted first because the next lines index the log.
    ASSERT_EQ(s.screen.played().size(), 1u);
    EXPECT_EQ(s.screen.played()[0].file.filename(), "tap.mp3");
    EXPECT_DOUBLE_EQ(s.screen.played()[0].volume, 0.5);
}

TEST(Buttonize, ComingBackOntoTheButtonPressesItAgain) {
    ButtonScreen s;
    s.touch(Phase::Began, 50, 25);
    s.touch(Phase::Moved, 200, 25);
    // The slide off does not end the touch, so coming back at x 90 presses the button again and
    // the release there counts as a tap.
    s.touch(Phase::Moved, 90, 25);
    EXPECT_TRUE(s.looksPressed());
    s.touch(Phase::Ended, 90, 25);
    EXPECT_EQ(s.taps, 1);
}

TEST(Buttonize, SoundOffRunsTheActionSilently) {
    struct Case {
        const char* name;
        nlohmann::json appstate, player;
    };
    // Either setting alone is enough to silence the tap: the player's audio_enabled at 0, or
    // audio_disabled in the app state with no player data at all.
    const Case cases[] = {
        {"player sound off", nlohmann::json::object(), {{"audio_enabled", 0}}},
        {"device sound off", {{"audio_disabled", true}}, nullptr},
    };
    for (const Case& c : cases) {
        ButtonScreen s;
        appstate = c.appstate;
        user::info = c.player;
        s.screen.harness().tap(s.button);
        EXPECT_EQ(s.taps, 1) << c.name;
        EXPECT_TRUE(s.screen.played().empty()) << c.name;
    }
    // The counterpart with sound on proves that the silence above comes from the settings and not
    // from the setup.
    ButtonScreen on;
    user::info = {{"audio_enabled", 1}};
    on.screen.harness().tap(on.button);
    EXPECT_EQ(on.screen.played().size(), 1u);
}

TEST(Buttonize, DisableShowsThePressedLookAndOnlyPlainDisableIgnoresTouches) {
    ButtonScreen ignoring;
    // Plain disable leaves the button in its pressed look and swallows the tap, with neither
    // action nor sound.
    ignoring.button->disable();
    EXPECT_TRUE(ignoring.looksPressed());
    ignoring.screen.harness().tap(ignoring.button);
    EXPECT_EQ(ignoring.taps, 0);
    EXPECT_TRUE(ignoring.looksPressed());
    EXPECT_TRUE(ignoring.screen.played().empty());

    ButtonScreen explaining;
    // With true the look is the same but the action still runs, so a button can explain why it is
    // unavailable.
    explaining.button->disable(true);
    EXPECT_TRUE(explaining.looksPressed());
    explaining.screen.harness().tap(explaining.button);
    EXPECT_EQ(explaining.taps, 1);
}

// The disabled look reads apart from the pressed one, and a finger on the button never turns it
// into the pressed look.
TEST(Buttonize, ShowDisabledDimsTheNormalLookForGoodAndAnswersTapsOnlyWhenAsked) {
    struct Case {
        bool answersTaps;
        int taps;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.answersTaps);
        ButtonScreen s;
        s.button->showDisabled(c.answersTaps);
        // Strictly between 0 and 1, with the pressed shape hidden, so neither the normal nor the
        // pressed look passes. It is checked before, during and after the touch because a press
        // would normally swap the shapes.
        const auto dimmed = [&] {
            return s.normal->alpha() > 0 && s.normal->alpha() < 1 && s.pressed->alpha() == 0;
        };
        EXPECT_TRUE(dimmed());
        s.touch(Phase::Began, 50, 25);
        EXPECT_TRUE(dimmed()) << "held down";
        s.touch(Phase::Ended, 50, 25);
        EXPECT_TRUE(dimmed()) << "let go";
        EXPECT_EQ(s.taps, c.taps);
        // The sound goes with the action: one when taps are answered, none when they are ignored.
        EXPECT_EQ(s.screen.played().size(), static_cast<std::size_t>(c.taps));
    }
}

TEST(Buttonize, FailingActionIsCaughtAfterTheNormalLookReturns) {
    ButtonScreen s;
    // Starts as true so that the test also fails if the action never runs.
    bool pressedDuringAction = true;
    // Assigning tap replaces the action given to buttonize, which shows that the button looks its
    // action up when it is tapped.
    s.button->tap = [&](const display::TouchEvent&) {
        pressedDuringAction = s.looksPressed();
        throw std::runtime_error("broken action");
    };
    s.screen.harness().tap(s.button);
    EXPECT_FALSE(pressedDuringAction);
    EXPECT_TRUE(s.looksNormal());
    s.screen.harness().tap(s.button);  // still works after the failure
}

TEST(Buttonize, ActionMayDestroyItsOwnButton) {
    ButtonScreen s;
    auto census = display::census().total();
    // The function being run belongs to the button it destroys. It captures s by reference, so it
    // adds no owner of its own.
    s.button->tap = [&s](const display::TouchEvent&) { killGroup(s.button); };
    s.screen.harness().tap(s.button);
    EXPECT_FALSE(s.button->alive());
    // Removal from the screen does not free objects the test still holds. Once these pointers are
    // gone, the button and its two shapes account for the 3 missing from the count.
    s.normal.reset();
    s.pressed.reset();
    s.button.reset();
    EXPECT_EQ(display::census().total(), census - 3);
}

TEST(Buttonize, MarksTheObjectForTheTapTester) {
    ButtonScreen s;
    EXPECT_EQ(s.button->data().value("_is_touchable", false), true);
    EXPECT_EQ(s.screen.harness().findByData("_is_touchable"), s.button);
}

TEST(IsBeingTouched, BoundsIncludeTheirEdges) {
    ScreenFixture screen;
    display::ObjectPtr rect = display::newRect(nullptr, 10, 20, 100, 50);
    struct Case {
        double x, y;
        bool inside;
    };
    // The rectangle spans x 10 to 110 and y 20 to 70. Both corners count as inside, while 0.1
    // beyond the left or bottom edge does not.
    const Case cases[] = {
        {10, 20, true}, {110, 70, true}, {60, 45, true}, {9.9, 45, false}, {60, 70.1, false}};
    for (const Case& c : cases) {
        display::TouchEvent event{"touch", Phase::Moved, c.x, c.y, 0, 0, 0, rect};
        EXPECT_EQ(isBeingTouched(event), c.inside) << c.x << "," << c.y;
    }
    // The event still holds the removed object, so isBeingTouched has to answer false for a target
    // that is gone, even at a point that was inside.
    rect->removeSelf();
    EXPECT_FALSE(isBeingTouched(display::TouchEvent{"touch", Phase::Moved, 60, 45, 0, 0, 0, rect}));
}

TEST(KillGroup, NestedGroupsLeaveNoObjectListenerOrControlBehind) {
    ScreenFixture screen;
    // Made before the census is taken, or the layer would appear in the final count as an object
    // left behind.
    engine::native::layer();  // the top layer of native controls stays for the run
    auto census = display::census().total();
    // Weak pointers watch the objects without keeping them alive, so expired() shows that the last
    // owner has let go.
    std::weak_ptr<display::Object> innerButton, deepText;
    {
        auto page = display::newGroup();
        auto row = display::newGroup(page.get());
        auto deep = display::newGroup(row.get());
        // The new text is owned by the stage, which is why lock() still works on the next line
        // when insert moves it into the group.
        deepText = centerText("deep", 10, 10, 12);
        deep->insert(deepText.lock());
        auto button = newPressable(row.get());
        button->setRef("active_mask", display::newRect(button.get(), 0, 0, 10, 10));
        // An action holding its own button must not keep it alive.
        buttonize(button, [button](const display::TouchEvent&) {});
        innerButton = button;
        display::newRect(page.get(), 0, 0, 5, 5)
            ->addEventListener("tap", [](const display::TouchEvent&) { return true; });
        textField(row.get(), "", false, 0, 0, 50);
        page->insert(notificationDot(3));
        page->insert(closeButton(15));

        // An extra owner lets the test inspect the button after the kill. It ends with the block,
        // before the expiry checks.
        auto held = button;
        EXPECT_TRUE(killGroup(page));
        EXPECT_FALSE(held->alive());
        EXPECT_FALSE(held->hasEventListener("touch"));
        EXPECT_FALSE(held->hasEventListener("tap"));
        EXPECT_FALSE(page->alive());
        EXPECT_TRUE(killGroup(page));  // already gone: nothing happens
    }
    EXPECT_TRUE(innerButton.expired());
    EXPECT_TRUE(deepText.expired());
    EXPECT_EQ(engine::native::controlCount(), 0u);
    EXPECT_EQ(display::census().total(), census);
    EXPECT_TRUE(killGroup(nullptr));
}

TEST(NotificationDot, ShowsTheCountUpTo9AndAPlusAbove) {
    struct Case {
        nlohmann::json n;
        std::string label;
    };
    // The count may arrive as a number or as numeric text, and both follow the same limit: 9 is
    // shown, while 10 and "12" become a plus.
    const Case cases[] = {{9, "9"}, {10, "+"}, {1, "1"}, {"4", "4"}, {"12", "+"}};
    ScreenFixture screen;
    for (const Case& c : cases) {
        auto dot = notificationDot(c.n);
        // The badge is an image followed by its label. The cast below is unchecked, so the count
        // is asserted before child 1 is taken.
        ASSERT_EQ(dot->numChildren(), 2u);
        auto label = std::static_pointer_cast<display::Text>(dot->child(1));
        EXPECT_EQ(label->text(), c.label) << c.n;
        EXPECT_EQ(label->font(), display::kSystemFontBold);
        EXPECT_DOUBLE_EQ(label->size(), 9);
    }
}

TEST(NotificationDot, BadgeIs17DesignUnitsWideFromItsTopLeftCorner) {
    for (double width : {320.0, 480.0}) {
        ScreenFixture screen({.width = width});
        auto dot = notificationDot(5);
        dot->setPosition(100, 200);
        // At width 480 the factor is 1.5: the badge is 25.5 wide and the label centre sits at
        // 112.75, 211.75. The upward shift of 1 is not scaled, and neither is the position given
        // to the dot.
        double f = width / 320;
        auto image = dot->child(0);
        EXPECT_DOUBLE_EQ(image->contentWidth(), 17 * f);
        EXPECT_DOUBLE_EQ(image->contentHeight(), 17 * f);
        EXPECT_NEAR(image->contentBounds().xMin, 100, 1e-9);
        EXPECT_NEAR(image->contentBounds().yMin, 200, 1e-9);
        auto label = dot->child(1);
        EXPECT_NEAR(centreX(*label), 100 + 8.5 * f, 1e-9);
        EXPECT_NEAR(centreY(*label), 200 + 8.5 * f - 1, 1e-9);
    }
}

TEST(CloseButton, ScaleIsSizeOverImageHeightRoundedDownToHundredths) {
    struct Case {
        double size;
        double scale;
    };
    // The values fit an image 42 units high: 15 / 42 = 0.357 becomes 0.35 and 20 / 42 = 0.476
    // becomes 0.47, where ordinary rounding would give 0.36 and 0.48.
    const Case cases[] = {{15, 0.35}, {20, 0.47}, {18, 0.42}, {21, 0.5}};
    ScreenFixture screen;
    for (const Case& c : cases) {
        auto button = closeButton(c.size);
        EXPECT_DOUBLE_EQ(button->xScale(), c.scale) << c.size;
        EXPECT_DOUBLE_EQ(button->yScale(), c.scale) << c.size;
        // This key is spelled differently from the _is_touchable mark that buttonize sets, so a
        // search for one does not find the other.
        EXPECT_EQ(button->data().value("_is_tapable", false), true);
        EXPECT_EQ(button->path(), "images/core/menu_pages/menu_popup_close.png");
    }
    EXPECT_DOUBLE_EQ(closeButton()->xScale(), 0.47);
}

TEST(PlaySound, FindsResourcesThenDocumentsAndRefusesPathsThatLeave) {
    ScreenFixture screen;
    // The runtime takes ownership of the new directories, and the fresh folder keeps files from
    // earlier runs out of the lookup.
    auto& directories = screen.harness().runtime().install(
        std::make_unique<engine::files::Directories>(testsupport::freshDir("sounds")));
    auto documentSound = directories.documentsPath("custom.mp3");
    ASSERT_TRUE(documentSound);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is played.
    std::ofstream(*documentSound) << "sound";

    EXPECT_GT(playSound("sounds/tap.mp3").channel, 0);
    auto fromDocuments = playSound("custom.mp3", 0.25);
    EXPECT_GT(fromDocuments.channel, 0);
    ASSERT_TRUE(fromDocuments.sound);
    EXPECT_EQ(fromDocuments.sound->file(), *documentSound);
    // The first two climb out with "..", the third is absolute, and the last simply does not
    // exist. All of them end alike, with channel 0 and no sound.
    for (const char* path : {"../custom.mp3", "sounds/../../x.mp3", "/etc/hostname", "none.mp3"}) {
        auto played = playSound(path);
        EXPECT_EQ(played.channel, 0) << path;
        EXPECT_EQ(played.sound, nullptr) << path;
    }
    const auto& log = screen.played();
    // Two entries for six calls: refused paths never reach the player. The first call gave no
    // volume and got 1.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_DOUBLE_EQ(log[0].volume, 1);
    EXPECT_DOUBLE_EQ(log[1].volume, 0.25);
}

}  // namespace
