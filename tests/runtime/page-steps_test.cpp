/*
 * Tests the single steps of a page change apart from the router that strings them together:
 * clearing the old page's state, sliding the new page in, showing its aprons, fading home,
 * deciding on a slide and running the hooks. Steps that need a router's memory get a RouterState
 * of the test's own, so they can run without the live one. Most other state sits in
 * globalRegistry, which SetUp resets before each test. Slides and timers move only when the
 * harness clock is advanced.
 */
#include "runtime/page-steps.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/testing/harness.hpp"
#include "engine/timer.hpp"
#include "engine/transition.hpp"
#include "main.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/page-hooks.hpp"
#include "runtime/pages.hpp"
#include "runtime/record.hpp"
#include "runtime/registry.hpp"

namespace {

using engine::testing::Harness;
using GamePages::PageEntry;
using GamePages::PageGroup;
namespace display = engine::display;
namespace steps = GamePages::steps;

// The label lets a test find out from the texts on screen which page is showing.
std::shared_ptr<display::Group> labelledPage(const std::string& name) {
    auto group = display::newGroup();
    display::newText(group.get(), "page:" + name, 160, 240, display::kSystemFont, 12);
    return group;
}

class PageSteps : public ::testing::Test {
  protected:
    void SetUp() override { resetGameGlobals(); }

    Harness h;
};

// The two options are independent, so all four combinations are tried. Page variables and the form
// have no option and must be cleared in each of them.
TEST_F(PageSteps, TearDownKeepsTheModalAndPageTimersWhenToldTo) {
    struct Case {
        steps::TearDownOptions options;
        bool modalStays;
        bool timersRun;
    };
    const Case cases[] = {
        {{}, false, false},
        {{.closeModal = false}, true, false},
        {{.cancelTimers = false}, false, true},
        {{.closeModal = false, .cancelTimers = false}, true, true},
    };
    for (const Case& c : cases) {
        auto modal = display::newGroup();
        globalRegistry.modal = modal;
        globalRegistry.modal_mode = true;
        // The timer is due at 100 ms and the clock later moves 200 ms, so fired is 1 if the
        // tear-down spared the timer and 0 if it cancelled it.
        int fired = 0;
        globalRegistry.page_timers.set(
            "msgTap", engine::timer::performWithDelay(100, [&](const auto&) { ++fired; }));
        auto glow = display::newRect(nullptr, 0, 0, 10, 10);
        globalRegistry.page_transitions.set("glow", engine::transition::to(glow, {.alpha = 0.5}));
        globalRegistry.registeredPageVariables.values["selected_equipped"] = {1, 2};
        globalRegistry.form = DialogForm{};

        SCOPED_TRACE(::testing::Message() << "closeModal " << c.options.closeModal
                                          << ", cancelTimers " << c.options.cancelTimers);
        steps::tearDownPageState(c.options);
        h.advance(200);
        EXPECT_EQ(modal->alive(), c.modalStays);
        EXPECT_EQ(globalRegistry.modal_mode, c.modalStays);
        EXPECT_EQ(fired, c.timersRun ? 1 : 0);
        // cancelTimers covers page transitions too: glow runs on exactly when the timer does.
        EXPECT_EQ(engine::transition::isRunning(globalRegistry.page_transitions.get("glow")),
                  c.timersRun);
        EXPECT_TRUE(globalRegistry.registeredPageVariables.values.empty());
        EXPECT_FALSE(globalRegistry.form.has_value());

        // A case that keeps the modal leaves it open, so it is closed by hand before the next case
        // starts.
        globalRegistry.modal_mode = false;
        killGroup(modal);
        killGroup(glow);
    }
}

// With the default width of 320 the new page goes from 320 to its rest, while the old one moves
// half as far the other way, to -160. With a width of 100 that is -50. Without an old page there
// is no slide and the new page stands at its rest at once.
TEST_F(PageSteps, NewPageStartsOneWidthAwayAndRestsWhereTold) {
    struct Case {
        steps::SlideOptions options;
        bool overOldPage;
        double builtX;
        double startX;
        double restX;
    };
    const Case cases[] = {
        {{}, true, 0, 320, 0},
        {{}, true, 5, 320, 5},  // no rest given: where the builder left it
        {{.width = 100, .restX = -2}, true, 0, 100, -2},
        {{.width = 100, .restX = -2}, false, 0, -2, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "start " << c.startX << ", rest " << c.restX);
        auto old = labelledPage("old");
        auto page = labelledPage("new");
        page->setX(c.builtX);
        steps::RouterState state;
        // The state starts out holding the old page in every case, so the case without an old page
        // also shows that bringIn lets go of what was held before.
        state.heldPage = old;
        steps::bringIn(state, page, c.overOldPage ? old : nullptr, nullptr, c.options);
        EXPECT_EQ(state.heldPage.alive(), c.overOldPage) << "held while it slides out";
        EXPECT_DOUBLE_EQ(page->x(), c.startX);
        h.advance(100);
        // The old page has reached its end position by 100 ms; the new page is checked only after
        // 300.
        EXPECT_DOUBLE_EQ(old->x(), c.overOldPage ? -c.startX / 2 : 0);
        h.advance(200);
        EXPECT_DOUBLE_EQ(page->x(), c.restX);
        // An old page that slid out is destroyed at the end. When bringIn was given none, the
        // group still lives and only the hold on it is gone, so the test removes it itself.
        EXPECT_NE(old->alive(), c.overOldPage);
        EXPECT_FALSE(state.heldPage.alive());
        killGroup(page);
        killGroup(old);
    }
}

TEST_F(PageSteps, ApronsWaitForThePageInPlaceUnlessShownAtOnce) {
    for (bool sliding : {true, false}) {
        for (bool atOnce : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "sliding " << sliding << ", atOnce " << atOnce);
            auto old = labelledPage("old");
            auto page = labelledPage("new");
            // The return value is what bringIn still has to show later. With atOnce there is
            // nothing left to do and it is null.
            auto toShow = steps::addAprons(*page, {.atOnce = atOnce});
            auto aprons = std::dynamic_pointer_cast<display::Group>(page->children().back());
            ASSERT_NE(aprons, nullptr);
            EXPECT_EQ(aprons->isVisible(), atOnce);
            EXPECT_EQ(toShow == nullptr, atOnce);
            // As the tutorial bubble lands in the page after the aprons.
            display::newRect(page.get(), 0, 0, 10, 10);

            steps::RouterState state;
            steps::bringIn(state, page, sliding ? old : nullptr, toShow);
            // Without a slide the page is in place at once, so bringIn shows waiting aprons right
            // away; with one they stay hidden until it ends.
            EXPECT_EQ(aprons->isVisible(), atOnce || !sliding);
            h.advance(300);
            EXPECT_TRUE(aprons->isVisible());
            // Aprons shown late are also moved to the end of the children, past the rectangle
            // added after them. Those shown at once keep their earlier place.
            EXPECT_EQ(page->children().back() == aprons, !atOnce);
            killGroup(page);
            killGroup(old);
        }
    }
}

