/*
 * Drives the page router through ChangePage and checks what a change leaves behind: the page on
 * the stage, the back stack, the previous page's name, the slides, timers and messages. Builders
 * registered by name return a PageGroup, which the router puts on show, slides in or, when the
 * builder has opened another page, discards. The tests share global state in globalRegistry and on
 * the stage, so the fixture resets the globals and registers its pages before each test. Time
 * passes only when the harness advances it, so a check right after ChangePage sees a slide at its
 * start.
 */
#include "runtime/pages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/guard.hpp"
#include "engine/resources.hpp"
#include "engine/sdl/loop.hpp"
#include "engine/testing/harness.hpp"
#include "engine/timer.hpp"
#include "engine/transition.hpp"
#include "main.hpp"
#include "runtime/effect-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/registry.hpp"
#include "tests/support/game_client.hpp"
#include "tests/support/paths.hpp"

namespace {

using engine::testing::Harness;
using GamePages::ChangePage;
using GamePages::PageGroup;
namespace display = engine::display;

// Gives each call a record of its own behind a shared pointer. Tests keep that pointer to see what
// the router writes into the record and whether the back stack holds the same one.
PageParams record(nlohmann::json members = nlohmann::json::object()) {
    return std::make_shared<nlohmann::json>(std::move(members));
}

// A page that shows its name, so tests can tell which pages are on the screen.
std::shared_ptr<display::Group> labelledPage(const std::string& name) {
    // One text per page, so the number of texts on the screen is also the number of labelled pages
    // still there.
    auto group = display::newGroup();
    display::newText(group.get(), "page:" + name, 160, 240, display::kSystemFont, 12);
    return group;
}

void registerLabelled(const std::string& name) {
    GamePages::registerPage(
        name, [name](const PageParams&) { return PageGroup{.group = labelledPage(name)}; });
}

// A flash picture 160 x 100 for the page, in a resource folder of its own.
std::string resourcesWithFlash(const std::string& page) {
    auto dir = testsupport::freshDir("flash");
    auto folder = std::filesystem::path(dir) / "images" / "menu_pages";
    std::filesystem::create_directories(folder);
    // A bare stage of the wanted size is written out as the picture, so the test needs no image
    // file of its own. The router finds it by the page name in the file name.
    display::Stage picture;
    picture.setContentSize(160, 100);
    engine::sdl::writeScreenshot(picture, 1, (folder / ("flash_" + page + "_bg.jpg")).string());
    return dir;
}

std::shared_ptr<display::Image> flashImage(const Harness& h) {
    for (const auto& o : h.objects()) {
        auto image = std::dynamic_pointer_cast<display::Image>(o);
        if (image && image->path().find("flash_") != std::string::npos) {
            return image;
        }
    }
    return nullptr;
}

class Router : public ::testing::Test {
  protected:
    void SetUp() override {
        resetGameGlobals();
        testsupport::recordGuardErrors(errors);
        for (const char* name : {"home", "stash", "arena", "store", "mainpage", "favorites",
                                 "splash", "opponent_detail", "trinkle_detail"}) {
            registerLabelled(name);
        }
        // The resource root outlives a test, so it is kept here and put back in TearDown for tests
        // that point it at a flash folder.
        previousRoot = engine::resources::root();
    }
    void TearDown() override {
        // The recorder set up in SetUp writes into this fixture's errors, so it must be taken off
        // before the fixture is gone.
        engine::resetGuard();
        engine::resources::setRoot(previousRoot);
    }

    // Starts over on an empty stage, as a new run would.
    void freshRun() {
        auto& stage = display::stage();
        // Removing a child moves the others down, so index 0 is taken until none is left; a
        // counting index would skip every second one.
        while (stage.numChildren() > 0) {
            stage.child(0)->removeSelf();
        }
        resetGameGlobals();
        for (const char* name :
             {"home", "stash", "arena", "store", "mainpage", "opponent_detail"}) {
            registerLabelled(name);
        }
    }
    // Changes the page and lets its slide finish.
    void settle(const std::string& name, PageParams params = nullptr) {
        ChangePage(name, std::move(params));
        // A slide takes 200 ms, so 300 leaves the new page at rest and the old one removed.
        h.advance(300);
    }
    // Oldest first: the last name is the top of the stack, the entry of the page opened last.
    std::vector<std::string> stackNames() const {
        std::vector<std::string> names;
        for (const auto& entry : globalRegistry.backtrack_registry) {
            names.push_back(entry.page_name);
        }
        return names;
    }
    bool showing(const std::string& name) const { return h.findText("page:" + name) != nullptr; }
    // Needs a live current page: after a failed build the lock is null and must not be
    // dereferenced.
    double currentX() const { return globalRegistry.current_page.lock()->x(); }

