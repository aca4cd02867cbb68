// The match game's play against a scripted server: matches, turns, categories, leaders,
// contacts and the one-second tick.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "carried/hooks.hpp"
#include "carried/lib/debug-utils.hpp"
#include "carried/match/lib/user.hpp"
#include "engine/guard.hpp"
#include "engine/secure.hpp"
#include "engine/text_input.hpp"
#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/appstate.hpp"
#include "runtime/registry.hpp"
#include "tests/carried/match-dialog.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace match = carried::match::user;
using matchtest::dialog;

// Fixture for the match play tests: the constructor puts the match module, the token and the pages
// into a known state, and a test then scripts replies with answer(), calls the module and lets
// settle() carry the exchange through before it looks at sent(), opened() or showing(). The module
// state, the hooks, the debug settings and the protected storage outlive a test, so what one test
// leaves there would reach the next.
class MatchPlay : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    MatchPlay() {
        match::reset();
        // A token left in protected storage by another test would otherwise go into this test's
        // requests.
        engine::secure::current().remove("api_token");
        stubPages({"setcategory", "newgame", "play", "matchsummary", "interstitial", "categories",
                   "leaders", "leadertypes", "userlist", "mainpage", "splash", "home"});
        // Player 7 is signed in after the pages are stubbed, and the seat and winnings tests below
        // count on that id.
        match::overwriteUser(player());
    }
    // Hooks are cleared because several of them capture locals of their test by reference and
    // would dangle once it returns.
    ~MatchPlay() override {
        carried::hooks().clear();
        carried::framework::debug::reset();
        match::reset();
    }

    // The merge is shallow: a key in extra replaces the whole value, so passing "user" drops the
    // id 7 unless it is given again.
    static json player(json extra = json::object()) {
        json result = {{"user", {{"id", 7}}}, {"matches", json::object()}};
        result.update(extra);
        return result;
    }
    // Builds an accepted reply that also carries the player record. The record is merged last, so
    // a "user" or "matches" key in data is overwritten by player 7's.
    static json success(json data = json::object()) {
        data.update(player());
        return {{"success", 1}, {"data", data}};
    }
};

