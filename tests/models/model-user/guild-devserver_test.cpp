// The development server's guild, leaderboard, trophy-list, search and tutorial answers, as one
// session of mira (no guild) and tomas (master of Fogwardens) in order; then a few of the
// player model's actions over real HTTP against it.
#include "server/devserver.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/text_input.hpp"
#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "protocol/reply.hpp"
#include "protocol/request.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "runtime/server/lib-servercommunication.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"
#include "tests/support/devserver_run.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

// Player ids on the development server. They go out as the sender of a call and come back in
// answers, as when applying to a guild returns user id 1, so they have to match the players the
// server starts with.
constexpr int mira = 1;
constexpr int tomas = 2;

// One request of the session with the outcome it must have. The rows run against the same server,
// so a row starts from whatever the rows above it have stored.
struct Step {
    int who;
    const char* action;
    protocol::Params params;
    const char* refusal;  // "" when the step succeeds
    // Receives the reply's data by way of expectOutcome. Refused steps, and steps whose data is
    // not looked at, pass `none`.
    std::function<void(const json& data)> check;
};

const auto none = [](const json&) {};

// Keeps the order of the rows, so comparing the result with a vector checks the sorting as well as
// the membership. A row without an id becomes 0 and fails that comparison instead of throwing.
std::vector<int> ids(const json& list) {
    std::vector<int> out;
    for (const auto& row : list) {
        out.push_back(row.value("id", 0));
    }
    return out;
}

