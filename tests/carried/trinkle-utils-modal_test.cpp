// The zoo game's kit: its modal frame, the error and notice bars deferred through the queue, the
// fading notice's single close, and the activity indicator.
#include "carried/lib-trinkle-utils/modal.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/guard.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/registry.hpp"
#include "tests/carried/zoo-game.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace display = engine::display;
namespace kit = carried::trinkle_utils::GameUtils;

// The ScreenFixture base is built first, then zoo, then the constructor body runs, so the zoo page
// is stubbed with the game's state already in place. Every test gets its own fixture.
class TrinkleModal : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    TrinkleModal() { stubPages({"zoo"}); }
    ZooGame zoo;

    static std::shared_ptr<display::Group> openModal(const std::string& title = "Box") {
        return kit::InitModal(200, 150, {.title = title});
    }
};

TEST_F(TrinkleModal, BarsRaisedOverAModalWaitInTheirPlaceAndComeUpOnePerModal) {
    // With a modal open, both calls return false and only queue their text, which is why "First"
    // is not on the screen yet.
    auto modal = openModal();
    EXPECT_FALSE(kit::ShowError("First"));
    EXPECT_FALSE(kit::ShowNotice("Second"));
    EXPECT_FALSE(harness().findText("First"));
    // A pass over the queue while the modal is still open takes nothing from it, so the count
    // stays at 2.
    ASSERT_EQ(globalRegistry.pendingNotices.size(), 2u);
    ::GameUtils::ShowPendingNotices();
    EXPECT_EQ(globalRegistry.pendingNotices.size(), 2u);

    // One pass raises one bar, since that bar is then itself the open modal. The queue goes from 2
    // to 1 with "First" and, after the next kill, from 1 to 0 with "Second".
    kit::KillModal();
    ::GameUtils::ShowPendingNotices();
    EXPECT_TRUE(harness().findText("First"));
    EXPECT_FALSE(harness().findText("Second"));
    EXPECT_EQ(globalRegistry.pendingNotices.size(), 1u);
    kit::KillModal();
    ::GameUtils::ShowPendingNotices();
    EXPECT_TRUE(harness().findText("Second"));
    EXPECT_TRUE(globalRegistry.pendingNotices.empty());
}