// Runs the four combinations through one scripted reply. A null in a case means the parameter has
// to be absent, which is checked apart from its value.
TEST_F(MatchPlay, ANewMatchTakesItsModeFromTheTarget) {
    struct Case {
        json target;
        bool byFacebookId;
        const char* targetSent;  // null: none
        const char* mode;        // null: none
    };
    // The number 0 means no target, yet the text "0" is sent as one and then without a mode. The
    // Facebook flag sets the mode even when there is no target.
    const Case cases[] = {
        {0, false, nullptr, "computer"},
        {0, true, nullptr, "facebook_id"},
        {"0", false, "0", nullptr},
        {12, true, "12", "facebook_id"},
    };
    answer("api/create_match", success({{"cur_match_id", 31}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.dump() + (c.byFacebookId ? " by facebook" : ""));
        match::createMatch(c.target, c.byFacebookId);
        settle();
        // Requests pile up over the loop, so back() picks the one this case has just sent.
        auto params = sent("api/create_match").back();
        EXPECT_EQ(params.contains("target_user_id"), c.targetSent != nullptr);
        if (c.targetSent) {
            EXPECT_EQ(params["target_user_id"], c.targetSent);
        }
        EXPECT_EQ(params.contains("mode"), c.mode != nullptr);
        if (c.mode) {
            EXPECT_EQ(params["mode"], c.mode);
        }
        EXPECT_EQ(opened().back().name, "setcategory");
        EXPECT_EQ(opened().back().params["match_id"], 31);
    }

    // A refusal leads back to the new game page with the server's text on show, not on to the
    // category page.
    answer("api/create_match", {{"success", 0}, {"error", "No such player"}});
    match::createMatch(5);
    settle();
    EXPECT_EQ(opened().back().name, "newgame");
    EXPECT_TRUE(showing("No such player"));
}

// Checks how a turn's parameters are derived from the game. The cached winnings and the current
// game are set once before the loop, so the replies to earlier cases must leave them alone for the
// later sums to hold.
TEST_F(MatchPlay, ATurnSendsDistinctLettersAndOnlyTheWinningsItHas) {
    appstate["game_state"] = {{"90", {{"cached_winnings", 10}}}};
    match::state().current_game = {{"id", 90}, {"user_id1", 7}, {"user1_winnings", 5}};
    struct Case {
        const char* name;
        json game;
        const char* letters;   // null: none sent
        const char* winnings;  // null: none sent
        const char* coins;
    };
    // A cash total is sent as the gain over what the player already had: 50 less the 10 cached and
    // the 5 of seat one gives "35". Tokens go out as they are, 7 as "7". With neither there is no
    // winnings parameter, while missing coins_spent is still sent as "0".
    const Case cases[] = {
        {"repeated letters",
         {{"id", 90}, {"letters_revealed", {"A", "B", "A"}}, {"coins_spent", 4}},
         "A,B",
         nullptr,
         "4"},
        {"no letters, cash total",
         {{"id", 90}, {"letters_revealed", json::array()}, {"current_cash_quant", 50}},
         nullptr,
         "35",
         "0"},
        {"tokens", {{"id", 90}, {"tokens", 7}}, nullptr, "7", "0"},
    };
    answer("api/game_turn_result", success());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        match::gameTurnResult(c.game, 1);
        settle();
        auto params = sent("api/game_turn_result").back();
        EXPECT_EQ(params.contains("letters_revealed"), c.letters != nullptr);
        if (c.letters) {
            EXPECT_EQ(params["letters_revealed"], c.letters);
        }
        EXPECT_EQ(params.contains("winnings"), c.winnings != nullptr);
        if (c.winnings) {
            EXPECT_EQ(params["winnings"], c.winnings);
        }
        EXPECT_EQ(params["coins_spent"], c.coins);
        // None of the cases has any serialized data, and the parameter is still sent, as an empty
        // list.
        EXPECT_EQ(params["serialized"], "[]");
        EXPECT_EQ(params["outcome"], "1");
    }
}

// A game without an id, with id -1 or that is null is turned down before any request, and the
// caller learns it from the false result. The reply is scripted all the same, so a request sent by
// mistake would show up in sent() after settle().
TEST_F(MatchPlay, ATurnOfNoGameIsNotSent) {
    answer("api/game_turn_result", success());
    for (const json& game : {json{{"match_id", 3}}, json{{"id", -1}}, json(nullptr)}) {
        EXPECT_FALSE(match::gameTurnResult(game, 1)) << game;
    }
    settle();
    EXPECT_TRUE(sent("api/game_turn_result").empty());
}