    Harness h;
    std::vector<std::string> errors;
    std::string previousRoot;
};

TEST_F(Router, SixChangesLeaveFiveEntriesOldestDropped) {
    for (const char* name : {"home", "stash", "arena", "store", "mainpage", "favorites"}) {
        settle(name);
    }
    EXPECT_EQ(stackNames(),
              (std::vector<std::string>{"stash", "arena", "store", "mainpage", "favorites"}));
    EXPECT_TRUE(showing("favorites"));
    EXPECT_FALSE(showing("mainpage"));
}

TEST_F(Router, BackStackHoldsTheCallersVeryRecord) {
    auto params = record({{"item_id", 7}});
    settle("trinkle_detail", params);
    ASSERT_EQ(globalRegistry.backtrack_registry.size(), 1u);
    // Pointers are compared, not contents. The entry has to be the caller's own record, because
    // later changes to it, such as a back flag, must reach the stack.
    EXPECT_EQ(globalRegistry.backtrack_registry.back().params, params);
    EXPECT_EQ(globalRegistry.current_page_params, params);
    // The router writes its choice to slide into the caller's record, so a record used again
    // already carries it.
    EXPECT_EQ((*params)["slide"], true);
}

TEST_F(Router, ApiCallReplacesTopEntryKeepsPreviousPageAndShowsNoFlash) {
    engine::resources::setRoot(resourcesWithFlash("stash"));
    settle("home");
    ChangePage("stash");
    EXPECT_NE(flashImage(h), nullptr);
    h.advance(1100);
    EXPECT_EQ(flashImage(h), nullptr);

    // api_call marks a page reopened with its data. That is no new step for the player, so the
    // entry is replaced, the previous page stays home rather than becoming stash, and the flash is
    // not shown a second time.
    auto reply = record({{"api_call", true}});
    ChangePage("stash", reply);
    EXPECT_EQ(flashImage(h), nullptr);
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"home", "stash"}));
    EXPECT_EQ(globalRegistry.backtrack_registry.back().params, reply);
    EXPECT_EQ(globalRegistry.previous_page_name, "home");
}

TEST_F(Router, ReloadWithSlideFalseReplacesTopEntryAndShowsAtOnce) {
    settle("home");
    settle("stash");
    auto params = record({{"slide", false}});
    ChangePage("stash", params);
    // With both pages on the stage there would be two texts.
    EXPECT_EQ(h.texts().size(), 1u) << "the old page goes before the new one is shown";
    EXPECT_DOUBLE_EQ(currentX(), 0);
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"home", "stash"}));
    EXPECT_EQ(globalRegistry.backtrack_registry.back().params, params);
}

TEST_F(Router, ReloadWithParamsStillHoldingSlideSlidesInFromTheRight) {
    settle("home");
    settle("stash");
    // As the orientation handler reloads the page on show.
    ChangePage(globalRegistry.current_page_name, globalRegistry.current_page_params);
    // The first change left slide true in the record, so this reload slides where one with slide
    // false would not. A page has the same depth as itself, and equal depths enter from the right,
    // at 320.
    EXPECT_DOUBLE_EQ(currentX(), 320);
    EXPECT_EQ(h.texts().size(), 2u);
    h.advance(300);
    EXPECT_DOUBLE_EQ(currentX(), 0);
    EXPECT_EQ(h.texts().size(), 1u);
}

// What an input script waits for before it taps a page: the page in its place.
TEST_F(Router, APageSlidesInUntilItRestsAndOneShownAtOnceDoesNot) {
    settle("home");
    ChangePage("stash");
    EXPECT_TRUE(GamePages::PageSlidingIn());
    h.advance(100);
    EXPECT_TRUE(GamePages::PageSlidingIn()) << "still on its way at x " << currentX();
    h.advance(200);
    EXPECT_FALSE(GamePages::PageSlidingIn());
    EXPECT_DOUBLE_EQ(currentX(), 0);
    ChangePage("stash", record({{"slide", false}}));
    EXPECT_FALSE(GamePages::PageSlidingIn());
}

