// The framework kit's header against the framework page table: back targets and labels from the
// row, the params and the previous page; the title, logo and refresh control by page.
#include "carried/lib/game-utils/topbar.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "carried/match/lib/user.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace kit = carried::framework::GameUtils;

// The pages are stubs, so opening one only records the visit and its params. "nowhere" can be
// opened this way although the framework's page table has no row for it.
const std::vector<std::string> kPages = {
    "store",     "mainpage", "leaders", "leadertypes", "categories", "help",    "userlist",
    "setavatar", "settings", "newuser", "bundleoffer", "webview",    "nowhere", "matchsummary"};

class FrameworkTopBar : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The player data is global. It is reset on both sides of a test, so that neither earlier
    // tests nor later ones see a foreign player.
    FrameworkTopBar() {
        carried::match::user::reset();
        stubPages(kPages);
    }
    ~FrameworkTopBar() override { carried::match::user::reset(); }
};

TEST_F(FrameworkTopBar, BackTargetsAndLabelsComeFromTheRowTheParamsAndThePreviousPage) {
    struct Case {
        // The case opens this page first, so that the router itself records it as the previous
        // one.
        const char* before;  // nullptr: the page is the first one shown
        json beforeParams;
        const char* page;
        json params;
        std::optional<std::string> target;
        std::string label;
        json targetParams;  // the params the target opens with
    };
    const json none = json::object();
    // This mark is added to whatever params the target gets, and on the next page it shows that
    // the player came there by going back.
    const json wentBack = {{"backtracking", true}};
    // Rows with a fixed target ignore where the player came from: "userlist" after "store" still
    // leads to "mainpage". "setavatar" and "webview" return to the previous page, with its own
    // params, so {"tab": 2} comes back for "settings". A backtrack_page in the params wins, unless
    // the page was itself reached by going back or the name is the page's own. In the first of
    // these exceptions backtrack_params are still passed on.
    const Case cases[] = {
        {"leaders", none, "store", none, "mainpage", "Home", wentBack},
        {"store", none, "leaders", none, "leadertypes", "Types", wentBack},
        {"help", none, "categories", none, "store", "Store", wentBack},
        {"store", none, "help", none, "mainpage", "Home", wentBack},
        {"store", none, "userlist", none, "mainpage", "Home", wentBack},
        {"settings",
         {{"tab", 2}},
         "setavatar",
         none,
         "settings",
         "Settings",
         {{"tab", 2}, {"backtracking", true}}},
        {"matchsummary", none, "setavatar", none, "matchsummary", "Back", wentBack},
        {"store", none, "webview", none, "store", "Store", wentBack},
        {"store",
         none,
         "help",
         {{"backtrack_page", "store"}, {"backtrack_params", {{"x", 1}}}},
         "store",
         "Store",
         {{"x", 1}, {"backtracking", true}}},
        {"store",
         none,
         "help",
         {{"backtrack_page", "store"}, {"backtrack_params", {{"x", 1}}}, {"backtracking", true}},
         "mainpage",
         "Home",
         {{"x", 1}, {"backtracking", true}}},
        {"store", none, "help", {{"backtrack_page", "help"}}, "mainpage", "Home", wentBack},
        {"store", none, "help", {{"backtrack_title", "Later"}}, "mainpage", "Later", wentBack},
        {"store", none, "mainpage", none, std::nullopt, "", nullptr},
        {"store", none, "bundleoffer", none, std::nullopt, "", nullptr},
        {"store", none, "nowhere", none, std::nullopt, "", nullptr},
        {nullptr, none, "setavatar", none, std::nullopt, "", nullptr},
    };
    for (const Case& c : cases) {
        open(c.before ? c.before : "nowhere", c.beforeParams);
        open(c.page, c.params);
        // Some page has to be opened before the tested one for the loop to stay uniform, so the
        // case of a first page is made by clearing the record of it afterwards.
        if (!c.before) {
            globalRegistry.previous_page_name.reset();
            globalRegistry.previous_page_params.reset();
        }
        auto back = kit::GetTopBarBack();
        SCOPED_TRACE(std::string(c.before ? c.before : "-") + " > " + c.page);
        // This has to stop the test on a mismatch, because the target is dereferenced below
        // whenever a back entry exists.
        ASSERT_EQ(back.has_value(), c.target.has_value());
        if (back) {
            EXPECT_EQ(back->page_name, *c.target);
            EXPECT_EQ(back->label, c.label);
            // The params are copied before the mark is erased, so the record the router may share
            // is left as it was.
            json params = *back->params;
            params.erase("slide");  // the router's mark on the previous page's record
            EXPECT_EQ(params, c.targetParams);
        }
    }
}