// The sum is the game's cached winnings plus those of the player's own seat. Player 7 holds seat
// one and gets 10 + 5 = 15, while player 8 falls to seat two and gets 10 + 8 = 18.
TEST_F(MatchPlay, WinningsSoFarFollowThePlayersSeat) {
    appstate["game_state"] = {{"90", {{"cached_winnings", 10}}}};
    struct Case {
        json playerId;
        json game;
        double winnings;
    };
    // The id may be text or a number, as "7" matches 7. Without user_id1 the 5 of seat one is not
    // credited, which leaves the cached 10. Game 91 has no cached entry and no winnings, so it
    // yields 0 and not an error.
    const Case cases[] = {
        {"7", {{"id", 90}, {"user_id1", 7}, {"user1_winnings", 5}, {"user2_winnings", 8}}, 15},
        {8, {{"id", 90}, {"user_id1", 7}, {"user1_winnings", 5}, {"user2_winnings", 8}}, 18},
        {7, {{"id", 90}, {"user1_winnings", 5}}, 10},
        {7, {{"id", 91}, {"user_id2", 7}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game.dump());
        match::state().info["id"] = c.playerId;
        match::state().current_game = c.game;
        EXPECT_EQ(match::getCurrentWinnings(), c.winnings);
    }
}

TEST_F(MatchPlay, ATurnsReplyLeadsToTheSummaryOrTheInterstitial) {
    json award;
    // Notes the page that is current at the moment of the call, so the comparison below also
    // proves that the summary is open before the award is shown over it.
    carried::hooks()["ShowCoinAwardModal"] = [&](const json& args) {
        award = args;
        award["page"] = globalRegistry.current_page_name;
        return json();
    };
    const json game = {{"id", 90}, {"match_id", 3}};
    // The number 0 counts as an ended match here: this reply leads to the summary and the award.
    // It takes the boolean false, as in the next reply, to go on to the interstitial.
    answer("api/game_turn_result", success({{"match_ended", 0},
                                            {"coin_threshold_1", 10},
                                            {"coin_threshold_2", 20},
                                            {"coin_threshold_3", 30},
                                            {"bonus_coins", 5}}));
    match::gameTurnResult(game, 1);
    settle();
    EXPECT_EQ(opened().back().name, "matchsummary");
    // The three separate thresholds of the reply reach the hook as one list, in order.
    EXPECT_EQ(award, json({{"match_id", 3},
                           {"coin_thresholds", {10, 20, 30}},
                           {"bonus_coins", 5},
                           {"page", "matchsummary"}}));

    answer("api/game_turn_result", success({{"match_ended", false}}));
    match::gameTurnResult(game, 0);
    settle();
    EXPECT_EQ(opened().back().name, "interstitial");
    EXPECT_EQ(opened().back().params["match_id"], 3);

    // The same unfinished match goes to the summary in premium mode, skipping the interstitial.
    // The flag stays set for the rest of this test.
    match::state().premium_mode = true;
    match::gameTurnResult(game, 0);
    settle();
    EXPECT_EQ(opened().back().name, "matchsummary");

    // The summary opens before the error, which stays on show.
    answer("api/game_turn_result", {{"success", 0}, {"error", "Game over already"}});
    match::gameTurnResult(game, 0);
    settle();
    EXPECT_EQ(opened().back().name, "matchsummary");
    EXPECT_TRUE(showing("Game over already"));
    // Takes the error off the screen, so that the next step starts without a dialog.
    GameUtils::KillModal();

    // A refusal without a text has nothing to show and opens no page. The visits are counted
    // because the summary is already the last page, and its name would not reveal a second
    // opening.
    const auto visitsBefore = visits.size();
    answer("api/game_turn_result", {{"success", 0}});
    match::gameTurnResult(game, 0);
    settle();
    EXPECT_EQ(visits.size(), visitsBefore);
}

// No ShowCoinAwardModal hook is registered here, so the award call fails. The failure goes to the
// error report, and the player still reaches the summary.
TEST_F(MatchPlay, AnEndedMatchWithoutTheCoinAwardStillOpensTheSummary) {
    answer("api/game_turn_result", success({{"match_ended", 1}}));
    match::gameTurnResult({{"id", 90}, {"match_id", 3}}, 1);
    settle();
    EXPECT_EQ(opened().back().name, "matchsummary");
    ASSERT_FALSE(sent("api/report_error").empty());
    EXPECT_NE(sent("api/report_error").back()["error"].find("not available: ShowCoinAwardModal"),
              std::string::npos);
}

// When the reply to a new game is lost, the player lands on the match's summary and one report
// goes out. The report names the page as matchsummary, so its text is put together after that page
// has opened.
TEST_F(MatchPlay, AGameWithoutReplyOpensTheSummaryAndReportsWithoutTheToken) {
    engine::secure::current().set("api_token", "tok-secret");
    answerNothing("api/create_game");
    match::createGame(3, 4);
    settle();
    EXPECT_EQ(opened().back().name, "matchsummary");
    EXPECT_EQ(opened().back().params["match_id"], 3);
    auto reports = sent("api/report_error");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0]["error"].find("..Create Game..  page - matchsummary"), std::string::npos);
    // The token is looked for in all fields of the report and not just in the error text, since a
    // request address or a parameter copied into another field would give it away too.
    for (const auto& [key, value] : reports[0]) {
        EXPECT_EQ(value.find("tok-secret"), std::string::npos) << key;
    }

    // With a reply, both ids passed to the play page come from cur_match_id and cur_game_id.
    answer("api/create_game", success({{"cur_match_id", 3}, {"cur_game_id", 60}}));
    match::createGame(3, 4);
    settle();
    EXPECT_EQ(opened().back().name, "play");
    EXPECT_EQ(opened().back().params, json({{"match_id", 3}, {"game_id", 60}}));
}