TEST_F(Router, BackNavigationLeavesTheStackAndRecordsThePageLeft) {
    settle("home");
    settle("stash");
    settle("arena");
    // What the top bar's back button does before it changes the page.
    auto& stack = globalRegistry.backtrack_registry;
    // The stack goes from home, stash, arena to home, stash. The flag is then set in the very
    // record the top entry holds, and a change that carries it adds no entry of its own.
    stack.pop_back();
    auto back = stack.back().params;
    (*back)["backtracking"] = true;
    settle("stash", back);
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"home", "stash"}));
    EXPECT_EQ(globalRegistry.previous_page_name, "arena");

    // A model's reopen with the same params counts as a back navigation again: the page it
    // leaves is recorded even with api_call.
    (*back)["api_call"] = true;
    // The record still has backtracking set from before, and that outweighs api_call. Without it
    // the previous page would stay arena, as it stays home in the api_call test above.
    settle("stash", back);
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"home", "stash"}));
    EXPECT_EQ(globalRegistry.previous_page_name, "stash");
}

TEST_F(Router, SplashNeverSlides) {
    settle("home");
    auto params = record({{"slide", true}});
    ChangePage("splash", params);
    // The caller asked for a slide; the router overrules it in the caller's own record.
    EXPECT_EQ((*params)["slide"], false);
    EXPECT_DOUBLE_EQ(currentX(), 0);
    EXPECT_FALSE(showing("home"));
    EXPECT_TRUE(showing("splash"));
}

TEST_F(Router, SlideSideFollowsDepthRank) {
    struct Case {
        const char* from;  // nullptr: the first change of the run
        const char* to;
        double startX;
    };
    // A page of lower rank than the one it replaces comes from the left at -320, one of equal or
    // higher rank from the right at 320. With no page before it, home is ranked 1 against 4 and so
    // comes from the left.
    const Case cases[] = {
        {nullptr, "home", -320},      // 1 against the default 4
        {"home", "stash", 320},       // 3 from 1
        {"arena", "store", 320},      // equal depths
        {"mainpage", "stash", -320},  // 3 from 15
        {"stash", "home", -320},      // 1 from 3
        {"stash", "opponent_detail", 320},
    };
    for (const Case& c : cases) {
        // Each row needs an empty stage and no current page, or the first row would be ranked
        // against the page of an earlier one.
        freshRun();
        if (c.from != nullptr) {
            settle(c.from);
        }
        ChangePage(c.to);
        EXPECT_DOUBLE_EQ(currentX(), c.startX) << (c.from ? c.from : "start") << " -> " << c.to;
        auto old = globalRegistry.page_transitions.get("prevPageSlide");
        EXPECT_TRUE(engine::transition::isRunning(old));
        h.advance(300);
    }
}

TEST_F(Router, BuilderThatOpensAnotherPageLeavesThatPageOnShow) {
    settle("home");
    GamePages::registerPage("opponent_detail", [](const PageParams&) {
        // The inner change runs to its end while the outer one still waits for its builder. The
        // group returned afterwards is then out of date and must be thrown away, not shown over
        // arena.
        ChangePage("arena");
        return PageGroup{.group = labelledPage("opponent_detail")};
    });
    ChangePage("opponent_detail");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(globalRegistry.current_page_name, "arena");
    EXPECT_FALSE(showing("opponent_detail"));
    h.advance(300);
    EXPECT_TRUE(showing("arena"));
    EXPECT_EQ(h.texts().size(), 1u) << "no other page stays on the screen";
    EXPECT_DOUBLE_EQ(currentX(), 0);
}

TEST_F(Router, ChangeFromLoadingCallbackSlidesOverThePageThatCalledIt) {
    GamePages::registerPage("splash", [](const PageParams&) {
        // The callback runs when splash is already the current page, so home treats it as the page
        // to leave: splash slides out and keeps its entry under home in the stack.
        return PageGroup{.group = labelledPage("splash"),
                         .loadingCallback = [] { ChangePage("home"); }};
    });
    ChangePage("splash");
    EXPECT_EQ(globalRegistry.current_page_name, "home");
    EXPECT_TRUE(showing("splash"));
    EXPECT_DOUBLE_EQ(currentX(), -320);
    h.advance(300);
    EXPECT_FALSE(showing("splash"));
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"splash", "home"}));
}