TEST_F(PageSteps, FadeHomeCoversTheGivenSizeAndOpensTheGivenHome) {
    auto page = labelledPage("opponent_detail");
    globalRegistry.current_page = page;
    int opened = 0;
    // goHome stands in for the real change to home, so the test can count the calls without any
    // page being registered.
    steps::addFadeHome(page, {.width = 200, .height = 300, .goHome = [&] { ++opened; }});
    auto cover = std::dynamic_pointer_cast<display::Rect>(page->children().back());
    ASSERT_NE(cover, nullptr);
    EXPECT_DOUBLE_EQ(cover->width(), 200);
    EXPECT_DOUBLE_EQ(cover->height(), 300);
    // By 1700 ms the fade must be over, and home must have been opened exactly once.
    h.advance(1700);
    EXPECT_EQ(opened, 1);
}

TEST_F(PageSteps, SplashSlidesOnlyWhenToldTo) {
    struct Case {
        const char* name;
        steps::SlideRuleOptions options;
        bool slide;
    };
    const Case cases[] = {
        {"splash", {}, false},
        {"splash", {.splashSlides = true}, true},
        {"stash", {}, true},
    };
    globalRegistry.current_page_name = "home";
    for (const Case& c : cases) {
        // The value starts as false, so a true result can only have been written by decideSlide.
        nlohmann::json params = {{"slide", false}};
        steps::decideSlide(c.name, params, c.options);
        EXPECT_EQ(params["slide"], c.slide)
            << c.name << ", splashSlides " << c.options.splashSlides;
    }
}

// Lambdas without captures turn into plain function pointers, which lets the table be constexpr.
constexpr PageEntry kStubScreens[] = {
    {"home", [](const PageParams&) { return PageGroup{.group = labelledPage("home")}; }},
    {"stash", [](const PageParams&) { return PageGroup{.group = labelledPage("stash")}; }},
};

