// The trinkle, travel and list actions of the player model against a scripted server: what each
// sends, the page it opens and the message it shows, on success and on failure.
#include "models/model-user/fights.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/lib-game-utils.hpp"
#include "models/model-content.hpp"
#include "protocol/request.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

// One player action with what it must send, open and show. The success, refusal and request id
// tests all walk the same table of these, so a new row is tested in all three ways.
struct Case {
    const char* name;
    json selections;  // page variables at the moment of the call
    std::function<void()> call;
    const char* action;
    // Values are compared as text, the way they go out in the query: the id 30001 is expected as
    // "30001".
    std::map<std::string, std::string> params;  // the action's own parameters
    std::vector<std::string> absent;            // keys that must not go out
    const char* page;                           // "" when nothing opens
    json pageParams;                            // null: opened without params
    const char* message;  // the notice or error on show afterwards; a trailing '*' is any quip
};

// The id under user_data is needed: a reply for an opponent without it is rejected as invalid, as
// a later test shows.
const json kOpponent = {{"user_data", {{"id", 4}, {"user_name", "bram"}}},
                        {"user_items_equipped", json::object()}};

// The first row shows how ids are joined: stash 103 comes first, then 101 from the equipped list;
// null is skipped, the text "101" counts as a repeat of the number 101, and 102 ends it, giving
// "103,101,102". In the fight rows a zero means different things: selected_equipped 0 leaves
// usertrinkles out, while selected_opponent 0 still goes out as "0" and ends in "Completed".
// Trashing leaves usertrinkles out even though 102 is chosen.
const Case successes[] = {
    {"DropSendsBagIdsFirstEachOnce",
     {{"selected_stash", {103}}, {"selected_equipped", {101, nullptr, "101", 102}}},
     user::dropTrinkle,
     "api/drop",
     {{"usertrinkles", "103,101,102"}},
     {},
     "home",
     nullptr,
     ""},
    {"SwapStashWithEmptyBagSendsNoStashKey",
     {{"selected_stash", json::array()}, {"selected_equipped", {102}}},
     user::swapStash,
     "api/swap_stash",
     {{"usertrinkles", "102"}},
     {"stashtrinkles"},
     "home",
     nullptr,
     ""},
    {"SwapStashWithNothingSelectedSendsNeitherKey",
     json::object(),
     user::swapStash,
     "api/swap_stash",
     {},
     {"stashtrinkles", "usertrinkles"},
     "home",
     nullptr,
     ""},
    {"SwapRakkledKeepsFinds",
     {{"selected_rakkled", {9001, 9002}}},
     user::swapRakkled,
     "api/swap_rakkled",
     {{"rakkletrinkles", "9001,9002"}},
     {"usertrinkles"},
     "home",
     nullptr,
     ""},
    {"CombineInBeginnerModeShowsTheLongNotice",
     json::object(),
     [] { user::workbenchCombine(1); },
     "api/workbench_combine",
     {{"trinkleset", "1"}},
     {},
     "workbench",
     nullptr,
     "Assembled, and ready for use.  Try finding it in your Duffle Bag."},
    {"InvokeWithoutTargetLeavesTheKeyOut",
     json::object(),
     [] { user::workbenchInvoke(30001); },
     "api/workbench_invoke",
     {{"id", "30001"}},
     {"target_id"},
     "home",
     nullptr,
     "Potion Used"},
    {"InvokeOnATrinkleSendsTheTarget",
     json::object(),
     [] { user::workbenchInvoke(20001, "101"); },
     "api/workbench_invoke",
     {{"id", "20001"}, {"target_id", "101"}},
     {},
     "home",
     nullptr,
     "Potion Used"},
    {"PutTrophy",
     json::object(),
     [] { user::putTrophy(101); },
     "api/trophy_put",
     {{"usertrinkles", "101"}},
     {},
     "home",
     nullptr,
     "Trophy Added"},
    {"FeatureTrophy",
     json::object(),
     [] { user::featureTrophyAdd(101); },
     "api/featured_trophy_add",
     {{"usertrinkles", "101"}},
     {},
     "trophies_featured",
     nullptr,
     "Trophy Featrued"},
    {"UnfeatureTrophyShowsNoNotice",
     json::object(),
     [] { user::featureTrophyRemove(101); },
     "api/featured_trophy_remove",
     {{"usertrinkles", "101"}},
     {},
     "trophies_featured",
     nullptr,
     ""},
    {"Buy",
     json::object(),
     [] { user::buySpecial(30001); },
     "api/buy",
     {{"id", "30001"}},
     {},
     "store",
     nullptr,
     "Purchase Complete"},
    {"FlyReopensRakkleWithoutParams",
     json::object(),
     [] { user::rakkleFly(2); },
     "api/rakkle_fly",
     {{"siteid", "2"}},
     {},
     "rakkle",
     nullptr,
     ""},
    {"TrashSendsNoUserTrinkleEvenWhenOneIsChosen",
     {{"selected_opponent", 401}, {"selected_equipped", 102}},
     [] { user::fightResolve(true); },
     "api/fight_resolve",
     {{"targettrinkles", "401"}, {"trash", "1"}},
     {"usertrinkles"},
     "home",
     nullptr,
     "Item trashed. *"},
    {"TakeWithNoTrinkleOfMineChosen",
     {{"selected_opponent", 401}, {"selected_equipped", 0}},
     [] { user::fightResolve(); },
     "api/fight_resolve",
     {{"targettrinkles", "401"}},
     {"usertrinkles", "trash"},
     "home",
     nullptr,
     "Item taken. *"},
    {"TakeNothingStillSendsTheZeroAndCompletes",
     {{"selected_opponent", 0}, {"selected_equipped", 0}},
     [] { user::fightResolve(); },
     "api/fight_resolve",
     {{"targettrinkles", "0"}},
     {"usertrinkles"},
     "home",
     nullptr,
     "Completed"},
    {"ResolveWithoutSelectionCompletes",
     json::object(),
     [] { user::fightResolve(); },
     "api/fight_resolve",
     {},
     {"targettrinkles", "usertrinkles"},
     "home",
     nullptr,
     "Completed"},
    {"HostileResolveGivesUpTheChosenTrinkle",
     {{"selected_opponent", 9}, {"selected_equipped", "102"}},
     [] { user::fightResolve(false, "hostile"); },
     "api/hostile_resolve",
     {{"hostiletrinkles", "9"}, {"usertrinkles", "102"}},
     {"trash"},
     "home",
     nullptr,
     "Item taken. *"},
};