TEST_F(Router, PageWithoutBuilderReportsAndTheNextChangeShowsAtOnce) {
    settle("home");
    ChangePage("nowhere");
    // Stops here on a wrong count, since reading errors[0] from an empty list is undefined.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "module 'pages.nowhere' not found");
    // The name and the stack entry are set even though the build failed; only the page itself is
    // missing. Code that reads current_page must therefore allow for null while current_page_name
    // is set.
    EXPECT_FALSE(globalRegistry.current_page.alive());
    EXPECT_EQ(globalRegistry.current_page_name, "nowhere");
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"home", "nowhere"}));
    h.advance(300);
    EXPECT_TRUE(showing("home")) << "the page that would have slid out stays";

    // With no live page to slide away from, this one appears in place at 0, and the change also
    // clears home, which the failed one left behind.
    ChangePage("stash");
    EXPECT_DOUBLE_EQ(currentX(), 0);
    EXPECT_FALSE(showing("home")) << "and goes with the next change";
    EXPECT_TRUE(showing("stash"));
}

TEST_F(Router, BuilderErrorIsReportedAndTheRouterRecovers) {
    settle("home");
    GamePages::registerPage(
        "store", [](const PageParams&) -> PageGroup { throw std::runtime_error("no offers"); });
    ChangePage("store");
    EXPECT_EQ(errors, std::vector<std::string>{"no offers"});
    ChangePage("stash");
    // One text shows that home went too, though store never took its place.
    EXPECT_EQ(h.texts().size(), 1u);
    EXPECT_TRUE(showing("stash"));
}

TEST_F(Router, ChangeClosesTheOpenModalAndKeepsQueuedNotices) {
    settle("home");
    // The registry does not keep the group alive, so this pointer lets the test ask about it after
    // the change has removed it.
    auto modal = display::newGroup();
    display::newRect(modal.get(), 0, 0, 100, 100);
    globalRegistry.modal = modal;
    globalRegistry.modal_mode = true;
    // A queued notice has not been shown yet. Closing the open modal must not empty the queue, or
    // the player would never see it.
    globalRegistry.pendingNotices.push_back({"ShowError", "Not enough gold", {.height = 120}});
    ::testing::internal::CaptureStdout();
    ChangePage("stash");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "quiet unless debug_devmode";
    EXPECT_FALSE(modal->alive());
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_EQ(globalRegistry.pendingNotices.size(), 1u);
}

TEST_F(Router, DebugSwitchesPrintTheChange) {
    ::testing::internal::CaptureStdout();
    settle("home");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "silent with the switches off";
    debug_devmode = true;
    ::testing::internal::CaptureStdout();
    settle("stash");
    // The name is printed twice in one change, and the exact match also catches output from other
    // switches.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "stash\nstash\n");
    // Turned off so that the next capture holds only what debug_backtrack prints, the names on the
    // stack.
    debug_devmode = false;
    debug_backtrack = true;
    ::testing::internal::CaptureStdout();
    settle("arena");
    std::string out = ::testing::internal::GetCapturedStdout();
    for (const char* page : {"home", "stash", "arena"}) {
        EXPECT_NE(out.find(page), std::string::npos) << out;
    }
}

TEST_F(Router, ChangeClearsPageStateAndCancelsPageTimers) {
    settle("home");
    int fired = 0;
    globalRegistry.registeredPageVariables.values["selected_equipped"] = {1, 2};
    globalRegistry.registeredPageVariables.objects["swap_group"] =
        display::ObjectPtr(display::newGroup());
    globalRegistry.form = DialogForm{};
    globalRegistry.page_timers.set(
        "msgTap", engine::timer::performWithDelay(100, [&](const auto&) { ++fired; }));
    // Registered again under the same name: the first timer must not outlive the page either.
    globalRegistry.page_timers.set(
        "msgTap", engine::timer::performWithDelay(100, [&](const auto&) { ++fired; }));
    ChangePage("stash");
    // Far past both 100 ms delays, so a timer that survived the change would have fired.
    h.advance(1000);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(globalRegistry.registeredPageVariables.values.empty());
    EXPECT_TRUE(globalRegistry.registeredPageVariables.objects.empty());
    EXPECT_FALSE(globalRegistry.form.has_value());
}

