/*
 * Replaces the real screens with small builders that log their name and record and draw a "page:"
 * label, then drives ChangePage and checks the page on show, the registry's fields, the tab bar,
 * timers and reported errors. The log is one static vector shared by the tests, so the fixture
 * empties it before it installs the page table. A change swaps the page at once but may slide for
 * a while: most checks go through settle, which also advances the harness by 300, while a direct
 * ChangePage lets a test look in mid-slide.
 */
#include "earlier/pages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "earlier/nav-bar.hpp"
#include "earlier/screens.hpp"
#include "engine/guard.hpp"
#include "engine/timer.hpp"
#include "engine/transition.hpp"
#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "main.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace display = engine::display;
using earlier::GamePages::ChangePage;
using earlier::GamePages::PageEntry;
using earlier::GamePages::PageGroup;
using json = nlohmann::json;

// One entry of the log. The record is kept as the pointer the builder received, so a test can tell
// whether the caller's own record was passed on. The timer and pulse of the busy page add entries
// with a name and no record.
struct Built {
    std::string name;
    PageParams params;
};

// The static vector outlives a fixture, which lets the free builder functions and their callbacks
// write to it without a handle on the running test.
std::vector<Built>& pageLog() {
    static std::vector<Built> log;
    return log;
}

// The label is a child of the page's group, so it goes away with the page; that is what makes a
// search for "page:stash" tell whether stash is still on the stage.
PageGroup labelled(const std::string& name, const PageParams& params) {
    pageLog().push_back({name, params});
    auto group = display::newGroup();
    display::newText(group.get(), "page:" + name, 160, 240, display::kSystemFont, 12);
    return {.group = group};
}

// Lets a string literal be a template argument, so page<"home"> and page<"stash"> are two plain
// functions with the builder signature and need no captured name. N counts the terminating zero:
// "home" gives an array of 5, and text can be read as a C string.
template <std::size_t N>
struct Name {
    char text[N];
    constexpr Name(const char (&s)[N]) { std::copy_n(s, N, text); }
};

template <Name name>
PageGroup page(const PageParams& params) {
    return labelled(name.text, params);
}

// Opens home from inside its builder, as a screen whose record is gone does.
PageGroup detour(const PageParams& params) {
    // The inner change builds home before this builder has returned, so the group made on the next
    // line reaches an outer change that has already been overtaken.
    ChangePage("home");
    return labelled("detour", params);
}

// Hands back a null group and logs nothing, as a builder that fails to make its page.
PageGroup nothing(const PageParams&) {
    return {};
}

PageGroup hostileLoss(const PageParams& params) {
    PageGroup built = labelled("hostile_loss", params);
    built.fade_home = true;
    return built;
}

// A page that starts a timer and a pulse (on an object outside the page) and puts an error box up.
PageGroup busy(const PageParams& params) {
    PageGroup built = labelled("busy", params);
    // The pulse lasts 2000, far longer than the 300 of settle, so it is still running when the
    // page is left and its "pulsed" entry would appear later if it were not cancelled.
    globalRegistry.page_transitions.set(
        "pulse",
        engine::transition::to(display::newGroup(),
                               {.alpha = 0.5, .time = 2000, .onComplete = [](display::Object&) {
                                    pageLog().push_back({"pulsed"});
                                }}));
    globalRegistry.page_timers.set(
        "ticker",
        engine::timer::performWithDelay(
            100, [](const engine::timer::TimerEvent&) { pageLog().push_back({"tick"}); }, 0));
    GameUtils::ShowError("Not now");
    return built;
}

// Both leaderboard names share one builder, so either is logged as "leaderboard". The names
// "town", "mainpage" and "userlist" are absent because tests ask for them: the first must fail and
// the other two must resolve to entries that are here.
const PageEntry kPages[] = {
    {"home", page<"home">},
    {"stash", page<"stash">},
    {"arena", page<"arena">},
    {"main", page<"main">},
    {"user_list", page<"user_list">},
    {"splash", page<"splash">},
    {"new_user", page<"new_user">},
    {"leaderboard", page<"leaderboard">},
    {"leaderboard_guild", page<"leaderboard">},
    {"detour", detour},
    {"nothing", nothing},
    {"hostile_loss", hostileLoss},
    {"busy", busy},
};

