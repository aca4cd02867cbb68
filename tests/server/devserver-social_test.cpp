// The development server's answers to the trades, messages, blocks and favourites between mira
// (1) and tomas (2), in order: each step's refusal or the state it leaves.
#include "server/devserver.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "protocol/reply.hpp"
#include "protocol/request.hpp"
#include "tests/support/devserver_run.hpp"

namespace {

using nlohmann::json;

// One request and its expected outcome. The player number picks both the user id and the device,
// and check is given the reply's data so that a step can look at the state it left.
struct Step {
    int player;  // 1 mira, 2 tomas
    const char* action;
    protocol::Params params;
    const char* refusal;  // "" when the step succeeds
    std::function<void(const json& data)> check;
};

// For steps with no state worth checking, so that check can be called without testing for an empty
// function.
const auto none = [](const json&) {};

// The steps share one server and build on each other, so one that is moved or inserted can change
// the ids and counts after it. The eight refused proposals use up no trade id: the first one that
// succeeds is trade 1, which the accept, cancel and reject steps name.
const Step session[] = {
    {1,
     "api/trade_propose",
     {{"target_id", "1"}, {"user_money", "5"}},
     "You can't trade with yourself",
     none},
    {1, "api/trade_propose", {{"target_id", "9"}, {"user_money", "5"}}, "No such player", none},
    {1, "api/trade_propose", {{"target_id", "0x2"}, {"user_money", "5"}}, "No such player", none},
    {1, "api/trade_propose", {{"target_id", "2"}}, "No trinkle or gold selected", none},
    {1,
     "api/trade_propose",
     {{"target_id", "2"}, {"user_money", "-5"}},
     "That is no amount of gold",
     none},
    {1,
     "api/trade_propose",
     {{"target_id", "2"}, {"usertrinkle_ids", "201"}},
     "You don't have that trinkle",
     none},
    {1,
     "api/trade_propose",
     {{"target_id", "2"}, {"targettrinkle_ids", "101"}},
     "They don't have that trinkle",
     none},
    {1,
     "api/trade_propose",
     {{"target_id", "2"}, {"user_money", "5000"}},
     "You don't have that much gold",
     none},
    {1,
     "api/trade_propose",
     {{"target_id", "2.0"}, {"usertrinkle_ids", "101"}, {"target_money", "10"}},
     "",
     [](const json& data) {
         // The target was given as "2.0" and is stored as the number 2, whereas "0x2" was refused
         // above: a whole number with a decimal point is taken, hexadecimal is not. The hash must
         // hold the offered trinkle under its id.
         ASSERT_EQ(data["user_trades"]["outbox"].size(), 1u);
         EXPECT_EQ(data["user_trades"]["outbox"][0]["targetid"], 2);
         EXPECT_TRUE(data["user_trades"]["trinklehash"].contains("101"));
     }},
    {1, "api/trade_accept", {{"id", "1"}}, "Trade not found", none},  // only tomas may accept
    {2, "api/trade_cancel", {{"id", "1"}}, "Trade not found", none},  // only mira may cancel
    {1, "api/drop", {{"usertrinkles", "101"}}, "", none},
    // Mira no longer has what she offered: nothing moves, the trade stays.
    {2, "api/trade_accept", {{"id", "1"}}, "That trade can no longer be made", none},
    {2,
     "api/trade_reject",
     {{"id", "1.0"}},
     "",
     [](const json& data) {
         // The trade was still in the inbox after the failed accept, and the reject clears it.
         // Tomas has his 300 gold, so the 10 asked of him was not taken by either step.
         EXPECT_TRUE(data["user_trades"]["inbox"].empty());
         EXPECT_EQ(data["user_data"]["money"], 300);
     }},
    {2,
     "api/send_message",
     {{"target_id", "2"}, {"msg", "hi"}},
     "You can't message yourself",
     none},
    {2, "api/send_message", {{"target_id", "1"}, {"msg", "  "}}, "Type a message first", none},
    {2,
     "api/send_message",
     {{"target_id", "1"}, {"msg", std::string(1001, 'a')}},
     "That message is too long",
     none},
    {1,
     "api/get_messages",
     {{"types", "tradereject,direct"}, {"unread_only", "1"}},
     "",
     [](const json& data) {
         // One message comes from the reject just above. The direct one was in mira's box from the
         // start, since both of tomas's attempts to write to her were refused.
         ASSERT_EQ(data["messages"].size(), 2u);
         EXPECT_EQ(data["messages"][0]["type"], "tradereject");  // newest first
         EXPECT_FALSE(data["messages"][0].contains("to"));
     }},
    {1, "api/mark_as_read", {}, "No message given", none},
    {1,
     "api/mark_type_as_read",
     {{"type", "tradereject"}},
     "",
     [](const json& data) {
         // Marking one type leaves the others unread, here the single direct message. The next
         // step reads that one as "1,99", where the unknown 99 is passed over without a refusal.
         // The extra parentheses keep the macro from splitting the list at its commas.
         EXPECT_EQ(data["unread_messages"], (json::array({{{"type", "direct"}, {"num", 1}}})));
     }},
    {1,
     "api/mark_as_read",
     {{"msg_id", "1,99"}},
     "",
     [](const json& data) { EXPECT_TRUE(data["unread_messages"].empty()); }},
    {1, "api/block", {{"block_id", "1"}}, "You can't block yourself", none},
    {2, "api/block", {{"block_id", "1"}}, "", none},
    {2,
     "api/get_blocks",
     {},
     "",
     [](const json& data) {
         // The id was sent as text and comes back as a number, in a list holding one object. While
         // this block stands mira's proposal is refused, so the unblock has to come after that
         // step.
         EXPECT_EQ(data["blocks"], (json::array({{{"blockid", 1}}})));
     }},
    {1,
     "api/trade_propose",
     {{"target_id", "2"}, {"user_money", "5"}},
     "That player is not taking trades from you",
     none},
    {2, "api/unblock", {{"block_id", "1"}}, "", none},
    {2, "api/get_blocks", {}, "", [](const json& data) { EXPECT_TRUE(data["blocks"].empty()); }},
    {1, "api/favorites_add", {{"add_id", "1"}}, "You can't favorite yourself", none},
    {1,
     "api/favorites_add",
     {{"add_id", "2"}},
     "",
     [](const json& data) {
         // A favourite comes back as an object with the player's user_data inside, not as a bare
         // id.
         ASSERT_EQ(data["favorites"].size(), 1u);
         EXPECT_EQ(data["favorites"][0]["user_data"]["id"], 2);
     }},
    {1,
     "api/favorites_get",
     {},
     "",
     [](const json& data) { EXPECT_EQ(data["favorites"].size(), 1u); }},
    {1,
     "api/favorites_remove",
     {{"remove_id", "2"}},
     "",
     [](const json& data) { EXPECT_TRUE(data["favorites"].empty()); }},
};

class DevServerSocial : public ::testing::Test {
  protected:
    // The device has to belong to the player, or the request is refused before the action looks at
    // its own parameters. Player 1 uses the device name without a suffix and player 2 the one
    // ending in -2.
    json payload(int player, const std::string& action, protocol::Params params) {
        return run.payload(action, std::move(params), std::to_string(player),
                           player == 1 ? "drossmoor-dev-device" : "drossmoor-dev-device-2");
    }

    testsupport::DevServerRun run;
};

TEST_F(DevServerSocial, SessionStepsRefuseOrLeaveTheirState) {
    for (const Step& step : session) {
        SCOPED_TRACE(std::string(step.action) + " by " + std::to_string(step.player));
        json reply = payload(step.player, step.action, step.params);
        // A fatal failure ends the session here, since the later steps rely on the state this one
        // should have left.
        ASSERT_NO_FATAL_FAILURE(testsupport::expectOutcome(reply, step.refusal, step.check));
    }
}

// Mira's user id is sent with tomas's device. The other parameters are left out on purpose: the
// expected text shows that the device is checked first, as a proposal without a target would
// otherwise be refused for its missing player.
TEST_F(DevServerSocial, AnotherDevicesRequestIsRefused) {
    for (const char* action : {"api/trade_propose", "api/send_message", "api/get_messages",
                               "api/block", "api/favorites_get"}) {
        json reply = payload(1, action, {{"device_id", "drossmoor-dev-device-2"}});
        EXPECT_EQ(reply["success"], 0) << action;
        EXPECT_EQ(reply["error"], "This device is not signed in to that account") << action;
    }
}

}  // namespace