TEST_F(Router, ThreePulseLoopsStopWithTheirPage) {
    // Held outside the page so that their alpha can still be read once the page is on its way out.
    std::vector<std::shared_ptr<display::Rect>> icons;
    GamePages::registerPage("rakkle", [&](const PageParams&) {
        auto page = labelledPage("rakkle");
        for (int i = 0; i < 3; ++i) {
            icons.push_back(display::newRect(page.get(), i * 40, 0, 30, 30));
            EffectUtils::Pulse(icons.back(), 0.3);
        }
        return PageGroup{.group = page};
    });
    settle("rakkle");
    h.advance(250);
    ChangePage("home");
    // Three pulses and two slides would make five; two means the pulses ended as the change began,
    // not when the old page is destroyed.
    EXPECT_EQ(h.runtime().tweens().running(), 2u) << "only the two slides";
    std::vector<double> alphas;
    for (const auto& icon : icons) {
        alphas.push_back(icon->alpha());
    }
    // Shorter than the 200 ms slide, so the icons still exist and a running pulse would have moved
    // their alpha.
    h.advance(150);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        EXPECT_TRUE(icons[i]->alive()) << "still sliding out";
        EXPECT_DOUBLE_EQ(icons[i]->alpha(), alphas[i]);
    }
}

TEST_F(Router, FlashCoversTheNewPageThenFadesAndLetsTapsThrough) {
    engine::resources::setRoot(resourcesWithFlash("stash"));
    int taps = 0;
    GamePages::registerPage("stash", [&](const PageParams&) {
        auto page = labelledPage("stash");
        auto button = display::newRect(page.get(), 100, 100, 50, 50);
        button->addEventListener("tap", [&](const display::TouchEvent&) { return ++taps > 0; });
        return PageGroup{.group = page};
    });
    settle("home");
    ChangePage("stash");
    auto flash = flashImage(h);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(display::stage().children().back(), flash) << "in front of the new page";
    auto bounds = flash->contentBounds();
    EXPECT_DOUBLE_EQ(bounds.xMin, 0);
    EXPECT_DOUBLE_EQ(bounds.yMin, 0);
    EXPECT_DOUBLE_EQ(bounds.xMax, 320);
    // The 160 x 100 picture is scaled to the full width of 320 and keeps its shape, so its height
    // becomes 200.
    EXPECT_DOUBLE_EQ(bounds.yMax, 200);
    h.advance(400);
    // The button spans 100 to 150 both ways, under the flash that reaches down to 200, so a
    // counted tap must have passed through the picture. By now the slide is over and the button is
    // in its place.
    h.tapAt(125, 125);
    EXPECT_EQ(taps, 1);
    EXPECT_DOUBLE_EQ(flash->alpha(), 1);
    // At 750 ms the fade is about half done, and by 1050 ms the picture is gone.
    h.advance(350);
    EXPECT_NEAR(flash->alpha(), 0.5, 0.05);
    h.advance(300);
    EXPECT_FALSE(flash->alive());
}

TEST_F(Router, ChangeWithinTheFlashDestroysIt) {
    engine::resources::setRoot(resourcesWithFlash("stash"));
    settle("home");
    ChangePage("stash");
    auto flash = flashImage(h);
    ASSERT_NE(flash, nullptr);
    // The flash is still up at 600 ms; the change must remove it at once, not leave it to fade
    // over arena.
    h.advance(600);
    ChangePage("arena");
    EXPECT_FALSE(flash->alive());
}

TEST_F(Router, BackdropOfADarkColourSwallowsTapsBehindThePage) {
    int below = 0;
    // Put on the stage before home and as large as the screen, so a tap the page lets through
    // lands here and is counted.
    auto underneath = display::newRect(nullptr, 0, 0, 320, 480);
    underneath->addEventListener("tap", [&](const display::TouchEvent&) { return ++below > 0; });
    settle("home");
    h.tapAt(10, 10);
    EXPECT_EQ(below, 0);
    // The first child is drawn behind the rest of the page. Its low alpha of 50 still has to stop
    // taps where the page has nothing else.
    auto backdrop = std::dynamic_pointer_cast<display::Rect>(
        globalRegistry.current_page.lock()->children().front());
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->fillColor().a, 50);
    EXPECT_LE(std::max({backdrop->fillColor().r, backdrop->fillColor().g, backdrop->fillColor().b}),
              25);
}

