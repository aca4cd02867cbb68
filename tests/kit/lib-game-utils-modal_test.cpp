/*
 * Exercises the game's dialogs, notices, splash, activity indicator, info ribbon and screen aprons
 * on a headless phone. Dialogs, errors and notices share one slot, globalRegistry.modal with its
 * modal_mode flag; an error or notice raised while a dialog holds it goes into pendingNotices and
 * is replayed later, one per free slot. The tests act through the harness, by advancing its clock
 * and sending touches, and then read the registry and the display tree. Many address a dialog's
 * children by index, so the order in which the kit adds them matters here.
 */
#include "kit/lib-game-utils.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/resources.hpp"
#include "engine/scroll_view.hpp"
#include "engine/system.hpp"
#include "engine/testing/harness.hpp"
#include "engine/timer.hpp"
#include "main.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/paths.hpp"

namespace {

namespace display = engine::display;
using GameUtils::ShowError;
using GameUtils::ShowNotice;
using GroupPtr = std::shared_ptr<display::Group>;

// A headless phone with the app's art and configuration, and fresh game globals.
class Kit : public ::testing::Test {
  protected:
    Kit() {
        resetConfig();
        engine::resources::setRoot(testsupport::assetsDir());
        h.runtime().install(std::make_unique<engine::system::Device>(
            engine::system::defaultProfile(), testsupport::freshDir("device")));
        resetGameGlobals();
    }

    // One second of the app, ending with the replay the per-second timer runs.
    void tick() {
        h.advance(1000);
        // Runs after the clock has moved, so a notice whose fade ends within this second has
        // already freed the slot.
        GameUtils::ShowPendingNotices();
    }

    // Null when the slot is empty. Tests keep the returned pointer so that they can still ask
    // alive() after the modal has closed.
    GroupPtr modal() const { return globalRegistry.modal.lock(); }

    bool showing(const std::string& text) const { return h.findText(text) != nullptr; }

    // A page whose middle, top bar and menu bar count the taps they get.
    void openCountingPage(const std::string& name) {
        // The listeners hold references to the fixture's counters, so counts carry over from page
        // to page until a test resets them.
        GamePages::registerPage(name, [this](const PageParams&) {
            auto page = display::newGroup();
            auto counted = [&](double top, int& counter) {
                auto area = display::newRect(page.get(), 0, top, 320, 45);
                area->addEventListener("tap", [&counter](const display::TouchEvent&) {
                    ++counter;
                    return true;
                });
            };
            // The strips cover y 0 to 45, 217 to 262 and 435 to 480, so taps at 20, 240 and 460
            // land in the top bar, the middle and the menu bar.
            counted(0, topTaps);
            counted(217, middleTaps);
            counted(435, barTaps);
            return GamePages::PageGroup{.group = page};
        });
        GamePages::ChangePage(name);
        h.advance(300);
    }