// Runs an action against a scripted reply and checks the request, the pages opened and the
// message. The action pages are stubs that record their visits, and the record starts as the
// standard whole player, whose money is 100.
class TrinkleActions : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    TrinkleActions() {
        stubPages(testsupport::kActionPages);
        user::overwriteUser(testsupport::wholePlayer());
    }

    // Looks at the last request, so it must be called before anything else is sent; the URL check
    // catches a different request having taken that place. Parameters named in neither params nor
    // absent are not checked.
    void expectSent(const Case& c) {
        auto query = lastSent();
        EXPECT_NE(network().requests().back().url.find(c.action), std::string::npos) << c.name;
        for (const auto& [key, value] : c.params) {
            EXPECT_EQ(query[key], value) << c.name << " " << key;
        }
        for (const auto& key : c.absent) {
            EXPECT_FALSE(query.contains(key)) << c.name << " sent " << key;
        }
    }

    void expectOpened(const Case& c) {
        if (std::string(c.page).empty()) {
            EXPECT_TRUE(visits.empty()) << c.name << " opened " << opened().front().name;
            return;
        }
        // Stops this helper before opened()[0] is read from an empty list. It does not end the
        // test, so the caller still goes on to check the message.
        ASSERT_EQ(visits.size(), 1u) << c.name;
        EXPECT_EQ(opened()[0].name, c.page) << c.name;
        EXPECT_EQ(opened()[0].params, c.pageParams) << c.name;
    }

    void expectMessage(const Case& c) {
        std::string message = c.message;
        // The empty case has to come first, because back() on an empty string is undefined.
        if (message.empty()) {
            EXPECT_FALSE(globalRegistry.modal.lock()) << c.name << " showed a modal";
        } else if (message.back() == '*') {
            message.pop_back();
            bool found = false;
            // Which quip is added is not known beforehand, so any of them after the fixed part
            // will do: "Item taken. *" matches "Item taken. " followed by one entry of
            // kResolveQuips.
            for (auto quip : user::kResolveQuips) {
                found = found || showing(message + std::string(quip));
            }
            EXPECT_TRUE(found) << c.name << " shows no " << message << "<quip>";
        } else {
            EXPECT_TRUE(showing(message)) << c.name << " shows no " << message;
        }
    }

    // Brings the fixture back to a known state, then makes the call and waits for its reply. The
    // modal is closed because an open one would hold back a new message, and the record is reset
    // because an earlier success set money to 90.
    void run(const Case& c, const json& payload) {
        GameUtils::KillModal();
        user::overwriteUser(testsupport::wholePlayer());
        GamePages::ChangePage("home");
        // The change to home is a visit of its own and must not count as one the action made.
        visits.clear();
        // Set after the page change, so that nothing the change does to page variables can affect
        // them. Nothing here removes a selection left by an earlier case, and the rows that expect
        // absent keys depend on such leftovers being gone.
        for (const auto& [name, value] : c.selections.items()) {
            globalRegistry.registeredPageVariables.values[name] = value;
        }
        answer(c.action, payload);
        c.call();
        settle();
    }
};