// A list call takes its filter from what is remembered: type and range from appstate, the offset
// from the open page's parameters. The numbers go out as text, while the page gets its offset back
// as a number, next to the result.
TEST_F(MatchPlay, ListsReopenWithTheirResultInTheCurrentParams) {
    open("home", {{"offset", 20}});
    appstate["last_leader_type"] = "weekly";
    appstate["last_leader_range"] = 7;
    answer("api/leaders", success({{"leaders", {1, 2}}}));
    match::getLeaders();
    settle();
    auto params = sent("api/leaders").back();
    EXPECT_EQ(params["type"], "weekly");
    EXPECT_EQ(params["dayrange"], "7");
    EXPECT_EQ(params["offset"], "20");
    EXPECT_EQ(opened().back().name, "leaders");
    EXPECT_EQ(opened().back().params["offset"], 20);
    EXPECT_EQ(opened().back().params["api_call"], true);
    EXPECT_EQ(opened().back().params["result"]["leaders"], json({1, 2}));

    // This reply has neither a user nor matches. Treating it as a player record would wipe the
    // signed-in player, which the id check below rules out.
    answer("api/categories", {{"success", 1}, {"data", {{"list", {"animals"}}}}});
    match::getCategories();
    settle();
    EXPECT_EQ(opened().back().name, "categories");
    EXPECT_EQ(opened().back().params["result"], json({{"list", {"animals"}}}));
    EXPECT_EQ(match::state().info["id"], 7) << "the categories' reply rebuilds nothing";

    // A lost reply does not reopen the list; it sends the player through the splash page.
    answerNothing("api/categories");
    match::getCategories();
    settle();
    EXPECT_EQ(opened().back().name, "splash");
    EXPECT_EQ(opened().back().params["status"], "Jumping");
}

// After an unlock, the open page's bounce_to_match decides what follows. With match 3 waiting, the
// category just unlocked, 9, goes straight into a create_game request for it, and that reply opens
// the play page.
TEST_F(MatchPlay, UnlockingForAWaitingMatchStartsItsGameAtOnce) {
    answer("api/unlock_category", success());
    answer("api/create_game", success({{"cur_match_id", 3}, {"cur_game_id", 61}}));
    open("setcategory", {{"bounce_to_match", 3}});
    match::unlockCategory(9);
    settle();
    ASSERT_EQ(sent("api/create_game").size(), 1u);
    EXPECT_EQ(sent("api/create_game")[0]["match_id"], "3");
    EXPECT_EQ(sent("api/create_game")[0]["category_id"], "9");
    EXPECT_EQ(opened().back().name, "play");

    // The home page carries no bounce_to_match, so the count of create_game requests stays at one
    // and the categories are shown instead.
    open("home");
    match::unlockCategory(9);
    settle();
    EXPECT_EQ(sent("api/create_game").size(), 1u);
    EXPECT_EQ(opened().back().name, "categories");
    EXPECT_EQ(opened().back().params["api_call"], true);
}

