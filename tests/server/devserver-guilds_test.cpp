// The development server's guild actions: tomas, master of the starting guild, and mira, in
// noCheck.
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

// Tomas's steps run in order on one server, covering the trinkle search, warehouse prices, the
// guild's description and its forum. Each change is followed by a look at its effect: slot 2 is
// priced at 75, found by the search, taken off sale and no longer found, and the thread created as
// number 3 then receives the reply. Refused values such as the price "12abc", which is not cut
// down to 12, come before the valid ones. The other test sends the same kinds of change as a
// player outside the guild.
const Step tomasSession[] = {
    {"api/find_for_sale", {{"trinklename", "  "}}, "Enter the name of a trinkle", noCheck},
    {"api/find_for_sale",
     {{"trinklename", "moth"}},
     "",
     [](const json& data) {
         // The search takes part of a name in any case: "moth" finds Moth Lantern here, and
         // "GLASS" works like "glass" further down.
         ASSERT_EQ(data["slots"].size(), 1u);
         EXPECT_EQ(data["slots"][0]["sale_price"], 300);
         EXPECT_EQ(data["slots"][0]["ownerid"], 1);
         // Names are not repeated in each slot; they stand beside the slots in tables keyed by the
         // id as text.
         EXPECT_EQ(data["trinklehash"]["701"]["name"], "Moth Lantern");
         EXPECT_EQ(data["guildhash"]["1"]["shortname"], "FOG");
     }},
    {"api/find_for_sale",
     {{"trinklename", "glass"}},  // in the warehouse, not on sale
     "",
     [](const json& data) { EXPECT_TRUE(data["slots"].empty()); }},
    {"api/warehouse_edit",
     {{"slotid", "2"}, {"for_sale", "1"}, {"sale_price", "12abc"}},
     "The price must be a whole number, 0 or more",
     noCheck},
    {"api/warehouse_edit",
     {{"slotid", "3"}, {"for_sale", "1"}, {"sale_price", "5"}},
     "There is no trinkle in that slot",
     noCheck},
    {"api/warehouse_edit",
     {{"slotid", "2"}, {"for_sale", "1"}, {"sale_price", "75"}},
     "",
     [](const json& data) { EXPECT_EQ(data["user_data"]["guildid"], 1); }},
    {"api/find_for_sale",
     {{"trinklename", "GLASS"}},
     "",
     [](const json& data) { EXPECT_EQ(data["slots"][0]["sale_price"], 75); }},
    {"api/warehouse_edit", {{"slotid", "2"}, {"for_sale", "0"}, {"sale_price", "0"}}, "", noCheck},
    {"api/find_for_sale",
     {{"trinklename", "glass"}},
     "",
     [](const json& data) { EXPECT_TRUE(data["slots"].empty()); }},
    {"api/guild_edit_info",
     {{"desc", std::string(501, 'x')}},
     "That description is too long",
     noCheck},
    {"api/guild_edit_info",
     {{"desc", "Bring a lamp"}},
     "",
     [](const json& data) { EXPECT_EQ(data["guild"]["description"], "Bring a lamp"); }},
    {"api/guild_forum_topic_new",
     {{"subject", ""}, {"body", "x"}},
     "Give the thread a subject",
     noCheck},
    {"api/guild_forum_topic_new",
     {{"subject", "Meet"}, {"body", " "}},
     "Write something to post",
     noCheck},
    {"api/guild_forum_topic_new",
     {{"subject", "Meet"}, {"body", "At the bog"}},
     "",
     [](const json& data) { EXPECT_EQ(data["thread"]["id"], 3); }},
    {"api/guild_forum_topic_post",
     {{"threadid", "9"}, {"body", "Hi"}},
     "There is no such thread in your guild",
     noCheck},
    {"api/guild_forum_topic_post",
     {{"threadid", "3"}, {"pagesize", "1"}, {"body", "Me too"}},
     "",
     [](const json& data) {
         EXPECT_EQ(data["thread"]["id"], 3);
         // Only replies are counted, so the opening post leaves this at 1.
         EXPECT_EQ(data["thread"]["num_replies"], 1);
         // Pages count from 0. With one post to a page, the opening post fills page 0 and the
         // reply page 1, and the answer opens on the page that holds the new post.
         EXPECT_EQ(data["page"], 1);
         ASSERT_EQ(data["posts"].size(), 1u);
         EXPECT_EQ(data["posts"][0]["body"], "Me too");
         EXPECT_EQ(data["userdatahash"]["2"]["user_name"], "tomas");
     }},
};

class GuildActions : public ::testing::Test {
  protected:
    // The device comes before the user here but after it in run.payload. Both are strings, so a
    // swapped call would still compile and only show up as a refused sign-in.
    json payload(const std::string& action, protocol::Params params, const std::string& device,
                 const std::string& userId) {
        return run.payload(action, std::move(params), userId, device);
    }

    testsupport::DevServerRun run;
};

TEST_F(GuildActions, TheMastersStepsRefuseOrLeaveTheirState) {
    for (const Step& step : tomasSession) {
        SCOPED_TRACE(step.action);
        json reply = payload(step.action, step.params, "drossmoor-dev-device-2", "2");
        // A fatal failure ends the session, since later rows rely on the price, description or
        // thread set by earlier ones.
        ASSERT_NO_FATAL_FAILURE(testsupport::expectOutcome(reply, step.refusal, step.check));
    }
}

TEST_F(GuildActions, APlayerOutsideTheGuildCanSearchButNotChangeIt) {
    const char* device = "drossmoor-dev-device";
    // Searching needs no guild, so this success shows that mira's sign-in works and that the
    // refusals below are about membership.
    EXPECT_EQ(payload("api/find_for_sale", {{"trinklename", "moth"}}, device, "1")["success"], 1);
    const std::pair<const char*, protocol::Params> changes[] = {
        {"api/guild_edit_info", {{"desc", "mine now"}}},
        {"api/warehouse_edit", {{"slotid", "1"}, {"for_sale", "0"}}},
        {"api/guild_forum_topic_new", {{"subject", "a"}, {"body", "b"}}},
        {"api/guild_forum_topic_post", {{"threadid", "1"}, {"body", "b"}}},
    };
    for (const auto& [action, params] : changes) {
        // The parameters are copied into the call, so the helper can move from its own copy while
        // the table stays intact.
        json reply = payload(action, params, device, "1");
        EXPECT_EQ(reply["error"], "You are not in a guild") << action;
    }
    // Tomas may edit this guild, so only the unknown device can be the reason for the refusal.
    json other = payload("api/guild_edit_info", {{"desc", "x"}}, "someone-else", "2");
    EXPECT_EQ(other["error"], "This device is not signed in to that account");
}

}  // namespace