TEST_F(TrinkleActions, SuccessSendsItsParamsOpensItsPageThenShowsItsNotice) {
    for (const Case& c : successes) {
        SCOPED_TRACE(c.name);
        // The money differs from the 100 that run() starts with, so finding 90 afterwards proves
        // that the record came from this reply.
        run(c, {{"success", 1}, {"data", testsupport::wholePlayer({{"money", 90}})}});
        expectSent(c);
        expectOpened(c);
        expectMessage(c);
        EXPECT_EQ(user::info["data"]["money"], 90) << c.name << ": the record was not rebuilt";
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus()) << c.name;
    }
}

// A server told the same request twice does it once; a new tap is a new request.
TEST_F(TrinkleActions, EachActionGoesOutWithARequestIdOfItsOwn) {
    // A set drops repeats, so its final size equals the number of calls only if no id was used
    // twice. The second round sends the same actions with the same parameters, which shows that
    // the id does not depend on the content of the request.
    std::set<std::string> ids;
    for (int tap = 0; tap < 2; ++tap) {
        for (const Case& c : successes) {
            run(c, {{"success", 1}, {"data", testsupport::wholePlayer()}});
            const std::string id = lastSent()[protocol::kRequestIdParam];
            EXPECT_EQ(id.size(), 32u) << c.name;
            ids.insert(id);
        }
    }
    EXPECT_EQ(ids.size(), 2 * std::size(successes));
}

TEST_F(TrinkleActions, RefusalShowsTheServersTextAndKeepsPageAndRecord) {
    for (const Case& c : successes) {
        SCOPED_TRACE(c.name);
        run(c, {{"success", 0}, {"error", "Not on your life"}});
        expectSent(c);
        EXPECT_TRUE(visits.empty()) << c.name;
        EXPECT_TRUE(showing("Not on your life")) << c.name;
        // The refusal carries no data, so the 100 set by run() must still stand.
        EXPECT_EQ(user::info["data"]["money"], 100) << c.name;
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus()) << c.name;
    }
}