TEST_F(PageSteps, RouterStateOfItsOwnBuildsFromItsTableAndCountsItsChanges) {
    // Goes to the live router only. The build of arena below must fail, which shows that the two
    // routers share no builders.
    GamePages::registerPage("arena", [](const PageParams&) { return PageGroup{}; });
    steps::RouterState earlier;
    steps::addBuilders(earlier, kStubScreens);
    auto params = std::make_shared<nlohmann::json>(nlohmann::json::object());

    PageGroup page = steps::build(earlier, "stash", params);
    EXPECT_NE(h.findText("page:stash"), nullptr);
    EXPECT_THROW(steps::build(earlier, "arena", params), std::runtime_error)
        << "the live router's pages are not this router's";

    // The serial marks one change. A page is kept only while its serial is the newest, so a build
    // that was overtaken by another change cannot take the screen.
    const unsigned long serial = steps::startChange(earlier);
    EXPECT_TRUE(steps::keepBuilt(earlier, serial, "stash", page));
    // An empty PageGroup is refused with logic_error even under a current serial, whereas build
    // reports an unknown name with runtime_error.
    EXPECT_THROW(steps::keepBuilt(earlier, serial, "arena", PageGroup{}), std::logic_error);
    steps::startChange(earlier);
    // The second startChange made the first serial stale. keepBuilt then answers false and
    // destroys the page it was given, so the caller must not go on using that group.
    EXPECT_FALSE(steps::keepBuilt(earlier, serial, "stash", page));
    EXPECT_FALSE(page.group->alive());
}

TEST_F(PageSteps, RegisterPagesMakesEveryEntryOfTheTableShowable) {
    GamePages::registerPages(kStubScreens);
    for (const PageEntry& entry : kStubScreens) {
        GamePages::ChangePage(entry.name);
        h.advance(300);
        // One text in all means that the page before has been removed by the end of the slide, not
        // just covered.
        EXPECT_EQ(h.texts().size(), 1u);
        EXPECT_NE(h.findText(std::string("page:") + entry.name), nullptr);
    }
}

TEST_F(PageSteps, LeaveHooksRunInTheOrderAddedOnceTheModalIsClosed) {
    std::vector<std::string> ran;
    GamePages::Hooks& hooks = GamePages::hooks();
    // hooks is a reference to the shared set, so this empties it and only the hooks added below
    // can run.
    hooks = {};
    for (std::string who : {"first", "second"}) {
        // who is copied because the loop variable is gone by the time the hook runs; ran outlives
        // the tear-down and can be captured by reference.
        hooks.onLeave.push_back([&ran, who] {
            // Reads modal_mode when the hook runs, so a hook called before the modal is closed
            // would add the extra words and fail the comparison.
            ran.push_back("leave " + who + (globalRegistry.modal_mode ? " under the modal" : ""));
        });
    }
    auto modal = display::newGroup();
    globalRegistry.modal = modal;
    globalRegistry.modal_mode = true;
    steps::tearDownPageState();
    EXPECT_FALSE(modal->alive());
    const std::vector<std::string> expected = {"leave first", "leave second"};
    EXPECT_EQ(ran, expected);
}

TEST_F(PageSteps, ShownHooksRunOnlyWhenATutorialStepMayBeDue) {
    struct Case {
        const char* what;
        bool player;
        bool notAllowed;
        bool runs;
    };
    const Case cases[] = {
        {"a player's page", true, false, true},
        {"no player yet", false, false, false},
        {"a page without tutorial", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A JSON null stands for no player yet, the state in which no tutorial step can be due.
        user::info = c.player ? nlohmann::json{{"id", 1}} : nlohmann::json();
        auto list = display::newGroup();
        PageGroup page{.group = labelledPage("stash"), .scroll_group = list};
        page._tutorial_not_allowed = c.notAllowed;
        bool refSet = false;
        int runs = 0;
        // Assigning the list replaces the hook of the previous case, so each case counts one hook
        // only.
        GamePages::hooks().onShown = {[&](const PageGroup& shown) {
            ++runs;
            // A hook gets at the list through the group's ref, which addTutorial must have set
            // from the scroll_group member before calling it.
            refSet = shown.group->ref("scroll_group") == list;
        }};
        steps::addTutorial(page);
        EXPECT_EQ(runs, c.runs ? 1 : 0);
        EXPECT_EQ(refSet, c.runs) << "the hook finds the list through the page group";
        killGroup(page.group);
        killGroup(list);
    }
}

}  // namespace