TEST_F(TrinkleModal, AFadingNoticeClosesOnceByItsFadeOrATapAndSparesALaterModal) {
    struct Case {
        const char* what;
        bool tap;
        bool otherModal;
    };
    // "fade" leaves the notice to end by itself, "tap" closes it by hand at 1000 ms, and "closed"
    // kills it at 1000 ms and opens another modal that the fade still running must not take down.
    const Case cases[] = {{"fade", false, false}, {"tap", true, false}, {"closed", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int closes = 0;
        NoticeParams params{.onClose = [&] { ++closes; }};
        params.fading = true;
        EXPECT_TRUE(kit::ShowNotice("Saved", params));
        // The strong pointer keeps the object after its removal, so that alive() can still be
        // asked below.
        auto notice = globalRegistry.modal.lock();
        // The notice is still up at 1000 ms and gone at 2000 ms, so its fade ends between the two.
        harness().advance(1000);
        EXPECT_TRUE(globalRegistry.modal_mode);
        std::shared_ptr<display::Group> other;
        if (c.tap) {
            harness().tap(harness().findText("Saved"));
        } else if (c.otherModal) {
            // A kill from outside does not run onClose, hence the expected 0 closes for this case.
            kit::KillModal();
            other = openModal();
        }
        harness().advance(1000);
        EXPECT_FALSE(notice->alive());
        // In the tap case the clock passes the end of the fade after the tap has closed the
        // notice; a count of 1 shows that the fade does not run onClose a second time.
        EXPECT_EQ(closes, c.otherModal ? 0 : 1);
        EXPECT_EQ(globalRegistry.modal_mode, c.otherModal);
        if (other) {
            EXPECT_TRUE(other->alive());
            // A modal left open would make the next case's ShowNotice wait in the queue and return
            // false.
            kit::KillModal();
        }
    }
}

TEST_F(TrinkleModal, ANoticesCloseButtonRunsOnCloseAndItsOverlayDoesNot) {
    int closes = 0;
    kit::ShowNotice("Hello", {.onClose = [&] { ++closes; }});
    // The point lies on the overlay, outside the notice's box: the tap closes the notice but
    // leaves onClose alone.
    harness().tapAt(160, 400);
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_EQ(closes, 0);
    kit::ShowNotice("Hello", {.onClose = [&] {
                        ++closes;
                        // onClose runs before the modal is taken down, so a callback still sees
                        // modal_mode set.
                        EXPECT_TRUE(globalRegistry.modal_mode);
                    }});
    tapImage("images/core/menu_pages/menu_popup_close.png");
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(globalRegistry.modal_mode);
}

TEST_F(TrinkleModal, ALongErrorGrowsItsBar) {
    std::string message(400, 'x');
    // Spaces at 10, 21, 32 and so on cut the text into words of ten letters, which gives the bar
    // places to wrap its lines.
    for (std::size_t i = 10; i < message.size(); i += 11) {
        message[i] = ' ';
    }
    kit::ShowError(message, {.title = "Oops"});
    // The bar is the modal's second child; the cast gives null if another kind of object stands
    // there.
    auto bar = std::dynamic_pointer_cast<display::Rect>(globalRegistry.modal.lock()->child(1));
    ASSERT_TRUE(bar);
    EXPECT_GT(bar->height(), 80);
    EXPECT_TRUE(harness().findText("Oops"));
}

TEST_F(TrinkleModal, TheFrameTitleShrinksWithItsLength) {
    struct Case {
        std::size_t bytes;
        double size;
    };
    // The lengths sit on both sides of each limit: up to 20 bytes the size is 14, from 21 to 25 it
    // is 13, and at 26 it drops to 11.
    const Case cases[] = {{20, 14}, {21, 13}, {25, 13}, {26, 11}};
    for (const Case& c : cases) {
        std::string title(c.bytes, 'T');
        openModal(title);
        auto text = harness().findText(title);
        ASSERT_TRUE(text) << c.bytes;
        EXPECT_DOUBLE_EQ(text->size(), c.size) << c.bytes;
        kit::KillModal();
    }
}

TEST_F(TrinkleModal, AHeldSliderKeepsTheOverlayFromClosingAndFromReachingThePage) {
    int pageTaps = 0;
    stubPage("zoo", [&](display::Group& page) {
        auto under = display::newRect(&page, 0, 0, 320, 480);
        // The comma expression counts the tap and then returns true, so the count shows whether a
        // tap got past the overlay.
        under->addEventListener("tap",
                                [&](const display::TouchEvent&) { return ++pageTaps, true; });
    });
    open("zoo");
    openModal();
    // While the flag is set, the overlay swallows the tap without closing the modal; the same tap
    // closes it once the flag is cleared.
    globalRegistry.lock_close = true;
    harness().tapAt(160, 400);
    EXPECT_TRUE(globalRegistry.modal_mode);
    EXPECT_EQ(pageTaps, 0);
    globalRegistry.lock_close = false;
    harness().tapAt(160, 400);
    EXPECT_FALSE(globalRegistry.modal_mode);
}

TEST_F(TrinkleModal, AKillWithNoModalOnlyClearsTheFlagAndAFrameNeedsTheZooConfiguration) {
    globalRegistry.modal_mode = true;
    kit::KillModal();
    EXPECT_FALSE(globalRegistry.modal_mode);
    // Building a frame depends on this hook. Without it openModal() fails, and guarded() turns the
    // failure into a false result.
    carried::hooks().erase("kit_config");
    EXPECT_FALSE(engine::guarded([] { openModal(); }));
}

TEST_F(TrinkleModal, TheIndicatorShowsHidesAndIgnoresOtherValues) {
    // Hiding with nothing shown still answers true, whereas a value that is not a boolean gives
    // nullopt and draws nothing.
    EXPECT_EQ(kit::ToggleActivityIndicator(false), true);
    EXPECT_EQ(kit::ToggleActivityIndicator("on"), std::nullopt);
    EXPECT_FALSE(globalRegistry.activity_indicator.lock());
    EXPECT_EQ(kit::ToggleActivityIndicator(true), true);
    // Showing twice must leave a single icon, as the next check counts.
    EXPECT_EQ(kit::ToggleActivityIndicator(true), true);
    ASSERT_EQ(images("images/loading_icon.png").size(), 1u);
    auto icon = image("images/loading_icon.png");
    harness().advance(500);
    // The icon pulses: its alpha is down to 0.4 after 500 ms and back at 1 after 1000 ms.
    EXPECT_NEAR(icon->alpha(), 0.4, 0.05);
    harness().advance(500);
    EXPECT_NEAR(icon->alpha(), 1, 0.05);
    // Without an argument the call takes the shown icon away and lets go of the registry's
    // reference.
    EXPECT_EQ(kit::ToggleActivityIndicator(), true);
    EXPECT_TRUE(images("images/loading_icon.png").empty());
    EXPECT_FALSE(globalRegistry.activity_indicator.lock());
}

}  // namespace