TEST_F(TrinkleActions, FullModeAssemblyShowsTheShortNotice) {
    // The request is the same as in the table's beginner row. Only the mode in the reply's record
    // differs, so the notice is chosen from the record as it is after the reply, not before the
    // call.
    answer("api/workbench_combine",
           {{"success", 1}, {"data", testsupport::wholePlayer({{"mode", 1}})}});
    user::workbenchCombine(1);
    settle();
    EXPECT_TRUE(showing("Assembled, and ready for use."));
}

TEST_F(TrinkleActions, UseOnTheWorkbenchReopensItWithItsParamsAndNoNotice) {
    // The params given here are the ones that must come back when the page is reopened. In the
    // table the same action, started from home, opens home and shows "Potion Used" instead.
    GamePages::ChangePage("workbench", std::make_shared<json>(json{{"tab", "kits"}}));
    visits.clear();
    answer("api/workbench_invoke", {{"success", 1}, {"data", testsupport::wholePlayer()}});
    // The target is a number here and text in the table; both forms are accepted.
    user::workbenchInvoke(20000, 101);
    settle();
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(opened()[0].name, "workbench");
    EXPECT_EQ(opened()[0].params, (json{{"tab", "kits"}}));
    EXPECT_FALSE(showing("Potion Used"));
}

TEST_F(TrinkleActions, SwapRakkledRefusalWithoutTextShowsTheUnknownError) {
    // This action has a fallback text of its own for a refusal without a reason. The next test
    // shows that dropping a trinkle has none and stays silent.
    answer("api/swap_rakkled", {{"success", 0}});
    user::swapRakkled();
    settle();
    EXPECT_TRUE(showing("Unknown error from the server. Try that again"));
}

TEST_F(TrinkleActions, OtherRefusalWithoutTextShowsNothing) {
    answer("api/drop", {{"success", 0}});
    user::dropTrinkle();
    settle();
    EXPECT_FALSE(globalRegistry.modal.lock());
    // Even with nothing to show, the reply must still take the indicator down, or the player would
    // be left waiting.
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
}

TEST_F(TrinkleActions, NoReplyShowsNoResponseFromServer) {
    answerNothing("api/swap_stash");
    user::swapStash();
    settle();
    EXPECT_TRUE(showing("No response from server"));
    // A lost action leaves the player on the page, unlike the list fetches below, whose failure
    // leads to splash.
    EXPECT_TRUE(visits.empty());
}

TEST_F(TrinkleActions, DropClosesTheConfirmationWhenTheReplyArrives) {
    GameUtils::ShowDescriptionModal("Are you sure?", "It goes for good.");
    // A refusal is used to show that the confirmation closes on any reply, not just on success. It
    // has to close before the error is raised, since a message that meets an open dialog is queued
    // and "Too late" would not be on show.
    answer("api/drop", {{"success", 0}, {"error", "Too late"}});
    globalRegistry.registeredPageVariables.values["selected_stash"] = {103};
    user::dropTrinkle();
    settle();
    EXPECT_FALSE(showing("Are you sure?"));
    EXPECT_TRUE(showing("Too late"));
}

TEST_F(TrinkleActions, BuyablesFillBothCachesAndReopenTheStoreOnlyWhileOnIt) {
    // The content cache is global, so it is emptied first; otherwise offers from elsewhere could
    // pass for the ones stored here.
    GameContent::info = json::object();
    const json offers = json::array({{{"id", 30001}, {"name", "Energy Tonic"}}});
    answer("api/get_buyables", {{"success", 1}, {"data", {{"buyables", offers}}}});
    GamePages::ChangePage("home");
    visits.clear();
    user::getBuyables();
    settle();
    EXPECT_TRUE(visits.empty());
    EXPECT_EQ(user::info["buyables"], offers);
    EXPECT_EQ(GameContent::info["buyables"], offers);

    // The same fetch again, now from the store: this time the page is reopened, with api_call
    // telling it that the data has just been fetched.
    GamePages::ChangePage("store");
    visits.clear();
    user::getBuyables();
    settle();
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(opened()[0].params, (json{{"api_call", true}}));
    // Two fetches have run by now, yet the name must be listed once.
    EXPECT_EQ(
        std::count(globalRegistry.tempData.begin(), globalRegistry.tempData.end(), "buyables"), 1);
}

