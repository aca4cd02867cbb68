/*
 * Checks how the kit's dialogs hold and free the single modal slot, and what lies around and under
 * them. Opening a dialog takes the slot in the registry, sets modal_mode and moves the page's form
 * aside; KillModal only asks for the close, which happens on the next frame and brings the form
 * back. The tests therefore advance the clock by 20 ms after a close before they look at the
 * result. Aprons, overlay and panel sizes are checked by tapping and measuring.
 */
#include "carried/lib/game-utils/modal.hpp"

#include <gtest/gtest.h>

#include "carried/lib/game-utils/aprons.hpp"
#include "carried/lib/game-utils/frame.hpp"
#include "engine/system.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/record.hpp"
#include "runtime/registry.hpp"
#include "tests/support/devserver_run.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace display = engine::display;
namespace kit = carried::framework::GameUtils;

// Stubs two pages but opens neither, so a test that needs a form opens its page first. The options
// are passed through for a derived fixture with another device.
class FrameworkModal : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    explicit FrameworkModal(testsupport::ScreenOptions options = {}) : ScreenFixture(options) {
        stubPages({"first", "second"});
    }

    std::shared_ptr<display::Group> openModal() {
        auto modal = kit::InitModal(200, 150, {.title = "Box"});
        return modal;
    }
    // The page's form of two fields.
    std::shared_ptr<engine::native::TextField> fieldOnPage(const std::string& key) {
        auto page = globalRegistry.current_page.lock();
        auto input = textField(page.get(), "", false, 20, 40, 100);
        // The form is created on the first call only, so a second key joins the same form.
        if (!globalRegistry.form) {
            globalRegistry.form.emplace();
        }
        // The form holds the field weakly; the page is its parent, and the field goes when the
        // page goes.
        globalRegistry.form->inputs[key] = input;
        return input;
    }
};

TEST_F(FrameworkModal, ApronsLieOutsideTheContentAreaAndLeaveTheCornersOpen) {
    int pageTaps = 0;
    // Reaches from -100 to 420 across and to 580 down, past the content area on all sides. A tap
    // that does not count was therefore swallowed by something above this rectangle.
    auto under = display::newRect(nullptr, -100, -100, 520, 680);
    under->addEventListener("tap", [&](const display::TouchEvent&) { return ++pageTaps, true; });
    auto aprons = kit::GetScreenAprons();
    struct Case {
        double x, y;
        int taps;
    };
    // The centre and two opposite corners let the tap through; one point beyond each of the four
    // sides does not.
    const Case cases[] = {{160, 240, 1}, {160, -50, 0}, {160, 530, 0}, {-50, 240, 0},
                          {370, 240, 0}, {-50, -50, 1}, {370, 530, 1}};
    for (const Case& c : cases) {
        pageTaps = 0;
        harness().tapAt(c.x, c.y);
        EXPECT_EQ(pageTaps, c.taps) << c.x << "," << c.y;
    }
}

// An iPad on its side with the chat beside the game: the game takes the left half of the screen.
class FrameworkModalSplitScreen : public FrameworkModal {
  protected:
    FrameworkModalSplitScreen()
        : FrameworkModal(
              {.device = *engine::system::profileNamed("ipad"), .width = 480, .height = 320}) {
        // The device's model comes with the configuration.
        loadConfig(protocol::Settings::load(testsupport::shippedSettingsPath()));
        user::info = {{"chat_splitscreen_enabled", 1}};
        // Turned last, with the device model and the chat flag already in place; the game then
        // gets 240 of the 480 units of width.
        engine::system::current().changeOrientation("landscapeLeft");
    }
};

TEST_F(FrameworkModalSplitScreen, ApronsAndTheOverlayFollowTheWholeScreenNotTheGameHalf) {
    ASSERT_EQ(gameWidth(), 240);
    int taps = 0;
    auto under = display::newRect(nullptr, -100, -100, 680, 520);
    under->addEventListener("tap", [&](const display::TouchEvent&) { return ++taps, true; });
    auto aprons = kit::GetScreenAprons();
    struct Case {
        double x, y;
        int taps;
    };
    // The point at x 400 lies outside the game half but inside the screen, so it must stay open.
    // The aprons begin only past 480 across and 320 down.
    const Case cases[] = {{120, 160, 1}, {400, 160, 1}, {240, -50, 0},
                          {400, 330, 0}, {490, 160, 0}, {490, -50, 1}};
    for (const Case& c : cases) {
        taps = 0;
        harness().tapAt(c.x, c.y);
        EXPECT_EQ(taps, c.taps) << "aprons " << c.x << "," << c.y;
    }
    // The aprons have to go first, so that a swallowed tap can be put down to the overlay alone.
    aprons->removeSelf();
    auto overlay = kit::GetOverlayBg();
    for (const double x : {120.0, 400.0}) {
        taps = 0;
        harness().tapAt(x, 160);
        EXPECT_EQ(taps, 0) << "overlay " << x;
    }
}