// Moving a row can break later ones. Tomas's gold is one chain: 400 is refused, depositing 250
// leaves 50, so he began with 300, and withdrawing 100 brings him to 150. He leaves his guild near
// the end because the rows before need him as its master.
const Step session[] = {
    {mira,
     "api/guild_list",
     {{"start", "0"}, {"max", "30"}},
     "",
     [](const json& data) {
         // The order used when none is asked for. The row with the unusable `orderby` further down
         // expects this same sequence.
         EXPECT_EQ(ids(data["list"]), (std::vector<int>{1, 3, 2}));
         EXPECT_EQ(data["total_guilds"], 3);
         // A list row is a summary: the members and the bank stay out of it.
         EXPECT_FALSE(data["list"][0].contains("members"));
         EXPECT_FALSE(data["list"][0].contains("bank"));
     }},
    {mira,
     "api/guild_list",
     {{"orderby", "num_members desc"}},
     "",
     [](const json& data) {
         // Differs from the default 1, 3, 2, which shows that this `orderby` was obeyed.
         EXPECT_EQ(ids(data["list"]), (std::vector<int>{2, 3, 1}));
     }},
    {mira,
     "api/guild_list",
     {{"orderby", "name asc; drop table guilds"}},
     "",
     [](const json& data) {
         // An order the server does not offer is neither refused nor partly applied; the answer is
         // the default sequence.
         EXPECT_EQ(ids(data["list"]), (std::vector<int>{1, 3, 2}));
     }},
    {mira,
     "api/guild_list",
     {{"orderby", "shortname asc"}, {"start", "1"}, {"max", "1"}},
     "",
     [](const json& data) {
         // Paging comes after sorting: `start` 1 skips the first guild by tag and `max` 1 keeps
         // the next, which is guild 2.
         EXPECT_EQ(ids(data["list"]), (std::vector<int>{2}));
         // Counts the guilds before paging, so it stays 3 although one row came back.
         EXPECT_EQ(data["total_guilds"], 3);
     }},
    {mira,
     "api/guild_create",
     {{"name", "Moth Keepers"}, {"shortname", "MK"}},
     "Your guild tag must be 3 to 4 letters",
     none},
    {mira,
     "api/guild_create",
     {{"name", "fogwardens"}, {"shortname", "MOTH"}},
     "That guild name is taken",
     none},
    {mira,
     "api/guild_create",
     {{"name", "Moth Keepers"}, {"shortname", "MOTH"}},
     "You need 10000 gold to start a guild",
     none},
    {mira, "api/guild_apply", {{"guildid", "99"}}, "Guild not found", none},
    {mira,
     "api/guild_apply",
     {{"guildid", "1"}},
     "",
     [](const json& data) { EXPECT_EQ(data["user"]["id"], 1); }},
    {mira, "api/guild_apply", {{"guildid", "1"}}, "You have already applied to that guild", none},
    {mira,
     "api/guild_invite",
     {{"targetid", "2"}},
     "Only the guild master and officers can invite",
     none},
    {tomas, "api/guild_invite", {{"targetid", "99"}}, "No such player", none},
    {tomas,
     "api/guild_invite",
     {{"targetid", "1"}},
     "",
     [](const json& data) { EXPECT_EQ(data["guild"]["shortname"], "FOG"); }},
    {mira,
     "api/guild_bank_add",
     {{"money", "100"}, {"guildid", "1"}},
     "You can only deposit into your own guild's bank",
     none},
    {tomas,
     "api/guild_bank_add",
     {{"money", "-5"}, {"guildid", "1"}},
     "Enter the gold to deposit",
     none},
    {tomas,
     "api/guild_bank_add",
     {{"money", "1,000"}, {"guildid", "1"}},
     "Enter the gold to deposit",
     none},
    {tomas,
     "api/guild_bank_add",
     {{"money", "400"}, {"guildid", "1"}},
     "You don't have that much gold",
     none},
    {tomas,
     "api/guild_bank_add",
     {{"money", "250"}, {"guildid", "1"}},
     "",
     [](const json& data) { EXPECT_EQ(data["user_data"]["money"], 50); }},
    {mira,
     "api/guild_bank_remove",
     {{"money", "5"}},
     "Only the guild master and officers can withdraw",
     none},
    {tomas,
     "api/guild_bank_remove",
     {{"money", "9999"}},
     "The guild bank doesn't hold that much",
     none},
    {tomas,
     "api/guild_bank_remove",
     {{"money", "100"}},
     "",
     [](const json& data) { EXPECT_EQ(data["user_data"]["money"], 150); }},
    {mira,
     "api/guild_monster_attack",
     {{"monsterid", "1"}, {"trinkleids", "101"}},
     "That guild job is not your guild's",
     none},
    {tomas,
     "api/guild_monster_attack",
     {{"monsterid", "1"}, {"trinkleids", "201"}},
     "Job not active.",
     none},
    {mira,
     "api/guild_monster_summon",
     {{"monstertypeid", "2"}, {"trinkleids", "102"}},
     "Only the Guild Master may start jobs",
     none},
    {tomas,
     "api/guild_monster_summon",
     {{"monstertypeid", "9"}, {"trinkleids", "202"}},
     "That job is not available",
     none},
    {tomas,
     "api/guild_monster_summon",
     {{"monstertypeid", "2"}, {"trinkleids", "999"}},
     "That trinkle is not yours",
     none},
    {tomas,
     "api/guild_monster_summon",
     {{"monstertypeid", "2"}, {"trinkleids", "202"}},
     "",
     [](const json& data) { EXPECT_TRUE(data["user_items_stashed"].empty()); }},
    {tomas,
     "api/guild_monster_attack",
     {{"monsterid", "2"}, {"trinkleids", "201"}},
     "",
     [](const json& data) {
         // Job 2 is the one tomas started in the row above, and a single attack with trinkle 201
         // finishes it. Without that summon there would be no such job to win.
         EXPECT_EQ(data["status"], "victory");
         EXPECT_EQ(data["eligible"], json::array());
         EXPECT_TRUE(data.contains("user_data"));
         // The summon with trinkle 202 left his stash empty, and the attack with 201 likewise
         // leaves nothing equipped.
         EXPECT_TRUE(data["user_items_equipped"].empty());
     }},
    {mira,
     "api/leaders",
     {{"type", "users"}},
     "",
     [](const json& data) {
         EXPECT_EQ(data["leaders"].size(), 2u);
         EXPECT_TRUE(data["leaders"][0].contains("num_trophies"));
         // The totals are keyed by the rarity written as a string, not as a number.
         EXPECT_EQ(data["total_rarity"]["1"], 2);
     }},
    {mira,
     "api/leaders",
     {{"type", "guilds"}, {"rarity", "1"}},
     "",
     [](const json& data) {
         // Fatal because the next line reads the first row. It leaves just this lambda; the test's
         // own loop then stops the session.
         ASSERT_EQ(data["leaders"].size(), 3u);
         EXPECT_TRUE(data["leaders"][0]["guild"].contains("shortname"));
     }},
    {mira,
     "api/leaders_attack_defense",
     {},
     "",
     [](const json& data) {
         EXPECT_EQ(data["leaders"][0]["user_data"]["id"], 1);
         // Compared as a whole object, so the record must hold the id and the name and nothing
         // else.
         EXPECT_EQ(data["cur_hour_leader"], (json{{"id", 1}, {"user_name", "mira"}}));
         EXPECT_EQ(data["alltime_leader"]["id"], 1);
     }},
    {mira,
     "api/leaders_attack_defense",
     {{"rarity", "2"}},
     "",
     [](const json& data) { EXPECT_EQ(data["leaders"][0]["strength"], 6); }},
    {mira, "api/trophy_put", {{"usertrinkles", "102"}}, "", none},
    {mira, "api/featured_trophy_add", {{"usertrinkles", "102"}}, "", none},
    {mira,
     "api/trophies",
     {},
     "",
     [](const json& data) {
         // Trinkle 102 was put among the trophies and then featured two rows up. Featuring it does
         // not take it out of this list.
         EXPECT_EQ(ids(data["trophies"]), (std::vector<int>{102}));
         EXPECT_EQ(data["summary"]["num_total"], 1);
     }},
    {mira,
     "api/trophies",
     {{"rarity", "9"}},
     "",
     [](const json& data) { EXPECT_TRUE(data["trophies"].empty()); }},
    {tomas,
     "api/featured_trophies_get",
     {{"id", "1"}},
     "",
     [](const json& data) { EXPECT_EQ(ids(data["featured_trinkles"]), (std::vector<int>{102})); }},
    {tomas,
     "api/featured_trophies_get",
     {},
     "",
     [](const json& data) { EXPECT_TRUE(data["featured_trinkles"].empty()); }},
    {mira, "api/featured_trophies_get", {{"id", "99"}}, "No such player", none},
    {mira, "api/search", {{"user_name", ""}, {"fuzzy", "1"}}, "Type a name to search for", none},
    {mira,
     "api/search",
     {{"user_name", "TOM"}, {"fuzzy", "1"}},
     "",
     [](const json& data) {
         // With `fuzzy` part of a name is enough and case is ignored, so TOM finds tomas. Without
         // it the rows below need the whole name, still in any case: "tom" is refused and "Tomas"
         // finds him.
         ASSERT_EQ(data["matches"].size(), 1u);
         EXPECT_EQ(data["matches"][0]["user_data"]["user_name"], "tomas");
         // Tomas has not left his guild yet at this point, so the match still carries its tag.
         EXPECT_EQ(data["matches"][0]["guild_shortname"], "FOG");
         // A search row shows another player and must not carry that player's `auth`.
         EXPECT_FALSE(data["matches"][0].contains("auth"));
     }},
    {mira,
     "api/search",
     {{"user_name", "zz"}, {"fuzzy", "1"}},
     "",
     [](const json& data) { EXPECT_TRUE(data["matches"].empty()); }},
    {mira, "api/search", {{"user_name", "tom"}}, "No such player", none},
    {mira,
     "api/search",
     {{"user_name", "Tomas"}},
     "",
     [](const json& data) { EXPECT_EQ(data["user_data"]["id"], 2); }},
    {mira, "api/set_tutorial", {{"value", "2"}}, "The tutorial flag is 0 or 1", none},
    {mira,
     "api/set_tutorial",
     {{"value", "1"}},
     "",
     [](const json& data) { EXPECT_EQ(data["user"]["tutorial"], 1); }},
    {mira, "api/guild_remove_self", {}, "You are not in a guild", none},
    {tomas,
     "api/guild_remove_self",
     {},
     "",
     [](const json& data) {
         // Leaving removes the key from the record altogether; a null or zero `guildid` would fail
         // here.
         EXPECT_FALSE(data["user_data"].contains("guildid"));
         EXPECT_FALSE(data.contains("guild"));
         EXPECT_EQ(data["is_guild_master"], false);
     }},
    {mira,
     "api/guild_list",
     {},
     "",
     [](const json& data) {
         // Guild 1 is no longer listed once tomas has left it. The other two keep their places in
         // the default order.
         EXPECT_EQ(ids(data["list"]), (std::vector<int>{3, 2}));
     }},
};