// A fetch that leads to a screen of its own. Each row is run twice, first with data as the reply
// and then refused, so it holds no failure values: those are the same for every row.
struct ListCase {
    const char* name;
    std::function<void()> call;
    const char* action;
    std::map<std::string, std::string> params;
    json data;
    const char* page;
    json pageParams;
};

const json kSites = json::array({{{"id", 1}, {"name", "Mudflats"}}});

// The rows differ in how the reply reaches the page. The sites are passed on as they came, with
// no_rakkle added; an opponent is wrapped whole under "opponent" beside the mode "scouting"; the
// history passes no lists at all, just api_call, because the page finds them in the player record.
const ListCase lists[] = {
    {"SitesOpenTheTravelList",
     [] { user::getRakkleSites(); },
     "api/rakkle_sites",
     {},
     {{"sites", kSites}, {"unlocked", {{"1", 1}}}, {"trinkletypehash", json::object()}},
     "rakkle",
     {{"sites", kSites},
      {"unlocked", {{"1", 1}}},
      {"trinkletypehash", json::object()},
      {"no_rakkle", true}}},
    {"OneOpponentOpensTheScoutingReport",
     [] { user::getOpponent(4); },
     "api/get_opponent",
     {{"opponentid", "4"}},
     kOpponent,
     "opponent_detail",
     {{"mode", "scouting"}, {"opponent", kOpponent}}},
    {"FightHistoryOpensWithApiCall",
     [] { user::getFightHistory(); },
     "api/fight_history",
     {},
     {{"opponents", json::object()}, {"fights", json::array()}},
     "fight_history",
     {{"api_call", true}}},
};

TEST_F(TrinkleActions, ListFetchOpensItsScreenAndFailureResetsToSplashThenShowsTheError) {
    for (const ListCase& c : lists) {
        SCOPED_TRACE(c.name);
        visits.clear();
        GameUtils::KillModal();
        answer(c.action, {{"success", 1}, {"data", c.data}});
        c.call();
        settle();
        for (const auto& [key, value] : c.params) {
            EXPECT_EQ(lastSent()[key], value);
        }
        ASSERT_EQ(visits.size(), 1u);
        EXPECT_EQ(opened()[0].name, c.page);
        EXPECT_EQ(opened()[0].params, c.pageParams);

        // The page opened by the success is forgotten, so the single visit counted next is the one
        // to splash.
        visits.clear();
        answer(c.action, {{"success", 0}, {"error", "The moor is closed"}});
        c.call();
        settle();
        ASSERT_EQ(visits.size(), 1u);
        EXPECT_EQ(opened()[0].name, "splash");
        EXPECT_EQ(opened()[0].params, (json{{"status", "Jumping"}}));
        // The error is raised after the reset to splash, so the page change does not sweep it
        // away.
        EXPECT_TRUE(showing("The moor is closed"));
    }
}