    engine::testing::Harness h;
    int topTaps = 0, middleTaps = 0, barTaps = 0;
};

// ShowError returns false when it queues a message instead of showing it. The queue is served from
// the front, and a replay that finds the slot taken must leave it unchanged.
TEST_F(Kit, ErrorsRaisedUnderADialogComeUpOneAtATimeInOrderAfterItCloses) {
    auto dialog = GameUtils::InitModal(250, 200, {.title = "Trade"});
    for (const char* message : {"first", "second", "third"}) {
        EXPECT_EQ(ShowError(message), false);
    }
    ASSERT_EQ(globalRegistry.pendingNotices.size(), 3u);
    tick();
    EXPECT_FALSE(showing("first")) << "the dialog still holds the slot";
    EXPECT_EQ(globalRegistry.pendingNotices.size(), 3u) << "a busy replay queues nothing again";

    // Child 3 is the close button; the panel is child 1.
    h.tap(dialog->child(3));
    EXPECT_FALSE(dialog->alive());
    std::size_t waiting = 3;
    for (const char* message : {"first", "second", "third"}) {
        SCOPED_TRACE(message);
        // The first tick shows a message and takes it off the queue, and the second finds the slot
        // busy and changes nothing. The waiting count therefore goes 3, 2, 1, 0 over the three
        // rounds.
        tick();
        EXPECT_TRUE(showing(message));
        EXPECT_EQ(globalRegistry.pendingNotices.size(), --waiting);
        tick();
        EXPECT_EQ(globalRegistry.pendingNotices.size(), waiting) << "the next waits for this box";
        // In an error box the tap that closes it goes to child 2, not 3.
        h.tap(modal()->child(2));
        EXPECT_FALSE(showing(message));
    }
    EXPECT_TRUE(globalRegistry.pendingNotices.empty());
    EXPECT_FALSE(globalRegistry.modal_mode);
}

TEST_F(Kit, QueueKeepsAnEntryBeingReplayedInItsPlace) {
    struct Case {
        std::optional<std::size_t> pendingId;
        std::size_t sizeAfter;
    };
    // Ids count from 1. With two entries waiting, 1 and 2 name an existing place and the size
    // stays 2; no id, 0 and 3 match no entry, so the notice is appended and the size becomes 3.
    const Case cases[] = {{std::nullopt, 3}, {1, 2}, {2, 2}, {3, 3}, {0, 3}};
    for (const Case& c : cases) {
        globalRegistry.pendingNotices = {{"ShowError", "a", {}}, {"ShowNotice", "b", {}}};
        GameUtils::_queueNotice({"ShowError", "c", {.pending_id = c.pendingId}});
        EXPECT_EQ(globalRegistry.pendingNotices.size(), c.sizeAfter);
    }
}

// The result has three states: true for shown, false for queued and nullopt for no message. The
// null check has to come before the busy check, or the second round would queue an empty entry.
TEST_F(Kit, AbsentMessageShowsNothingAndQueuesNothing) {
    for (bool busy : {false, true}) {
        // Only the flag is set, with no group behind it, so modal() stays null even in the busy
        // round.
        globalRegistry.modal_mode = busy;
        EXPECT_EQ(ShowError(nullptr), std::nullopt);
        EXPECT_EQ(ShowNotice(nullptr), std::nullopt);
        EXPECT_FALSE(modal());
        EXPECT_TRUE(globalRegistry.pendingNotices.empty());
    }
}

TEST_F(Kit, NoticeSlidesInFadesAfterItsDelayAndFreesTheSlot) {
    struct Case {
        std::optional<double> delay;
        double fadeStart;
    };
    // Without a delay the fade starts at 1400. Each round needs the slot freed by the one before,
    // otherwise ShowNotice would queue and return false.
    const Case cases[] = {{std::nullopt, 1400}, {5000, 5000}, {2900, 2900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fadeStart);
        ASSERT_EQ(ShowNotice("Trinkle repaired", {.delay = c.delay}), true);
        auto notice = modal();
        ASSERT_TRUE(notice);
        EXPECT_LT(notice->y(), 0) << "starts above the screen";
        // Stopping at 299 and then 300 pins the end of the slide-in to the exact millisecond.
        h.advance(299);
        EXPECT_LT(notice->y(), 0);
        h.advance(1);
        EXPECT_EQ(notice->y(), 0);
        // The delay counts from the call, not from the end of the slide-in, so the 300 already
        // spent is subtracted: the default needs 1400 - 300 = 1100 more.
        h.advance(c.fadeStart - 300);
        EXPECT_EQ(notice->alpha(), 1);
        // The fade lasts 300 and is sampled at 150, 299 and 300. With the default delay the notice
        // is alive at 1699 and gone at 1700.
        h.advance(150);
        EXPECT_GT(notice->alpha(), 0);
        EXPECT_LT(notice->alpha(), 1);
        h.advance(149);
        EXPECT_TRUE(notice->alive());
        h.advance(1);
        EXPECT_FALSE(notice->alive());
        EXPECT_FALSE(globalRegistry.modal_mode);
    }
}

TEST_F(Kit, NoticeTouchedDuringItsSlideInClosesOnceAndLeavesLaterModalsAlone) {
    int closes = 0;
    ShowNotice("Message sent", {.onClose = [&] { ++closes; }});
    auto notice = modal();
    // 100 into the 300 slide-in, so the notice is touched while it is still moving and before its
    // fade is due.
    h.advance(100);
    h.touch(display::Phase::Began, 160, 5);
    h.touch(display::Phase::Ended, 160, 5);
    EXPECT_FALSE(notice->alive());
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(globalRegistry.modal_mode);

    auto dialog = GameUtils::InitModal(250, 200);
    // An untouched notice would be gone by 1700, so any timer left over from it would have fired
    // within these 3000.
    h.advance(3000);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(dialog->alive()) << "the cancelled fade-out must not close the next modal";
    EXPECT_EQ(modal(), dialog);
}

// A notice does not hold the slot against a dialog: InitModal takes it down at once instead of
// waiting. This path skips onClose, unlike a touch on the notice.
TEST_F(Kit, DialogOpenedOverANoticeClosesTheNoticeFirst) {
    int closes = 0;
    ShowNotice("Gold sent", {.onClose = [&] { ++closes; }});
    auto notice = modal();
    auto dialog = GameUtils::InitModal(250, 200);
    EXPECT_FALSE(notice->alive()) << "no faded notice stays on the stage";
    h.advance(3000);
    EXPECT_TRUE(dialog->alive());
    EXPECT_EQ(modal(), dialog);
    EXPECT_EQ(closes, 0) << "onClose is for the notice's own close";
}

TEST_F(Kit, NoticeWaitingInTheQueueHidesItsPanelUntilItShows) {
    GameUtils::InitModal(250, 200);
    auto panel = display::newGroup();
    display::newRect(panel.get(), 0, 0, 100, 30);
    // The panel is hidden while queued because it already exists as a display object and would
    // otherwise show without its message.
    EXPECT_EQ(ShowNotice("Trophy Added", {.delay = 5000, .display_group = panel}), false);
    EXPECT_FALSE(panel->isVisible());
    GameUtils::KillModal();
    tick();
    EXPECT_TRUE(panel->isVisible());
    // The replay moves the panel into the notice's group. It is 100 wide, so centring it on 160
    // puts its edges at 110 and 210.
    EXPECT_EQ(panel->parent(), modal().get());
    auto b = panel->contentBounds();
    EXPECT_DOUBLE_EQ((b.xMin + b.xMax) / 2, 160) << "centred under the message";
}

TEST_F(Kit, OverlayTapFollowsCloseCancelAndLock) {
    struct Case {
        const char* name;
        GameUtils::ModalOptions opts;
        bool lock;
        bool staysOpen;
        int closes;
        std::size_t children;
    };
    int closes = 0;
    auto count = [&] { ++closes; };
    // A tap beside the box closes it even without a close button, which only lowers the child
    // count from 4 to 3. With cancel_bg_close the callback still runs but the box stays, and with
    // lock_close neither happens.
    const Case cases[] = {
        {"default", {.onclose = count}, false, false, 1, 4},
        {"close false", {.close = false, .onclose = count}, false, false, 1, 3},
        {"cancel_bg_close", {.onclose = count, .cancel_bg_close = true}, false, true, 1, 4},
        {"lock_close", {.onclose = count}, true, true, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closes = 0;
        // Set before InitModal to show that building a dialog clears it. The case's own value must
        // therefore be set after the call, or it would be lost.
        globalRegistry.lock_close = true;
        auto dialog = GameUtils::InitModal(200, 150, c.opts);
        EXPECT_FALSE(globalRegistry.lock_close) << "every frame unlocks";
        globalRegistry.lock_close = c.lock;
        EXPECT_EQ(dialog->numChildren(), c.children);
        h.tap(dialog->child(1));
        EXPECT_TRUE(dialog->alive()) << "a tap on the panel goes no further";
        h.tapAt(10, 10);
        EXPECT_EQ(dialog->alive(), c.staysOpen);
        EXPECT_EQ(globalRegistry.modal_mode, c.staysOpen);
        EXPECT_EQ(closes, c.closes);
        // Removes the boxes that stayed open, so the next case starts with a free slot.
        GameUtils::KillModal();
    }
}

// The callback records "open" because it runs while modal_mode is still true; code in onclose
// therefore finds the slot taken.
TEST_F(Kit, CloseButtonRunsOncloseThenCloses) {
    std::vector<std::string> steps;
    auto dialog = GameUtils::InitModal(
        200, 150,
        {.onclose = [&] { steps.push_back(globalRegistry.modal_mode ? "open" : "shut"); }});
    h.tap(dialog->child(3));
    EXPECT_EQ(steps, std::vector<std::string>{"open"});
    EXPECT_FALSE(dialog->alive());
    EXPECT_FALSE(globalRegistry.modal_mode);
}

// The flag is set with no modal registered, a state KillModal must undo without removing some
// other group from the stage.
TEST_F(Kit, KillModalWithAnEmptySlotOnlyFreesIt) {
    globalRegistry.modal_mode = true;
    auto stray = display::newGroup();
    GameUtils::KillModal();
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_TRUE(stray->alive());
}

TEST_F(Kit, ErrorBoxGrowsToFitItsTextOnly) {
    const std::string longText =
        "The trade could not be finished because the other player has left the guild and "
        "the trinkles offered are no longer in their duffle bag or on their shelf, so the gold "
        "you put in goes back to you and the trade is marked as cancelled in both histories";
    struct Case {
        std::string message;
        std::optional<std::string> title;
        std::optional<double> height;
        bool grows;
    };
    // A box starts at the given height, or 120 without one, and grows only when its contents need
    // more. The last row asks for 20, which even a short title and message exceed.
    const Case cases[] = {
        {"Not enough gold", std::nullopt, std::nullopt, false},
        {"Not enough gold", "Oops", std::nullopt, false},
        {"Not enough gold", std::nullopt, 160, false},
        {longText, std::nullopt, std::nullopt, true},
        {longText, "Trade failed", std::nullopt, true},
        {"Not enough gold", "Oops", 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.substr(0, 20));
        ASSERT_EQ(ShowError(c.message, {.title = c.title, .height = c.height}), true);
        auto box = std::dynamic_pointer_cast<display::Rect>(modal()->child(1));
        ASSERT_TRUE(box);
        double height = c.height.value_or(120);
        double needed = 0;
        // Child 1 is the box itself, so the sum starts at 2 and covers what lies inside it, the
        // title included when there is one.
        for (std::size_t i = 2; i < modal()->numChildren(); ++i) {
            needed += modal()->child(i)->contentHeight();
        }
        if (c.grows) {
            EXPECT_DOUBLE_EQ(box->height(), needed);
            EXPECT_GT(box->height(), height);
        } else {
            EXPECT_EQ(box->height(), height);
        }
        // The message is the last child, with or without a title.
        auto text = modal()->child(modal()->numChildren() - 1)->contentBounds();
        auto b = box->contentBounds();
        EXPECT_GE(text.yMin, b.yMin);
        EXPECT_LE(text.yMax, b.yMax + 0.001) << "the message lies inside the box";
        GameUtils::KillModal();
    }
}

// A page change frees the slot but leaves pendingNotices alone, so both entries survive and come
// up in the order they were raised.
TEST_F(Kit, PageChangeClosesTheModalAndWaitingErrorsShowOnTheNewPage) {
    openCountingPage("home");
    GameUtils::InitModal(250, 200);
    ShowError("Not enough energy");
    ShowNotice("Trinkle stashed");
    openCountingPage("stash");
    EXPECT_FALSE(globalRegistry.modal_mode);
    ASSERT_EQ(globalRegistry.pendingNotices.size(), 2u);
    tick();
    EXPECT_TRUE(showing("Not enough energy"));
    EXPECT_FALSE(showing("Trinkle stashed"));
    // The error must go first; while it holds the slot the next tick would not show the notice.
    GameUtils::KillModal();
    tick();
    EXPECT_TRUE(showing("Trinkle stashed"));
    EXPECT_TRUE(globalRegistry.pendingNotices.empty());
}

TEST_F(Kit, PageChangeTakesANoticeDownForGood) {
    openCountingPage("home");
    ShowNotice("Trade proposed");
    // The notice was already on screen and so is not in the queue. Once the page change removes
    // it, nothing is left to replay, and its old timers must not touch the dialog opened next.
    openCountingPage("trade_detail");
    auto dialog = GameUtils::InitModal(250, 200);
    h.advance(3000);
    EXPECT_TRUE(dialog->alive());
    EXPECT_FALSE(showing("Trade proposed"));
}

TEST_F(Kit, PanelIsOnePictureUpTo300HighAndThreeSlicesAbove) {
    auto single = std::dynamic_pointer_cast<display::Image>(GameUtils::GetModalBg(200, 300));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->path(), "images/menu_pages/pop_up_blank.png");
    EXPECT_DOUBLE_EQ(single->contentHeight(), 300);

    // 301 is the first height past the single picture, which pins the limit: 300 still uses one
    // image.
    auto sliced = std::dynamic_pointer_cast<display::Group>(GameUtils::GetModalBg(200, 301));
    ASSERT_TRUE(sliced);
    ASSERT_EQ(sliced->numChildren(), 3u);
    const char* paths[] = {"images/menu_pages/pop_up_top.png", "images/menu_pages/pop_up_mid.png",
                           "images/menu_pages/pop_up_bottom.png"};
    for (std::size_t i = 0; i < 3; ++i) {
        auto slice = std::dynamic_pointer_cast<display::Image>(sliced->child(i));
        EXPECT_EQ(slice->path(), paths[i]);
        EXPECT_DOUBLE_EQ(slice->contentWidth(), 200);
    }
    // With its origin at the top centre, a panel of 200 by 301 placed at (160, 50) spans x 60 to
    // 260 and y 50 to 351.
    sliced->setPosition(160, 50);
    auto b = sliced->contentBounds();
    EXPECT_DOUBLE_EQ(b.yMin, 50) << "placed by its top centre";
    EXPECT_DOUBLE_EQ(b.yMax - b.yMin, 301);
    EXPECT_DOUBLE_EQ((b.xMin + b.xMax) / 2, 160);
}

TEST_F(Kit, ScrollableModalScrollsItsPanelAndContent) {
    // Created without a parent, so that the dialog can place it in its scrolling content, where it
    // ends up last.
    auto extra = display::newRect(nullptr, 40, 500, 240, 300);
    auto dialog =
        GameUtils::InitModal(250, 700, {.title = "Rules", .scrollable = true, .content = {extra}});
    // A scrollable dialog has only two direct children. Panel and content move into the scroll
    // view at index 1, so the indexes used for plain dialogs do not apply.
    ASSERT_EQ(dialog->numChildren(), 2u);
    auto view = std::dynamic_pointer_cast<display::ScrollView>(dialog->child(1));
    ASSERT_TRUE(view);
    const auto& content = *view->content();
    ASSERT_EQ(content.numChildren(), 4u);
    EXPECT_EQ(content.child(3), extra);
    h.touch(display::Phase::Began, 160, 400);
    h.advance(16);
    h.touch(display::Phase::Moved, 160, 300);
    // The finger rests before it lifts, so the offset is the drag alone: 300 - 400 = -100.
    h.advance(200);
    h.touch(display::Phase::Ended, 160, 300);
    EXPECT_DOUBLE_EQ(view->scrollY(), -100) << "a drag on the panel moves it";
    EXPECT_TRUE(dialog->alive());
    h.tapAt(5, 470);
    EXPECT_FALSE(dialog->alive()) << "a tap beside the panel still reaches the overlay";
}

TEST_F(Kit, DescriptionModalGrowsForALongText) {
    std::string text;
    for (int i = 0; i < 30; ++i) {
        text += "A guild of rakklers who trade fairly. ";
    }
    // The long body is 30 copies of a 38-character sentence, 1140 characters, enough to outgrow
    // the default panel.
    for (const std::string& body : {std::string("Friendly folk"), text}) {
        auto dialog = GameUtils::ShowDescriptionModal("The Rakklers", body);
        auto panel = dialog->child(1)->contentBounds();
        auto words = dialog->child(dialog->numChildren() - 1);
        // A long text sets the panel height to its own height plus 80, with the top at 100. A
        // short one keeps the default of 480 / 2.8, about 171.
        if (body == text) {
            EXPECT_DOUBLE_EQ(panel.yMax - panel.yMin, words->contentHeight() + 80);
            EXPECT_DOUBLE_EQ(panel.yMin, 100);
        } else {
            EXPECT_DOUBLE_EQ(panel.yMax - panel.yMin, 480 / 2.8);
        }
        EXPECT_TRUE(h.findText("The Rakklers"));
        h.tapAt(5, 5);
        EXPECT_FALSE(dialog->alive());
    }
}

// A second SetSplash(true) removes the first overlay instead of stacking on it, and
// SetSplash(false) takes the activity indicator down as well.
TEST_F(Kit, SplashOverlayIsReplacedThenRemovedWithTheIndicator) {
    GameUtils::SetSplash(true, "Loading Player");
    auto first = globalRegistry.splash_group.lock();
    GameUtils::SetSplash(true, "Loading Content");
    EXPECT_FALSE(first->alive());
    EXPECT_FALSE(showing("Loading Player"));
    EXPECT_TRUE(showing("Loading Content"));
    GameUtils::ToggleActivityIndicator(true);
    // The indicator comes up only after the current event, so time must pass before there is one
    // to take down.
    h.advance(20);
    GameUtils::SetSplash(false, "");
    EXPECT_FALSE(globalRegistry.splash_group.alive());
    EXPECT_FALSE(showing("Loading Content"));
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
}

// Counts every sprite the harness knows. This works as a spinner count because the pages built
// here hold only rectangles; a sprite added to them would break it.
std::size_t spinners(const engine::testing::Harness& h) {
    std::size_t n = 0;
    for (const auto& o : h.objects()) {
        n += o->kind() == display::Kind::Sprite ? 1 : 0;
    }
    return n;
}

TEST_F(Kit, IndicatorComesUpAfterTheEventAndOnlyOnce) {
    openCountingPage("home");
    EXPECT_TRUE(GameUtils::ToggleActivityIndicator(true));
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus()) << "a pending show is not up";
    // Opened after the request but before the clock moves. The indicator is created later still,
    // so it gets the higher index and covers the dialog.
    auto dialog = GameUtils::InitModal(250, 200);
    h.advance(20);
    ASSERT_TRUE(GameUtils::ActivityIndicatorStatus());
    auto indicator = globalRegistry.activity_indicator.lock();
    EXPECT_GT(*indicator->parent()->indexOf(*indicator), *dialog->parent()->indexOf(*dialog))
        << "above what the asking event made";
    // A repeated show keeps the existing indicator: same object, still one spinner.
    GameUtils::ToggleActivityIndicator(true);
    h.advance(20);
    EXPECT_EQ(globalRegistry.activity_indicator.lock(), indicator);
    EXPECT_EQ(spinners(h), 1u);
    EXPECT_TRUE(GameUtils::ToggleActivityIndicator(false));
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    EXPECT_FALSE(indicator->alive());
    EXPECT_TRUE(GameUtils::ToggleActivityIndicator(false)) << "a hide with none up";
}