class EarlierRouter : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        pageLog().clear();
        testsupport::recordGuardErrors(errors);
        earlier::GamePages::UseRouter(kPages);
    }
    // The recorder writes to the errors member, so the guard is reset while the fixture still
    // exists.
    void TearDown() override { engine::resetGuard(); }

    void settle(const std::string& name, PageParams params = nullptr) {
        ChangePage(name, std::move(params));
        harness().advance(300);
    }
    // The registry holds the page weakly. A test that keeps this result holds the object itself
    // and can still ask alive() after the router has taken the page off the stage.
    std::shared_ptr<display::Group> current() const { return globalRegistry.current_page.lock(); }
    bool showing(const std::string& name) const {
        return harness().findText("page:" + name) != nullptr;
    }
    std::vector<std::string> visited() const {
        std::vector<std::string> names;
        for (const Built& visit : pageLog()) {
            names.push_back(visit.name);
        }
        return names;
    }

    std::vector<std::string> errors;
};

// Makes a new record per call, since a change may write into the one it is given, as it does with
// "mode" and "slide".
PageParams record(json members = json::object()) {
    return std::make_shared<json>(std::move(members));
}

TEST_F(EarlierRouter, WhileTheSplashLoadsAChangeOnlyShowsTheStatusAndRunsTheStep) {
    // Its pages are stand-ins that write their names over the splash.
    leaveLayoutUnchecked();
    settle("home");
    auto home = current();
    auto params = globalRegistry.current_page_params;
    // Stands in for a splash whose loading steps are still running; no splash is really loading
    // here.
    earlier::GamePages::pagesState().doing_callbacks = true;
    int steps = 0;
    ChangePage("splash", record({{"status", "Loading Content"}}), [&] { ++steps; });
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(globalRegistry.splash_group.lock());
    EXPECT_TRUE(harness().findText("Loading Content"));

    // The models' own changes are held up the same way.
    GamePages::ChangePage("arena");
    ChangePage("stash");
    EXPECT_EQ(visited(), (std::vector<std::string>{"home"}));
    EXPECT_EQ(current(), home);
    EXPECT_EQ(globalRegistry.current_page_name, "home");
    // Compares pointers, so even an equal but newly made record would fail.
    EXPECT_EQ(globalRegistry.current_page_params, params);

    earlier::GamePages::pagesState().doing_callbacks = false;
    settle("stash");
    EXPECT_TRUE(showing("stash"));
}