class DevServerGuilds : public ::testing::Test {
  protected:
    // Sends the action as the given player. Anyone but mira gets the second device id, so a third
    // player would need a branch of their own here.
    json payload(int who, const std::string& action, protocol::Params params) {
        return run.payload(action, std::move(params), std::to_string(who),
                           who == mira ? "drossmoor-dev-device" : "drossmoor-dev-device-2");
    }

    // A member rather than a local of payload(), so that one run lasts for the whole session and
    // deposits, applications and jobs carry over between steps.
    testsupport::DevServerRun run;
};

TEST_F(DevServerGuilds, SessionStepsRefuseOrLeaveTheirState) {
    for (const Step& step : session) {
        SCOPED_TRACE(std::string(step.action) + " by " + std::to_string(step.who));
        json reply = payload(step.who, step.action, step.params);
        // A fatal failure inside a check returns from that check alone. The wrapper ends the test
        // there, because the later steps would start from the wrong state and fail for no reason
        // of their own.
        ASSERT_NO_FATAL_FAILURE(testsupport::expectOutcome(reply, step.refusal, step.check));
    }
}

// The player model's actions against the development server over real HTTP, as mira.
class GuildRoad : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    GuildRoad() : ScreenFixture({.devServer = true}) {
        device_id = "drossmoor-dev-device";
        stubPages({"guild_list", "opponent_detail", "splash", "home"});
        // Filled by the callback when the answer arrives; until then it is empty, which is what
        // the wait below tests.
        std::optional<json> reply;
        ServerCommunication::ExecuteServerAction(
            "api/get_user", json::object(),
            [&](const engine::network::Response& event) { reply = parse_async_response(event); });
        await([&] { return reply.has_value(); });
        // await() returns here even after a timeout. The fallback then yields a null record, where
        // reading an empty optional would be undefined.
        user::overwriteUser(reply.value_or(json())["data"]);
    }

    // Runs the game until the condition holds, then a little further. On a timeout the assertion
    // leaves this helper and not the test that called it.
    void await(const std::function<bool()>& done) {
        ASSERT_TRUE(runUntil(done)) << "the reply never came";
        harness().advance(50);
    }
};