TEST_F(FrameworkModal, TheCloseActsOnTheNextFrame) {
    auto modal = openModal();
    kit::KillModal();
    EXPECT_TRUE(globalRegistry.modal_mode);
    EXPECT_TRUE(modal->alive());
    harness().advance(20);
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_FALSE(modal->alive());
}

TEST_F(FrameworkModal, TheCloseSparesAModalOpenedAfterIt) {
    auto first = openModal();
    kit::KillModal();
    auto second = openModal();
    // The close was asked for while the first dialog held the slot. When it runs the slot belongs
    // to the second, and neither that dialog nor modal_mode may be touched.
    harness().advance(20);
    EXPECT_FALSE(first->alive());
    EXPECT_TRUE(second->alive());
    EXPECT_EQ(globalRegistry.modal.lock(), second);
    EXPECT_TRUE(globalRegistry.modal_mode);
}

TEST_F(FrameworkModal, ACloseWithNoModalFreesTheSlotAndTwoClosesRestoreTheFormTwice) {
    open("first");
    auto input = fieldOnPage("name");
    openModal();
    // Both closes are queued before a frame passes, so the second runs when the dialog is already
    // gone.
    kit::KillModal();
    kit::KillModal();
    harness().advance(20);
    EXPECT_FALSE(globalRegistry.modal_mode);
    ASSERT_TRUE(globalRegistry.form);
    EXPECT_TRUE(input->isVisible());
    globalRegistry.form.reset();
    // The slot is marked as taken with no dialog behind it; a close must still clear the mark, or
    // nothing waiting for the slot could come up.
    globalRegistry.modal_mode = true;
    kit::KillModal();
    harness().advance(20);
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_TRUE(globalRegistry.form) << "the saved form comes back on every close";
}

TEST_F(FrameworkModal, AnOverlayTapWhileLockedIsSwallowedElseItClosesAfterOnclose) {
    int closes = 0;
    // close = false removes only the close control; a tap on the overlay can still close the
    // dialog.
    auto modal = kit::InitModal(200, 150, {.close = false, .onclose = [&] { ++closes; }});
    EXPECT_EQ(modal->numChildren(), 3) << "overlay, panel and title, no close control";
    globalRegistry.lock_close = true;
    // Lands below the panel, on the overlay.
    harness().tapAt(160, 460);
    harness().advance(20);
    EXPECT_TRUE(modal->alive());
    EXPECT_EQ(closes, 0);
    globalRegistry.lock_close = false;
    harness().tapAt(160, 460);
    harness().advance(20);
    EXPECT_FALSE(modal->alive());
    EXPECT_EQ(closes, 1);
}

TEST_F(FrameworkModal, PanelsOfAnyAskedWidthAreTheContentWidthLessSeventy) {
    // One width is far smaller and one larger than usual, yet both give the same panel. Resizing
    // changes the height and keeps that width.
    for (double width : {100.0, 300.0}) {
        auto panel = kit::GetModalBg(width, 120);
        auto b = panel->contentBounds();
        EXPECT_NEAR(b.xMax - b.xMin, gameWidth() - 70, 0.01) << width;
        kit::ResizeModalBg(*panel, 200);
        EXPECT_NEAR(panel->contentBounds().xMax - panel->contentBounds().xMin, gameWidth() - 70,
                    0.01);
        killGroup(panel);
    }
}

TEST_F(FrameworkModal, APagesFieldsHideUnderADialogAndComeBackAfterItsClose) {
    open("first");
    auto name = fieldOnPage("name");
    auto mail = fieldOnPage("email");
    openModal();
    EXPECT_FALSE(name->isVisible());
    EXPECT_FALSE(mail->isVisible());
    // The form is taken out of the registry while the dialog is up, which leaves room for a form
    // of the dialog's own.
    EXPECT_FALSE(globalRegistry.form);
    kit::KillModal();
    harness().advance(20);
    EXPECT_TRUE(name->isVisible());
    EXPECT_TRUE(mail->isVisible());
    ASSERT_TRUE(globalRegistry.form);
    // The very same field object comes back, with whatever was typed into it.
    EXPECT_EQ(globalRegistry.form->inputs.at("name").lock(), name);
}

TEST_F(FrameworkModal, TheSavedFormOfAPageGoneSinceIsNotRestored) {
    open("first");
    fieldOnPage("name");
    openModal();
    // Changing the page removes the first page's field, so the saved form now refers to a field
    // that is gone.
    open("second");
    kit::KillModal();
    harness().advance(20);
    EXPECT_FALSE(globalRegistry.form);
    // The saved copy is dropped as well, so a later close cannot bring it back.
    EXPECT_FALSE(carried::framework::GameUtils::modalState().subForm);
}

}  // namespace