TEST_F(EarlierRouter, InterceptionWithoutStatusLeavesTheLoadingPictureAlone) {
    earlier::GamePages::pagesState().doing_callbacks = true;
    ChangePage("home");
    EXPECT_FALSE(globalRegistry.splash_group.lock());
    EXPECT_TRUE(pageLog().empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(EarlierRouter, SlideRules) {
    struct Case {
        const char* from;
        const char* to;
        json params;
        bool slides;
        // Where the new page starts: from the left (nearer home) or the right.
        double startSign;
    };
    // A change to another page slides and one to the same page does not, unless the record's
    // "slide" says otherwise. Going home comes from the left, so stash to home must start at an x
    // below -100, which times -1 is above 100.
    const Case cases[] = {
        {"home", "home", json::object(), false, 0},
        {"home", "home", {{"slide", true}}, true, 1},
        {"home", "stash", json::object(), true, 1},
        {"stash", "home", json::object(), true, -1},
        {"home", "splash", json::object(), true, 1},
        {"stash", "stash", {{"slide", false}}, false, 0},
    };
    for (const Case& c : cases) {
        settle(c.from);
        auto old = current();
        ChangePage(c.to, record(c.params));
        auto shown = current();
        ASSERT_TRUE(shown) << c.from << " to " << c.to;
        // Read before the harness advances: during a slide the old page is still there beside the
        // new one, while without a slide it has already been removed.
        EXPECT_EQ(old->alive(), c.slides) << c.from << " to " << c.to;
        if (c.slides) {
            EXPECT_GT(shown->x() * c.startSign, 100) << c.from << " to " << c.to;
        }
        harness().advance(300);
        EXPECT_FALSE(old->alive()) << c.from << " to " << c.to;
        EXPECT_DOUBLE_EQ(shown->x(), -2) << c.from << " to " << c.to;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(EarlierRouter, TheFirstChangeNeitherSlidesNorRecordsAPreviousPage) {
    // The fixture begins with a page in place; removing it makes the next change count as the
    // first.
    current()->removeSelf();
    ChangePage("stash");
    // Checked without advancing, so a slide would show up as an x away from the resting -2.
    EXPECT_DOUBLE_EQ(current()->x(), -2);
    EXPECT_FALSE(globalRegistry.previous_page_name);
}

TEST_F(EarlierRouter, ApiCallKeepsThePreviousPageUnlessBacktracking) {
    struct Case {
        json params;
        const char* previous;
    };
    // Traced for home, stash, arena: normally the page just left, stash, becomes the previous one.
    // With "api_call" the value set on the way to stash, home, stays, and "backtracking" brings
    // back the normal rule.
    const Case cases[] = {
        {json::object(), "stash"},
        {{{"api_call", true}}, "home"},
        {{{"api_call", true}, {"backtracking", true}}, "stash"},
    };
    for (const Case& c : cases) {
        settle("home");
        settle("stash");
        settle("arena", record(c.params));
        EXPECT_EQ(globalRegistry.previous_page_name, c.previous) << c.params;
    }
    EXPECT_TRUE(globalRegistry.backtrack_registry.empty());
}

TEST_F(EarlierRouter, GuildLeadersOpenTheLeaderboardWithModeGuildsInTheCallersRecord) {
    auto params = record({{"page", 2}});
    settle("leaderboard_guild", params);
    ASSERT_EQ(pageLog().size(), 1u);
    EXPECT_EQ(pageLog()[0].params, params);
    EXPECT_EQ(*params, (json{{"page", 2}, {"mode", "guilds"}, {"slide", true}}));

    auto plain = record();
    settle("leaderboard", plain);
    EXPECT_FALSE(plain->contains("mode"));
}

TEST_F(EarlierRouter, EveryPageButSplashAndSignUpGetsANewTabBarInFront) {
    struct Case {
        const char* page;
        bool newBar;
    };
    // The order matters, as a case starts from the page and bar the one before it left. Splash
    // after home must keep home's bar, which is why a bar is expected even where newBar is false.
    const Case cases[] = {{"home", true},      {"splash", false}, {"stash", true},
                          {"new_user", false}, {"main", true},    {"home", true}};
    for (const Case& c : cases) {
        auto before = earlier::GameUtils::navBarState().nav_bar.lock();
        settle(c.page);
        auto bar = earlier::GameUtils::navBarState().nav_bar.lock();
        ASSERT_TRUE(bar) << c.page;
        EXPECT_EQ(bar != before, c.newBar) << c.page;
        if (before && c.newBar) {
            EXPECT_FALSE(before->alive()) << c.page;
        }
        EXPECT_GT(display::stage().indexOf(*bar), display::stage().indexOf(*current())) << c.page;
    }
}

TEST_F(EarlierRouter, TheSplashAsFirstPageHasNoTabBar) {
    settle("splash");
    EXPECT_FALSE(earlier::GameUtils::navBarState().nav_bar.lock());
}

TEST_F(EarlierRouter, AHostileLossFadesToHomeUnlessTheDarkLayerIsTapped) {
    settle("stash");
    settle("hostile_loss");
    // With the 300 of settle this makes 1500, when the loss is still on show; 400 more, at 1900,
    // home must have replaced it.
    harness().advance(1200);
    EXPECT_TRUE(showing("hostile_loss"));
    harness().advance(400);
    EXPECT_TRUE(showing("home"));

    settle("hostile_loss");
    harness().advance(800);
    // The last child is drawn in front, so this is the dark layer. It is tapped at 1100, in
    // mid-fade, and 2000 later its alpha must still lie between 0 and 1: the fade stopped where it
    // was.
    auto cover = current()->child(current()->numChildren() - 1);
    ASSERT_TRUE(cover);
    harness().tap(cover);
    harness().advance(2000);
    EXPECT_EQ(globalRegistry.current_page_name, "hostile_loss");
    EXPECT_GT(cover->alpha(), 0);
    EXPECT_LT(cover->alpha(), 1);
}

TEST_F(EarlierRouter, LeavingAPageKeepsItsErrorBoxAndStopsItsTimers) {
    settle("busy");
    ASSERT_TRUE(globalRegistry.modal_mode);
    const auto ticks = std::ranges::count(visited(), "tick");
    ASSERT_GT(ticks, 0);
    settle("home");
    // Time for about ten more ticks at a delay of 100, so an unchanged count shows that the timer
    // was stopped.
    harness().advance(1000);
    EXPECT_TRUE(globalRegistry.modal_mode);
    EXPECT_TRUE(harness().findText("Not now"));
    EXPECT_EQ(std::ranges::count(visited(), "tick"), ticks);
    harness().advance(2000);
    EXPECT_EQ(std::ranges::count(visited(), "pulsed"), 0);
}

TEST_F(EarlierRouter, LeavingAPageClosesAnOpenDialog) {
    settle("home");
    // Unlike the error box of the busy page, a confirmation dialog must not survive a change of
    // page.
    GameUtils::ShowConfirmationModal("Sure?", "Go on", "Yes", [](const display::TouchEvent&) {});
    ASSERT_TRUE(globalRegistry.modal_mode);
    settle("stash");
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_FALSE(harness().findText("Sure?"));
}

TEST_F(EarlierRouter, ANameWithoutAScreenLeavesThePageOnShow) {
    settle("home");
    auto home = current();
    auto bar = earlier::GameUtils::navBarState().nav_bar.lock();
    ChangePage("town", record());
    harness().advance(300);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("town"), std::string::npos);
    EXPECT_EQ(current(), home);
    EXPECT_EQ(globalRegistry.current_page_name, "home");
    EXPECT_EQ(earlier::GameUtils::navBarState().nav_bar.lock(), bar);
}

TEST_F(EarlierRouter, ABuilderWithoutAPageLeavesAnEmptyPageWithTheTabBar) {
    settle("home");
    settle("nothing");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("nothing"), std::string::npos);
    ASSERT_TRUE(current());
    EXPECT_FALSE(showing("home"));
    // The name moves on although the builder failed, in contrast to an unknown name, which leaves
    // page, name and bar as they were.
    EXPECT_EQ(globalRegistry.current_page_name, "nothing");
    ASSERT_TRUE(earlier::GameUtils::navBarState().nav_bar.lock());
    EXPECT_TRUE(earlier::GameUtils::navBarState().nav_bar.lock()->alive());
}

TEST_F(EarlierRouter, OldNamesOfTheMoreMenuAndThePlayerListResolve) {
    settle("mainpage");
    settle("userlist");
    EXPECT_EQ(visited(), (std::vector<std::string>{"main", "user_list"}));
    EXPECT_EQ(globalRegistry.current_page_name, "user_list");
    EXPECT_TRUE(errors.empty());
}

TEST_F(EarlierRouter, AChangeInsideABuilderSupersedesTheOuterOne) {
    settle("stash");
    settle("detour");
    EXPECT_EQ(globalRegistry.current_page_name, "home");
    EXPECT_TRUE(showing("home"));
    EXPECT_FALSE(showing("detour"));
    EXPECT_FALSE(showing("stash"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(EarlierRouter, WithoutTheRouterInUseAChangeReportsAndShowsNothing) {
    GamePages::useRouter(nullptr);
    ChangePage("home");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(pageLog().empty());

    // The router is put back first, so that the reset has something to clear.
    earlier::GamePages::UseRouter(earlier::GamePages::screens());
    resetGameGlobals();
    EXPECT_FALSE(GamePages::routerInUse());
}

}  // namespace
