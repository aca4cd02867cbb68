// An action whose result page fetches its data and reopens itself: the notice or error box the
// action raised stays up over the reopened page.
#include "runtime/pages.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/lib-game-utils.hpp"
#include "main.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/fights.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

// The smallest player the tests need, used both as the starting state and as the data of a
// successful action's reply.
json player() {
    return {{"user", {{"id", 1}, {"user_name", "mira"}}},
            {"user_data", {{"id", 1}, {"user_name", "mira"}, {"money", 100}}},
            {"user_items_equipped", json::object()},
            {"user_items_stashed", json::object()},
            {"unread_messages", json::array()}};
}

// A result page as the screens make it: opened without its data it only sends its fetch, whose
// reply reopens it with the data.
struct FetchingPage {
    const char* name;
    const char* dataKey;  // the param its reopen carries
    const char* fetch;
    json fetchReply;
    // The model call that sends the fetch; its reply is what reopens the page with dataKey set.
    std::function<void()> fetchCall;
};

struct Case {
    const char* name;
    FetchingPage page;
    std::function<void()> act;
    const char* action;
    json reply;
    const char* message;
};

// Two actions succeed and raise a notice, one fails and raises an error box. The data also arrives
// under different params, "api_call" or "sites", so the rule cannot hang on one of them.
const Case cases[] = {
    {"BuyShowsPurchaseCompleteOnTheStore",
     {"store",
      "api_call",
      "api/get_buyables",
      {{"success", 1}, {"data", {{"buyables", json::array()}}}},
      user::getBuyables},
     [] { user::buySpecial(30001); },
     "api/buy",
     {{"success", 1}, {"data", player()}},
     "Purchase Complete"},
    {"FeatureShowsItsNoticeOnTheFeaturedTrophies",
     {"trophies_featured",
      "api_call",
      "api/featured_trophies_get",
      {{"success", 1}, {"data", {{"featured_trinkles", json::array()}}}},
      [] { user::getFeaturedTrophies(nullptr); }},
     [] { user::featureTrophyAdd(101); },
     "api/featured_trophy_add",
     {{"success", 1}, {"data", player()}},
     "Trophy Featrued"},
    {"LostHostileFightShowsItsErrorOnTheSiteList",
     {"rakkle",
      "sites",
      "api/rakkle_sites",
      {{"success", 1}, {"data", {{"sites", json::array()}, {"unlocked", 1}}}},
      [] { user::getRakkleSites(); }},
     user::fightHostile,
     "api/hostile_fight",
     {{"success", 0}, {"error", "The hostile got away"}},
     "The hostile got away"},
};

class ReopenMessages : public testsupport::ScreenFixture, public ::testing::Test {
  protected:
    void registerFetching(const FetchingPage& page) {
        // The page is copied into the builder, but the counter is reached through this, so the
        // builder may run only while the fixture lives.
        GamePages::registerPage(page.name, [this, page](const PageParams& params) {
            ++builds;
            // Fetching only when the data is absent ends the cycle: the reopened page carries
            // dataKey and sends nothing. A fetch on each build would reopen the page again and
            // again.
            if (field(*params, page.dataKey).is_null()) {
                page.fetchCall();
            }
            return GamePages::PageGroup{.group = engine::display::newGroup()};
        });
    }

    int builds = 0;
};

TEST_F(ReopenMessages, TheActionsMessageOutlivesTheReopenItsPageMakes) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetGameGlobals();
        stubPages({"opponent_detail"});
        user::overwriteUser(player());
        registerFetching(c.page);
        builds = 0;
        open("opponent_detail");
        // Both replies are scripted before the action runs, since the page's fetch follows from
        // the action without the test stepping in.
        answer(c.action, c.reply);
        answer(c.page.fetch, c.page.fetchReply);
        c.act();
        harness().advance(400);
        // With one build the reopen would not have happened, and a message still on the screen
        // would prove nothing.
        ASSERT_EQ(builds, 2) << "the page opened, then reopened with its data";
        EXPECT_EQ(globalRegistry.current_page_name, c.page.name);
        EXPECT_TRUE(showing(c.message));
        // The message lies above the page that replaced its own.
        auto modal = globalRegistry.modal.lock();
        // The last child of a group is drawn in front, so the message has to be the last one in
        // its parent.
        EXPECT_TRUE(modal && modal->parent()->child(modal->parent()->numChildren() - 1) == modal);
        // A message left up could be taken for that of the next case.
        GameUtils::KillModal();
    }
}

TEST_F(ReopenMessages, AnyOtherChangeOrMessageIsStillTakenDown) {
    struct Other {
        const char* name;
        bool withThePage;  // raised right after the change, in the same step
        const char* next;
    };
    // Each row breaks one condition for keeping a message. The first raises it in the same step as
    // the change but then opens a different page; the second reopens the same page, but the
    // message came 300 ms after the change.
    const Other others[] = {{"ChangeToAnotherPage", true, "stash"},
                            {"ReopenUnderAMessageRaisedLater", false, "home"}};
    stubPages({"home", "stash"});
    for (const Other& o : others) {
        SCOPED_TRACE(o.name);
        GamePages::ChangePage("home");
        if (!o.withThePage) {
            harness().advance(300);
        }
        GameUtils::ShowError("Not now");
        open(o.next);
        EXPECT_FALSE(globalRegistry.modal_mode);
        EXPECT_FALSE(showing("Not now"));
    }
}

}  // namespace