TEST_F(GuildRoad, GuildListOpensInTheDefaultOrderAndAnyOtherOrderFallsBackToIt) {
    // Neither value is an order the list offers: the first is no order at all, the second sorts by
    // name the wrong way round.
    for (const json& order : {json(), json("name desc")}) {
        // Without this the second pass would find the first pass's page and stop waiting before
        // its own reply.
        visits.clear();
        user::getGuilds(order, 30, 0, 0);
        await([&] { return !visits.empty(); });
        ASSERT_EQ(opened().back().name, "guild_list");
        // FOG is guild 1, the first in the server's default order, so both passes must have been
        // sorted that way.
        EXPECT_EQ(opened().back().params["result"]["list"][0]["shortname"], "FOG");
        EXPECT_EQ(opened().back().params["result"]["total_guilds"], 3);
    }
}

TEST_F(GuildRoad, SearchFindingOnePlayerOpensTheScoutingReport) {
    UserUtils::SearchUsers("tom");
    await([&] { return !visits.empty(); });
    EXPECT_EQ(opened().back().name, "opponent_detail");
    EXPECT_EQ(opened().back().params["mode"], "mingling");
    // The one match becomes the opponent as it stands, with the player nested under `user_data`.
    EXPECT_EQ(opened().back().params["opponent"]["user_data"]["user_name"], "tomas");
}

TEST_F(GuildRoad, FoundingWithATwoLetterTagShowsTheServersTextInTheDialog) {
    // The action finds this form through the registry, so the error text registered on it below is
    // where the refusal must end up.
    auto& form = GameUtils::NewDialogForm();
    auto name = engine::native::newTextField(nullptr, 160, 100, 200, 24);
    auto tag = engine::native::newTextField(nullptr, 160, 130, 200, 24);
    auto error = engine::display::newText(nullptr, "", 160, 160, engine::display::kSystemFont, 13);
    name->setText("Moth Keepers");
    tag->setText("MK");
    form.inputs = {{"guild_name", name}, {"guild_tag", tag}};
    form.labels["error"] = error;
    user::createGuild("Moth Keepers", "MK");
    // No page opens on a refusal, so the wait is for the error line to fill.
    await([&] { return !error->text().empty(); });
    // In the session above mira is refused for lack of gold when her tag is good. Getting this
    // text instead means the tag is checked before the gold.
    EXPECT_EQ(error->text(), "Your guild tag must be 3 to 4 letters");
    EXPECT_TRUE(visits.empty());
}

}  // namespace