class FadeHome : public Router {
  protected:
    void SetUp() override {
        Router::SetUp();
        openFadingPage();
    }
    void openFadingPage() {
        GamePages::registerPage("opponent_detail", [](const PageParams&) {
            return PageGroup{.group = labelledPage("opponent_detail"), .fade_home = true};
        });
        settle("arena");
        // No settling here, so the times in the tests below count from the moment the page opens.
        ChangePage("opponent_detail");
        // The cover is the last child, so it darkens whatever the page holds.
        cover = std::dynamic_pointer_cast<display::Rect>(
            globalRegistry.current_page.lock()->children().back());
    }
    std::shared_ptr<display::Rect> cover;
};

TEST_F(FadeHome, FadesToBlackThenOpensHome) {
    ASSERT_NE(cover, nullptr);
    // The cover stays clear for the first 500 ms, is about half dark at 1050, and home has opened
    // by 1650.
    h.advance(500);
    EXPECT_DOUBLE_EQ(cover->alpha(), 0);
    h.advance(550);
    EXPECT_NEAR(cover->alpha(), 0.5, 0.02);
    h.advance(600);
    EXPECT_EQ(globalRegistry.current_page_name, "home");
}

TEST_F(FadeHome, TapStopsTheFadeAndThePageStays) {
    // The fade has begun but is far from done, so the alpha read after the tap is above 0 and
    // would grow if the tap had not stopped it.
    h.advance(800);
    h.tapAt(160, 100);
    double reached = cover->alpha();
    EXPECT_GT(reached, 0);
    h.advance(3000);
    EXPECT_EQ(globalRegistry.current_page_name, "opponent_detail");
    EXPECT_DOUBLE_EQ(cover->alpha(), reached);
}

TEST_F(FadeHome, PageLeftDuringTheFadeNeverOpensHome) {
    struct Case {
        const char* next;  // stash slides over it; splash destroys it at once
    };
    for (const Case c : {Case{"stash"}, Case{"splash"}}) {
        freshRun();
        openFadingPage();
        // Just short of the fade's end, so an uncancelled one would open home within the next 3000
        // ms.
        h.advance(1550);
        ChangePage(c.next);
        h.advance(3000);
        EXPECT_EQ(globalRegistry.current_page_name, c.next);
        EXPECT_FALSE(showing("home"));
    }
}

TEST_F(Router, PageDestroyedDuringItsSlideTakesThePageItReplaced) {
    settle("home");
    ChangePage("stash");
    h.advance(100);
    // At 100 ms home is still sliding out and stash sliding in. Splash does not slide, so both
    // must go at once; removing only the current page would leave home on the stage.
    ChangePage("splash");
    EXPECT_EQ(h.texts().size(), 1u);
    EXPECT_TRUE(showing("splash"));
}

TEST_F(Router, ChangeDuringASlideDropsThePageSlidingOutAndSlidesOnFromWhereItStopped) {
    settle("home");
    ChangePage("stash");
    h.advance(100);
    auto stash = globalRegistry.current_page.lock();
    const double stopped = stash->x();
    // Half of the 200 ms slide at even speed: from 320 to 160.
    ASSERT_DOUBLE_EQ(stopped, 160) << "half way in";
    ChangePage("arena");
    EXPECT_FALSE(showing("home")) << "dropped at once";
    EXPECT_DOUBLE_EQ(stash->x(), stopped);
    const double start = currentX();
    h.advance(100);
    // stash now runs from 160 to minus start while arena runs from start to 0. With a start of
    // 320, half way puts stash at (160 - 320) / 2 = -80 and arena at 160.
    EXPECT_DOUBLE_EQ(stash->x(), (stopped - start) / 2) << "its slide-in stopped, it slides out";
    EXPECT_DOUBLE_EQ(currentX(), start / 2);
    h.advance(200);
    EXPECT_FALSE(stash->alive());
    EXPECT_EQ(h.texts().size(), 1u);
    EXPECT_TRUE(showing("arena"));
    EXPECT_DOUBLE_EQ(currentX(), 0);
}

TEST_F(Router, RepeatedChangesLeaveNoObjectBehind) {
    settle("home");
    // Counted with home at rest. The loop's last change, i = 99, opens home again, so both counts
    // are of the same page and a difference can only be something left behind.
    long after = display::census().total();
    for (int i = 0; i < 100; ++i) {
        settle(i % 2 == 0 ? "stash" : "home");
    }
    EXPECT_EQ(display::census().total(), after);
    EXPECT_EQ(h.runtime().tweens().running(), 0u);
    EXPECT_EQ(h.runtime().timers().pending(), 0u);
}

}  // namespace