// Ids compare by value whichever side is text: the stored "12" matches 12, and the stored 3
// matches "3". A later record without blocks ends the blocking, as the old list is not carried
// over.
TEST_F(MatchPlay, BlocksMatchIdsAsNumbers) {
    match::overwriteUser(player({{"blocks", {{{"blockid", "12"}}, {{"blockid", 3}}}}}));
    EXPECT_TRUE(match::isBlocking(12));
    EXPECT_TRUE(match::isBlocking("3"));
    EXPECT_FALSE(match::isBlocking(4));
    match::overwriteUser(player());
    EXPECT_FALSE(match::isBlocking(12));
}

// Both pages reopen after the reply, but the favorites replace "users" only where that list is the
// user list itself. On home the original entry, id 1, has to survive.
TEST_F(MatchPlay, ANewFavouriteIsListedOnlyOnTheUserList) {
    answer("api/favorite", success({{"favorites", {{{"id", 5}}}}}));
    for (const char* page : {"userlist", "home"}) {
        SCOPED_TRACE(page);
        open(page, {{"users", {{{"id", 1}}}}});
        match::addFavorite(5);
        settle();
        EXPECT_EQ(opened().back().name, page);
        const json expected =
            std::string(page) == "userlist" ? json({{{"id", 5}}}) : json({{{"id", 1}}});
        EXPECT_EQ(opened().back().params["users"], expected);
        EXPECT_TRUE(showing("Favorite added"));
        // The notice is closed before the next page, or the second pass could find the first one's
        // text.
        GameUtils::KillModal();
    }

    // A refusal closes the dialog all the same.
    answer("api/unfavorite", {{"success", 0}, {"error", "Not a favorite"}});
    // A dialog without inputs or texts has no place for the error, so the refusal must appear on
    // its own after this dialog is gone.
    dialog({}, {});
    match::addFavorite(5, true);
    settle();
    EXPECT_TRUE(showing("Not a favorite"));
    EXPECT_FALSE(showing("Dialog"));
}

// The search runs twice in the same dialog. A refusal writes into its "response" text, keeps it
// open and does not call back; a find closes it and hands over search_user.
TEST_F(MatchPlay, ASearchRefusalStaysInItsDialog) {
    answer("api/find_user_by_username", {{"success", 0}, {"error", "Nobody by that name"}});
    dialog({{"search_friends", "zed"}}, {"response"});
    // The input is hidden first, so finding it visible afterwards proves that the refusal brought
    // it back for another try.
    GameUtils::FormInput("search_friends")->setVisible(false);
    json found;
    match::findUserByUsername("zed", [&](const json& player) { found = player; });
    settle();
    EXPECT_EQ(formText("response"), "Nobody by that name");
    EXPECT_TRUE(GameUtils::FormInput("search_friends")->isVisible());
    EXPECT_TRUE(globalRegistry.modal_mode);
    EXPECT_TRUE(found.is_null());

    answer("api/find_user_by_email", {{"success", 1}, {"data", {{"search_user", {{"id", 44}}}}}});
    match::findUserByEmail("zed@moor", [&](const json& player) { found = player; });
    settle();
    EXPECT_EQ(sent("api/find_user_by_email").back()["email"], "zed@moor");
    EXPECT_EQ(found, json({{"id", 44}}));
    EXPECT_FALSE(globalRegistry.modal_mode);
}

