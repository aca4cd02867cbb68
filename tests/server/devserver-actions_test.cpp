// The development server's answers to the trinkle, travel and arena actions, one player's
// session in order: each step's refusal or the state it leaves.
#include "server/devserver.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "protocol/reply.hpp"
#include "protocol/request.hpp"
#include "tests/support/devserver_run.hpp"

namespace {

using nlohmann::json;

using Step = testsupport::SessionStep;
using testsupport::noCheck;

// One table of requests is played top to bottom against a single server, each row naming an
// action, its parameters, the expected refusal (empty for a step that should succeed) and a check
// on the answer's data. The rows share the server's world, so their order matters: the won fight
// allows one claim on trinkle 201, the purchase makes trinkle 5000 for the workbench to use up,
// and the combined set becomes 5001, which then goes into the trophy case. A second test sends
// requests from a foreign device and expects the same refusal for different actions.
const Step session[] = {
    {"api/get_buyables",
     {},
     "",
     [](const json& data) { EXPECT_EQ(data["buyables"][0]["id"], 30001); }},
    {"api/fight", {{"id", "1"}}, "You can't fight yourself", noCheck},
    {"api/fight",
     {{"id", "2"}},
     "",
     [](const json& data) {
         EXPECT_EQ(data["outcome"], "win");
         EXPECT_EQ(data["fight_history"]["winner_id"], 1);
         EXPECT_TRUE(data.contains("usertrinkles"));
         // The won fight ends in the attacker's one killing blow, which names both players.
         const json& rounds = data["fight_history"]["note"]["rounds"];
         // The size must be settled before rounds[0] is read, since indexing a const json array
         // past its end is undefined. The assertion leaves only this lambda; the loop that runs
         // the table has to stop the session itself.
         ASSERT_EQ(rounds.size(), 1u);
         EXPECT_EQ(rounds[0]["attacker"], 1);
         EXPECT_EQ(rounds[0]["kill"], 1);
         EXPECT_EQ(rounds[0]["note"], "mira strikes tomas");
     }},
    {"api/fight_resolve",
     {{"targettrinkles", "999"}},
     "That trinkle is not there to take",
     noCheck},
    {"api/fight_resolve",
     {{"targettrinkles", "201"}},
     "",
     [](const json& data) { EXPECT_EQ(data["user_items_equipped"]["201"]["ownerid"], 1); }},
    {"api/fight_resolve", {{"targettrinkles", "201"}}, "There is no fight to settle", noCheck},
    {"api/buy",
     {{"id", "30001"}},
     "",
     [](const json& data) {
         EXPECT_EQ(data["user_data"]["money_premium"], 10);
         // The new trinkle gets id 5000, which the workbench row below sends back; the stash is
         // keyed by the id as text.
         EXPECT_EQ(data["user_items_stashed"]["5000"]["trinkletypeid"], 30001);
     }},
    {"api/buy", {{"id", "77"}}, "That offer is gone", noCheck},
    {"api/workbench_invoke",
     {{"id", "5000"}},
     "",
     [](const json& data) {
         EXPECT_EQ(data["user_data"]["energy"], data["user_data"]["energy_max"]);
         // With energy at its maximum there is no next tick to wait for, so the key is absent
         // rather than zero.
         EXPECT_FALSE(data["user_data"].contains("energy_nexttick"));
         EXPECT_FALSE(data["user_items_stashed"].contains("5000"));
     }},
    {"api/workbench_invoke", {{"id", "103"}}, "That can't be used", noCheck},
    {"api/swap_stash",
     {{"stashtrinkles", "103"}},
     "",
     [](const json& data) {
         // The next row sends 103 back to the stash and names it twice in one list, so a repeated
         // id must neither be refused nor undo the move.
         EXPECT_EQ(data["user_items_equipped"]["103"]["location"], "equipped");
     }},
    {"api/swap_stash",
     {{"usertrinkles", "103,103"}},
     "",
     [](const json& data) { EXPECT_TRUE(data["user_items_stashed"].contains("103")); }},
    {"api/workbench_combine",
     {{"trinkleset", "1"}},
     "",
     [](const json& data) {
         EXPECT_EQ(data["user_items_equipped"].size(), 1u);
         // The id goes on from 5000 to 5001 although 5000 has been used up, so a spent id is not
         // handed out again.
         EXPECT_EQ(data["user_items_stashed"]["5001"]["name"], "Wanderer's Kit");
     }},
    {"api/workbench_combine",
     {{"trinkleset", "1"}},
     "You don't have every part of that set",
     noCheck},
    {"api/trophy_put",
     {{"usertrinkles", "103"}},
     "Item must be fully researched in order to add to your trophy case",
     noCheck},
    {"api/trophy_put",
     {{"usertrinkles", "5001"}},
     "",
     [](const json& data) {
         // The total is 1 because the refused attempt with 103 just before added nothing to the
         // case.
         EXPECT_EQ(data["summary"]["num_total"], 1);
         EXPECT_EQ(data["summary"]["num_sets"], 1) << "the assembled set is researched";
     }},
    {"api/featured_trophy_add",
     {{"usertrinkles", "5001"}},
     "",
     [](const json& data) { EXPECT_EQ(data["user_data"]["featured_trophy_ids"], json({"5001"})); }},
    {"api/featured_trophy_add",
     {{"usertrinkles", "103"}},
     "That trinkle is not in your trophy case",
     noCheck},
    {"api/featured_trophy_remove",
     {{"usertrinkles", "5001"}},
     "",
     [](const json& data) { EXPECT_TRUE(data["user_data"]["featured_trophy_ids"].empty()); }},
    {"api/drop", {{"usertrinkles", "999"}}, "You don't have that trinkle", noCheck},
    {"api/drop",
     {{"usertrinkles", "103"}},
     "",
     [](const json& data) { EXPECT_TRUE(data["user_items_stashed"].empty()); }},
    {"api/swap_rakkled", {{"rakkletrinkles", "5"}}, "That find is gone. Rakkle again", noCheck},
    {"api/rakkle_sites",
     {},
     "",
     [](const json& data) {
         EXPECT_EQ(data["sites"].size(), 3u);
         // The whole object is compared, so an unlocked third site would fail here too. The
         // parentheses keep the commas inside the braces from splitting the macro's arguments.
         EXPECT_EQ(data["unlocked"], (json{{"1", 1}, {"2", 1}}));
         EXPECT_EQ(data["trinkletypehash"]["1001"]["name"], "Rusty Compass");
     }},
    {"api/rakkle_fly", {{"siteid", "3"}}, "You need to be level 5 to travel there", noCheck},
    {"api/rakkle_fly",
     {{"siteid", "2"}},
     "",
     [](const json& data) {
         EXPECT_EQ(data["user_data"]["siteid"], 2);
         // Worked back, mira held 1250 before the fight: 1250 + 30 - 50 = 1230. The refused flight
         // to site 3 therefore cost her nothing.
         EXPECT_EQ(data["user_data"]["money"], 1230);  // 30 taken from tomas, 50 for the flight
     }},
    {"api/get_opponents",
     {},
     "",
     [](const json& data) {
         // An empty list would let the loop below pass without checking anything.
         ASSERT_EQ(data["opponents"].size(), 1u);
         for (const auto& opponent : data["opponents"]) {
             EXPECT_NE(opponent["user_data"]["id"], 1);
             EXPECT_FALSE(opponent.contains("auth"));
         }
     }},
    {"api/get_opponent",
     {{"opponentid", "2"}},
     "",
     [](const json& data) {
         EXPECT_EQ(data["user_data"]["user_name"], "tomas");
         EXPECT_EQ(data["guild_shortname"], "FOG");
         EXPECT_TRUE(data["summary"].contains("num_rarity")) << "the trophy case shows";
         for (const char* hidden : {"auth", "user_items_stashed", "user_trades"}) {
             EXPECT_FALSE(data.contains(hidden)) << hidden;
         }
     }},
    {"api/get_opponent", {{"opponentid", "99"}}, "No such player", noCheck},
    {"api/hostile_fight", {}, "There is nothing to fight here", noCheck},
};

class DevServerActions : public ::testing::Test {
  protected:
    // Signs each request as player 1 on her own device. A device_id already in the parameters has
    // to win over this one, which the foreign device test relies on.
    json payload(const std::string& action, protocol::Params params) {
        return run.payload(action, std::move(params), "1", "drossmoor-dev-device");
    }

    // The framework builds a new fixture for each test, so the session's changes do not reach the
    // other test.
    testsupport::DevServerRun run;
};

TEST_F(DevServerActions, SessionStepsRefuseOrLeaveTheirState) {
    for (const Step& step : session) {
        SCOPED_TRACE(step.action);
        json reply = payload(step.action, step.params);
        // Later rows build on earlier ones, so a fatal failure inside the helper or a row's check
        // ends the session here instead of causing a string of misleading failures.
        ASSERT_NO_FATAL_FAILURE(testsupport::expectOutcome(reply, step.refusal, step.check));
    }
}

TEST_F(DevServerActions, AnotherDevicesRequestIsRefused) {
    for (const char* action : {"api/drop", "api/rakkle", "api/fight", "api/get_opponents"}) {
        // The fight is sent without an opponent's id and still gets the device refusal, so the
        // device is checked before an action's own parameters.
        json reply = payload(action, {{"device_id", "someone-else"}, {"usertrinkles", "101"}});
        EXPECT_EQ(reply["success"], 0) << action;
        EXPECT_EQ(reply["error"], "This device is not signed in to that account") << action;
    }
}

}  // namespace