TEST_F(TrinkleActions, AFetchWhoseReplyLacksWhatItsPageReadsFailsAsAnInvalidReply) {
    // Each reply reports success and fails on its data alone: a list is missing, a value has the
    // wrong kind, as with fights being the record {"1": 2}, or an id is absent. The failed search
    // leads home, the other fetches to splash.
    const struct {
        const char* name;
        std::function<void()> call;
        const char* action;
        json data;
        const char* page;  // where the failure leads
    } cases[] = {
        {"history without fights",
         [] { user::getFightHistory(); },
         "api/fight_history",
         {{"opponents", json::object()}},
         "splash"},
        {"history whose fights are no list",
         [] { user::getFightHistory(); },
         "api/fight_history",
         {{"opponents", json::object()}, {"fights", {{"1", 2}}}},
         "splash"},
        {"opponent that is no record", [] { user::getOpponent(4, true); }, "api/get_opponent",
         json::array({kOpponent}), "splash"},
        {"opponent without an id",
         [] { user::getOpponent(4, true); },
         "api/get_opponent",
         {{"user_data", {{"user_name", "bram"}}}},
         "splash"},
        {"search with neither finds nor an encounter",
         [] { user::rakkleTrinkle(); },
         "api/rakkle",
         {{"user_energy", 3}},
         "home"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        visits.clear();
        GameUtils::KillModal();
        // Removed before each call, so that its absence at the end shows the bad reply was not
        // stored, rather than depending on what an earlier case left.
        user::info.erase("fight_history");
        answer(c.action, {{"success", 1}, {"data", c.data}});
        c.call();
        settle();
        ASSERT_EQ(visits.size(), 1u);
        EXPECT_EQ(opened()[0].name, c.page);
        EXPECT_TRUE(showing("Invalid response from server"));
        EXPECT_FALSE(user::info.contains("fight_history"));
    }
}

TEST_F(TrinkleActions, OpponentsReopenTheArenaOnlyWhileItShows) {
    const json opponents = json::array({kOpponent});
    answer("api/get_opponents", {{"success", 1}, {"data", {{"opponents", opponents}}}});
    // Called while the arena is not on show: the list is stored in the record, but no page opens
    // and tempData gets no entry.
    user::getOpponents();
    settle();
    EXPECT_TRUE(visits.empty());
    EXPECT_EQ(user::info["opponents"], opponents);
    EXPECT_TRUE(globalRegistry.tempData.empty());

    GamePages::ChangePage("arena");
    visits.clear();
    user::getOpponents();
    settle();
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(opened()[0].params, (json{{"api_call", true}}));
    // The entry is added along with the reopening, as the empty list after the first fetch shows.
    EXPECT_EQ(globalRegistry.tempData, std::vector<std::string>{"opponents"});
}

TEST_F(TrinkleActions, KeptOpponentReopensTheReportInTheModeItHad) {
    GamePages::ChangePage("opponent_detail",
                          std::make_shared<json>(json{{"mode", "fight_result"}, {"x", 1}}));
    visits.clear();
    answer("api/get_opponent", {{"success", 1}, {"data", kOpponent}});
    // The second argument keeps the page's own params: mode and x survive and the opponent is
    // added to them. Without it the mode would be "scouting", as in the table of lists.
    user::getOpponent(4, true);
    settle();
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(opened()[0].params,
              (json{{"mode", "fight_result"}, {"x", 1}, {"opponent", kOpponent}}));
}

TEST_F(TrinkleActions, QuietHistoryStoresItWithoutOpeningAPage) {
    const json fights = json::array({{{"attacker_id", 1}, {"defender_id", 4}}});
    answer("api/fight_history",
           {{"success", 1}, {"data", {{"opponents", {{"4", kOpponent}}}, {"fights", fights}}}});
    // True makes the fetch quiet: the same reply that would open the fight_history page is just
    // stored. Opponents are keyed by their id as text, so number 4 is found under "4".
    user::getFightHistory(true);
    settle();
    EXPECT_TRUE(visits.empty());
    EXPECT_EQ(user::info["fight_history"]["fights"], fights);
    EXPECT_EQ(user::info["fight_history"]["opponents"]["4"], kOpponent);
}

}  // namespace

namespace {

TEST_F(TrinkleActions, SendThatCannotStartTakesTheIndicatorDown) {
    // With this plain http address the send itself raises, before there is a request that could be
    // answered.
    SERVER_URL = "http://api.drossmoor.test/";
    // The exception must reach the caller. No reply will come to take the indicator down, so the
    // failing send has to do that on its way out.
    EXPECT_ANY_THROW(user::swapStash());
    settle();
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
}

}  // namespace