TEST_F(FrameworkTopBar, TheBackControlOpensItsTargetAndCanBeHiddenOrReplaced) {
    // The back entry of "store" is "mainpage", whichever page came before, so the label to look
    // for is "Home".
    open("leaders");
    open("store", {{"k", 1}});
    kit::TopBarOptions hidden{.hide_backtrack = true};
    EXPECT_FALSE(kit::GetTopBarBack(hidden));
    kit::TopBarOptions options;
    kit::GetTopBar(options);
    // The option was left unset and the header writes its default into the caller's struct, which
    // is why the options are a named object.
    EXPECT_EQ(options.hide_backtrack, false);
    ASSERT_TRUE(harness().findText("Home"));
    harness().tap(harness().findText("Home"));
    settle();
    ASSERT_EQ(visitsOf("mainpage").size(), 1u);
    EXPECT_EQ(visitsOf("mainpage")[0].value("backtracking", false), true);

    open("store");
    int replaced = 0;
    // An own function replaces only the action. The label is still "Home", but the tap must not
    // open "mainpage", so its visit count stays at the one from the first half.
    kit::TopBarOptions own{.backtrack_function = [&](const auto&) { ++replaced; }};
    kit::GetTopBar(own);
    harness().tap(harness().findText("Home"));
    settle();
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(visitsOf("mainpage").size(), 1u);
}

TEST_F(FrameworkTopBar, TitlesLogoAndRefreshFollowThePage) {
    struct Case {
        const char* page;
        json params;
        json title;  // the options' title
        std::string shown;
        bool logo, refresh;
    };
    // The title in the page's params beats the one in the options, which beats the row's: "Sale"
    // over "Shop" over "Store". The logo takes the place of a title on "mainpage" and "newuser",
    // and the refresh control is left out on "newuser" and "webview".
    const Case cases[] = {
        {"store", json::object(), nullptr, "Store", false, true},
        {"mainpage", json::object(), nullptr, "", true, true},
        {"newuser", json::object(), nullptr, "", true, false},
        {"bundleoffer", json::object(), nullptr, "Special Offer!", false, true},
        {"webview", json::object(), nullptr, "", false, false},
        {"nowhere", json::object(), nullptr, "", false, true},
        {"store", json::object(), "Shop", "Shop", false, true},
        {"store", {{"topbar_title", "Sale"}}, "Shop", "Sale", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        open(c.page, c.params);
        kit::TopBarOptions options{.title = c.title};
        // Pages with the logo show no title text, so what TopBarTitle returns for them is not
        // pinned down.
        if (!c.logo) {
            EXPECT_EQ(kit::TopBarTitle(options), c.shown);
        }
        auto bar = kit::GetTopBar(options);
        EXPECT_EQ(image("images/top_logo_free.png") != nullptr, c.logo);
        EXPECT_EQ(image("images/icons/refresh_white.png") != nullptr, c.refresh);
        if (!c.shown.empty()) {
            EXPECT_TRUE(harness().findText(c.shown));
        }
        // The bar is taken away before the next case, or its logo and refresh images would be
        // found again where none are expected.
        bar->removeSelf();
    }
}

TEST_F(FrameworkTopBar, RefreshFetchesThePlayerAndReopensThePage) {
    open("store", {{"k", 1}});
    kit::GetTopBar();
    // The reply has to be in place before the tap sends the request. It counts as success and
    // carries a user, after which the page is opened again.
    answer("api/user_info", {{"success", 1}, {"data", {{"user", {{"id", 7}}}}}});
    harness().tap(image("images/icons/refresh_white.png"));
    settle();
    EXPECT_EQ(sent("api/user_info").size(), 1u);
    ASSERT_EQ(visitsOf("store").size(), 2u);
    // The second visit must bring the same params as the first; a refresh that lost them could
    // show a different view of the page.
    EXPECT_EQ(visitsOf("store")[1].value("k", 0), 1);
}

}  // namespace
