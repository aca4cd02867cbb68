// The development server's guild jobs: tomas, master of the starting guild, whose world job has
// run out and is no longer listed, starts the lantern job and completes it; what each step
// refuses on the way, a hand-in of nothing among them.
#include "server/devserver.hpp"

#include <gtest/gtest.h>

#include "tests/support/devserver_run.hpp"

namespace {

using nlohmann::json;

using Step = testsupport::SessionStep;
using testsupport::noCheck;

// Guild jobs are played through on a fresh server in each of two tests. The first runs this table
// as tomas, whose rows depend on one another: trinkle 202 starts job 2, trinkle 201 completes it,
// and the refusals in between must leave both trinkles with him. The second takes mira into the
// guild and then expects her attempt to start a job to be refused for her rank.
const Step tomasSession[] = {
    {"api/guild_monsters",
     {},
     "",
     [](const json& data) {
         EXPECT_EQ(data["monstertypeshash"]["1"]["summon"], (json{{"1001", 2}, {"peeps", 3}}));
         EXPECT_EQ(data["monstertypes"][1]["goal"], (json{{"1001", 1}}));
         // Comparing with an empty array also rejects null, so the list must be present even when
         // no job is running.
         EXPECT_EQ(data["active"], json::array()) << "the world's job is past its deadline";
     }},
    {"api/guild_monster",
     {{"monsterid", "1"}},
     "",
     [](const json& data) {
         // A job past its deadline drops out of the active list but can still be opened by its id.
         EXPECT_EQ(data["status"], "fail") << "its deadline has passed";
         EXPECT_EQ(data["eligible"], json::array()) << "tomas holds nothing of its goal";
     }},
    {"api/guild_monster_attack",
     {{"monsterid", "1"}, {"trinkleids", "201"}},
     "Job not active.",
     noCheck},
    {"api/guild_monster_summon",
     {{"monstertypeid", "2"}, {"trinkleids", "201"}},
     "That trinkle does not help this job",
     noCheck},
    {"api/guild_monster_summon",
     {{"monstertypeid", "1"}, {"trinkleids", ""}},
     "You need more of the required trinkles",
     noCheck},
    {"api/guild_monster_summon",
     {{"monstertypeid", "2"}, {"trinkleids", "202"}},
     "",
     [](const json& data) { EXPECT_FALSE(data["user_items_stashed"].contains("202")); }},
    {"api/guild_monsters",
     {},
     "",
     [](const json& data) {
         ASSERT_EQ(data["active"].size(), 1u);
         // The new job takes the id after the world's job 1, and the rows below address it by that
         // number.
         EXPECT_EQ(data["active"][0]["id"], 2);
     }},
    {"api/guild_monster_attack",
     {{"monsterid", "2"}},
     "Pick the trinkles to use on the job",
     noCheck},
    {"api/guild_monster",
     {{"monsterid", "2"}},
     "",
     [](const json& data) {
         EXPECT_EQ(data["status"], "active");
         ASSERT_EQ(data["eligible"].size(), 1u);
         // Trinkle 201 is still his although two refused steps above offered it, so a refusal does
         // not use up what was handed in.
         EXPECT_EQ(data["eligible"][0]["id"], 201);
     }},
    {"api/guild_monster_attack",
     {{"monsterid", "2"}, {"trinkleids", "201"}},
     "",
     [](const json& data) {
         // The goal asks for one trinkle of type 1001, so a single hand-in finishes the job. The
         // next row repeats the earlier request without trinkles and now gets "Job not active.",
         // which shows that the job's state is checked before the trinkles.
         EXPECT_EQ(data["status"], "victory");
         EXPECT_EQ(data["monster"]["goal"], (json{{"1001", 1}}));
         EXPECT_EQ(data["user_data"]["user_name"], "tomas") << "the whole player comes along";
     }},
    {"api/guild_monster_attack", {{"monsterid", "2"}}, "Job not active.", noCheck},
};

TEST(GuildJobActions, TheMasterStartsAJobAndCompletesItWithTheGoalsTrinkle) {
    testsupport::DevServerRun run;
    for (const Step& step : tomasSession) {
        SCOPED_TRACE(step.action);
        json reply = run.payload(step.action, step.params, "2", "drossmoor-dev-device-2");
        // Stops at the first fatal failure, because the remaining rows need the job this one may
        // have failed to start or finish.
        ASSERT_NO_FATAL_FAILURE(testsupport::expectOutcome(reply, step.refusal, step.check));
    }
}

TEST(GuildJobActions, OnlyTheMasterStartsAJob) {
    testsupport::DevServerRun run;
    // Mira has to be a member first, or the refusal at the end could come from her being outside
    // the guild rather than from her rank.
    ASSERT_EQ(run.payload("api/guild_apply", {{"guildid", "1"}})["success"], 1);
    json lists =
        run.payload("api/guild_solicitations", {{"guildid", "1"}}, "2", "drossmoor-dev-device-2");
    // The application's id is a number in the answer, and dump() turns it into the text that a
    // request parameter needs.
    ASSERT_EQ(run.payload("api/guild_apply_accept",
                          {{"applyid", lists["data"]["applys"][0]["id"].dump()}}, "2",
                          "drossmoor-dev-device-2")["success"],
              1);
    json reply =
        run.payload("api/guild_monster_summon", {{"monstertypeid", "2"}, {"trinkleids", "102"}});
    EXPECT_EQ(reply["error"], "Only the Guild Master may start jobs");
}

}  // namespace