TEST_F(Kit, IndicatorShownAndTakenDownInTheSameEventNeverAppears) {
    openCountingPage("home");
    struct Case {
        const char* name;
        std::function<void()> takeDown;
    };
    // Both ways must cancel the pending show, not just remove a visible indicator, since none
    // exists yet when they run.
    const Case cases[] = {
        {"hide", [] { GameUtils::ToggleActivityIndicator(false); }},
        {"page change", [&] { GamePages::ChangePage("home", nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameUtils::ToggleActivityIndicator(true);
        c.takeDown();
        h.advance(100);
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
        EXPECT_EQ(spinners(h), 0u);
    }
}

// Here the indicator is already up when the page changes, so the group itself has to be removed.
TEST_F(Kit, PageChangeTakesTheIndicatorDown) {
    openCountingPage("home");
    GameUtils::ToggleActivityIndicator(true);
    h.advance(20);
    auto indicator = globalRegistry.activity_indicator.lock();
    ASSERT_TRUE(indicator);
    openCountingPage("arena");
    EXPECT_FALSE(indicator->alive());
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
}

TEST_F(Kit, IndicatorBlocksThePageButNotItsBars) {
    struct Case {
        const char* page;
        double dimAlpha;
    };
    // On the splash page the dim layer's alpha drops to 0.01, while its fill keeps alpha 140 and
    // it still stops taps on the middle.
    const Case cases[] = {{"home", 1}, {"splash", 0.01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        openCountingPage(c.page);
        // The counters belong to the fixture and would otherwise carry the first case's taps into
        // the second.
        topTaps = middleTaps = barTaps = 0;
        GameUtils::ToggleActivityIndicator(true);
        h.advance(20);
        auto indicator = globalRegistry.activity_indicator.lock();
        auto dim = std::dynamic_pointer_cast<display::Rect>(indicator->child(0));
        EXPECT_DOUBLE_EQ(dim->alpha(), c.dimAlpha);
        EXPECT_EQ(dim->fillColor().a, 140);
        EXPECT_EQ(spinners(h), 1u) << "the spinner shows on every page";
        h.tapAt(160, 240);
        h.tapAt(160, 20);
        h.tapAt(160, 460);
        EXPECT_EQ(middleTaps, 0);
        EXPECT_EQ(topTaps, 1);
        EXPECT_EQ(barTaps, 1);
        GameUtils::ToggleActivityIndicator(false);
        // A count of exactly 1 shows that the tap blocked earlier was dropped, not delivered late.
        h.tapAt(160, 240);
        EXPECT_EQ(middleTaps, 1);
    }
}

TEST_F(Kit, InfoRibbonTogglesAndGoesWithThePage) {
    openCountingPage("settings");
    // Null both when the page has no info_ribbon entry and when the entry's group is gone.
    auto ribbonShown = [] {
        const auto& objects = globalRegistry.registeredPageVariables.objects;
        auto it = objects.find("info_ribbon");
        return it == objects.end() ? nullptr
                                   : std::dynamic_pointer_cast<display::Group>(it->second.lock());
    };
    auto text = [&] {
        auto ribbon = ribbonShown();
        return ribbon ? std::dynamic_pointer_cast<display::Text>(ribbon->child(1))->text()
                      : std::string("(none)");
    };
    // The result is true only when the call took down a ribbon with the same text. Showing the
    // first ribbon, or replacing one that has a different text, gives false.
    EXPECT_FALSE(GameUtils::ToggleInfoRibbon("Trade offers"));
    EXPECT_EQ(text(), "Trade offers");
    auto ribbon = ribbonShown();
    EXPECT_EQ(ribbon->parent(), globalRegistry.current_page.lock().get());
    // The ribbon sits directly below the 45-high top bar.
    EXPECT_EQ(ribbon->y(), 45);
    EXPECT_FALSE(GameUtils::ToggleInfoRibbon("Guild news"));
    EXPECT_FALSE(ribbon->alive());
    EXPECT_EQ(text(), "Guild news");
    EXPECT_TRUE(GameUtils::ToggleInfoRibbon("Guild news"));
    EXPECT_EQ(text(), "(none)");
    EXPECT_FALSE(showing("Guild news"));

    GameUtils::ToggleInfoRibbon("Fight results");
    openCountingPage("home");
    EXPECT_FALSE(showing("Fight results"));
    // The text equals the last one shown, yet the call shows a ribbon instead of removing one,
    // because the earlier ribbon went with its page.
    EXPECT_FALSE(GameUtils::ToggleInfoRibbon("Fight results")) << "a new page starts without";
}

TEST_F(Kit, ApronsFrameTheGameArea) {
    auto aprons = GameUtils::GetScreenAprons();
    ASSERT_EQ(aprons->numChildren(), 4u);
    struct Case {
        double xMin, yMin, xMax, yMax;
    };
    // In child order: above, below, left and right of the 320 by 480 game area. Each apron meets
    // its edge exactly, and the sides differ in width, 200 on the left and 320 on the right.
    const Case cases[] = {
        {0, -100, 320, 0}, {0, 480, 320, 580}, {-200, 0, 0, 480}, {320, 0, 640, 480}};
    for (std::size_t i = 0; i < 4; ++i) {
        auto b = aprons->child(i)->contentBounds();
        EXPECT_DOUBLE_EQ(b.xMin, cases[i].xMin);
        EXPECT_DOUBLE_EQ(b.yMin, cases[i].yMin);
        EXPECT_DOUBLE_EQ(b.xMax, cases[i].xMax);
        EXPECT_DOUBLE_EQ(b.yMax, cases[i].yMax);
        EXPECT_TRUE(aprons->child(i)->hasEventListener("touch"));
    }
}

}  // namespace