// The message is read from the dialog's input and the avatar from the form's values. A refusal
// keeps the dialog, so the second send below can use the same text; a lost reply closes it and
// starts over at the splash page.
TEST_F(MatchPlay, AMessageRefusalGoesIntoTheDialogAndALostOneResets) {
    answer("api/match_send_message", {{"success", 0}, {"error", "Too long"}});
    dialog({{"message_content", "hello"}}, {"error"});
    globalRegistry.form->values["avatar"] = "owl";
    match::sendMessage(3);
    settle();
    auto params = sent("api/match_send_message").back();
    EXPECT_EQ(params["message"], "hello");
    EXPECT_EQ(params["avatar"], "owl");
    EXPECT_EQ(formText("error"), "Too long");
    EXPECT_TRUE(globalRegistry.modal_mode);

    answerNothing("api/match_send_message");
    match::sendMessage(3);
    settle();
    EXPECT_EQ(opened().back().name, "splash");
    EXPECT_FALSE(showing("Dialog"));
}

// The kill and suspend flags are requests that wait for the next tick. While the spinner turns
// they stay pending, and once it stops one tick carries both out and clears them.
TEST_F(MatchPlay, TheTickWaitsForTheSpinnerAndCarriesEachRequestOutOnce) {
    int suspended = 0;
    // Calls back into the module as the game's own hook would, which is how the visit to the main
    // page comes about.
    carried::hooks()["SuspendGame"] = [&](const json&) {
        ++suspended;
        match::gameSuspended();
        return json();
    };
    // Supplies the game whose turn is sent when the kill request is carried out.
    carried::hooks()["game"] = [](const json&) { return json{{"id", 90}, {"match_id", 3}}; };
    answer("api/game_turn_result", success());
    match::State& game = match::state();
    game.killGame = game.suspendGame = game.spinning = true;
    match::updateTimers();
    settle();
    EXPECT_TRUE(sent("api/game_turn_result").empty());
    EXPECT_EQ(suspended, 0);

    game.spinning = false;
    // Ticking twice before settle() shows that the flags drop within the first tick and do not
    // wait for the server's reply.
    match::updateTimers();
    match::updateTimers();
    settle();
    ASSERT_EQ(sent("api/game_turn_result").size(), 1u);
    EXPECT_EQ(sent("api/game_turn_result")[0]["outcome"], "1");
    EXPECT_EQ(suspended, 1);
    EXPECT_FALSE(game.killGame || game.suspendGame);
    // The turn's reply can open a page as well, so visits to the main page are counted instead of
    // looking at the last page.
    EXPECT_EQ(visitsOf("mainpage").size(), 1u);

    // Without the hook the suspend request throws, which guarded() turns into false. The flag is
    // down even so, which means that it has to be cleared before the hook is called.
    carried::hooks().clear();
    game.suspendGame = true;
    EXPECT_FALSE(engine::guarded([] { match::updateTimers(); }));
    EXPECT_FALSE(game.suspendGame) << "a failed request is not tried again every second";
}

// With debug_spins on, a tick on the play page plays a whole drag on the wheel: began, moved and
// ended. A wheel marked active is left alone, so the count stays at three.
TEST_F(MatchPlay, TheDebugSpinDragsAnIdleSpinnerOnThePlayPage) {
    carried::framework::debug::load({{"debug_spins", true}});
    open("play");
    auto group = engine::display::newGroup(nullptr);
    auto shell = engine::display::newGroup(group.get());
    auto wheel = engine::display::newRect(shell.get(), 0, 0, 40, 40);
    // The spin reaches the wheel through these two named references, from the group to its shell
    // and from there to the wheel, so both have to be set.
    group->setRef("wheel_shell", shell);
    shell->setRef("wheel", wheel);
    std::vector<engine::display::Phase> phases;
    wheel->addEventListener("touch", [&](const engine::display::TouchEvent& event) {
        phases.push_back(event.phase);
        return true;
    });
    match::state().wheel_group = group;
    match::updateTimers();
    using engine::display::Phase;
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::Began, Phase::Moved, Phase::Ended}));

    wheel->data()["active"] = true;
    match::updateTimers();
    EXPECT_EQ(phases.size(), 3u);
    // The touch listener writes into the local list of phases, so the group is taken down before
    // that list goes out of scope.
    group->removeSelf();
}

}  // namespace
