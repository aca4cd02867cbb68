// The development world as shipped: every trinkle a player can come by has its type row, every
// message type its description, and the store's kits work at the workbench. The showcase world
// laid over it adds a player at each stage of the game.
#include "server/devserver.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/devserver_run.hpp"
#include "tests/support/paths.hpp"

namespace {

using nlohmann::json;

using Step = testsupport::SessionStep;
using testsupport::noCheck;

// Reads the whole world through the control route, which wants the run's control headers. A body
// that is not JSON gives a discarded value and not an exception, and a failed request gives null
// after the expectation has reported it.
json worldOf(const testsupport::DevServerRun& run) {
    httplib::Client client("127.0.0.1", run.port());
    auto result = client.Get("/_control/world", run.controlHeaders());
    EXPECT_TRUE(result);
    return result ? json::parse(result->body, nullptr, false) : json();
}

// The server starts from the shipped files for each test, so the trades and purchases of one test
// are not in the world another one reads.
class ShippedWorld : public ::testing::Test {
  protected:
    json world() { return worldOf(run); }
    testsupport::DevServerRun run;
};

// A held trinkle has an id of its own beside its type, as in id 5002 with type 40001, so
// trinkletypeid is taken first. An entry without it is read as a type itself, through its id. With
// neither, 0 goes into the set and shows up later as a type that has no row.
void addTypeOf(std::set<int>& ids, const json& trinkle) {
    ids.insert(trinkle.value("trinkletypeid", trinkle.value("id", 0)));
}

// The types of what a player can find, meet, buy or already hold in the world.
std::set<int> typesPlayersComeBy(const json& world) {
    std::set<int> ids;
    const json& moor = world["moor"];
    for (const json& site : moor["sites"]) {
        // A site's finds are plain type ids, so they go in directly, unlike the hostiles'
        // trinkles, which are objects.
        ids.insert(site["finds"].begin(), site["finds"].end());
    }
    for (const auto& [name, hostile] : moor["hostiles"].items()) {
        for (const json& trinkle : hostile["trinkles"]) {
            addTypeOf(ids, trinkle);
        }
    }
    for (const auto& [kit, id] : moor["kits"].items()) {
        ids.insert(id.get<int>());
    }
    for (const auto& [set, id] : moor["set_types"].items()) {
        ids.insert(id.get<int>());
    }
    // An offer's id is also the type of what is bought, which is why it is collected like a kit's
    // id.
    for (const json& offer : world["content"]["buyables"]) {
        ids.insert(offer["id"].get<int>());
    }
    for (const auto& [id, player] : world["users"].items()) {
        for (const char* place : {"user_items_equipped", "user_items_stashed", "trophy_case"}) {
            // A player need not have all three places, and a missing one counts as empty. The
            // value is a copy, so it is named here to outlive the loop over it.
            const json held = player.value(place, json::object());
            for (const auto& [key, trinkle] : held.items()) {
                addTypeOf(ids, trinkle);
            }
        }
    }
    for (const auto& [id, guild] : world["guilds"].items()) {
        const json slots = guild.value("warehouse", json::array());
        for (const json& slot : slots) {
            // A warehouse slot may be empty, in which case it has no trinkle to look at.
            if (slot.contains("trinkle")) {
                addTypeOf(ids, slot["trinkle"]);
            }
        }
    }
    return ids;
}

// Shared by the shipped and the showcase world. Each type is checked twice: for its row in the
// content, and for the server's answer when a client asks for it by id.
void expectTypeRowsFor(const testsupport::DevServerRun& run) {
    const json world = worldOf(run);
    std::set<int> rows;
    for (const json& row : world["content"]["trinkle_types"]) {
        rows.insert(row["id"].get<int>());
    }
    const std::set<int> needed = typesPlayersComeBy(world);
    // Guards the loop below, which would pass without checking anything if a renamed part of the
    // world made the walk come back empty.
    EXPECT_GT(needed.size(), 8u) << "the walk found the world's trinkles";
    for (int id : needed) {
        EXPECT_TRUE(rows.contains(id)) << "type " << id << " has no row";
        const json reply =
            run.payload("api/get_trinkletype", {{"trinkletype_id", std::to_string(id)}});
        EXPECT_EQ(reply["success"], 1) << "type " << id;
    }
}

TEST_F(ShippedWorld, EveryTrinkleAPlayerCanComeByHasItsTypeRow) {
    expectTypeRowsFor(run);
}

// A step with the user id and device it is sent under, for sessions where two players take turns.
struct PlayerStep {
    const char* player;
    const char* device;
    Step step;
};

// The device names have to match those the shipped players are signed in on. A wrong one makes the
// server refuse the request.
constexpr const char* kMira = "drossmoor-dev-device";
constexpr const char* kTomas = "drossmoor-dev-device-2";

// Every trade step and a direct message, so that each type the server writes is in the world.
const PlayerStep messagingSession[] = {
    {"1", kMira, {"api/trade_propose", {{"target_id", "2"}, {"user_money", "5"}}, "", noCheck}},
    {"1", kMira, {"api/trade_cancel", {{"id", "1"}}, "", noCheck}},
    {"1", kMira, {"api/send_message", {{"target_id", "2"}, {"msg", "Evening"}}, "", noCheck}},
    {"2", kTomas, {"api/trade_propose", {{"target_id", "1"}, {"user_money", "5"}}, "", noCheck}},
    {"2", kTomas, {"api/trade_propose", {{"target_id", "1"}, {"user_money", "5"}}, "", noCheck}},
    {"1", kMira, {"api/trade_accept", {{"id", "2"}}, "", noCheck}},
    {"1", kMira, {"api/trade_reject", {{"id", "3"}}, "", noCheck}},
};

// The session relies on trade ids counting up from 1: mira's own proposal is 1 and is cancelled,
// then tomas makes 2 and 3, and mira accepts the one and rejects the other. That way accept and
// reject each have a trade still open to act on.
TEST_F(ShippedWorld, EveryMessageTypeTheServerWritesIsListedWithADescription) {
    for (const PlayerStep& turn : messagingSession) {
        SCOPED_TRACE(std::string(turn.step.action) + " by " + turn.player);
        testsupport::expectOutcome(
            run.payload(turn.step.action, turn.step.params, turn.player, turn.device),
            turn.step.refusal, turn.step.check);
    }
    // Fetched after the session so that its messages are included. It is kept in a variable
    // because content refers into it.
    const json shipped = world();
    const json& content = shipped["content"];
    std::set<std::string> written;
    for (const json& message : shipped["social"]["messages"]) {
        written.insert(message["type"].get<std::string>());
    }
    // Compared as a set, so the three proposals count as one type. The comparison is exact: a type
    // the server starts to write in these steps fails here until it is added.
    EXPECT_EQ(written, (std::set<std::string>{"direct", "tradepropose", "tradecancel",
                                              "tradeaccept", "tradereject"}));
    const std::set<std::string> listed(content["message_types"].begin(),
                                       content["message_types"].end());
    // The two loops differ in direction. What was written must be listed, but the list may hold
    // types this session does not produce, and those need a description as well.
    for (const std::string& type : written) {
        EXPECT_TRUE(listed.contains(type)) << type;
    }
    for (const std::string& type : listed) {
        const std::string description = content["message_type_descriptions"].value(type, "");
        EXPECT_FALSE(description.empty()) << type;
        // A description that contains the type's own name, such as "tradecancel", is taken as the
        // raw key and not as text for a player.
        EXPECT_EQ(description.find(type), std::string::npos) << type << ": " << description;
    }
}

// A research kit and a repair kit bought at the store and used at the workbench on mira's Glass
// Eye (103: research 0, quality 1), and the kits refused where they would do nothing.
const Step kitSession[] = {
    {"api/get_buyables",
     {},
     "",
     [](const json& data) {
         // The offers are gathered by name so that the check does not depend on their order. A kit
         // that is missing reads as null and fails the comparison with its price.
         json kits = json::object();
         for (const json& offer : data["buyables"]) {
             kits[offer["name"].get<std::string>()] = offer["cost"];
         }
         EXPECT_EQ(kits["Research Kit"], 150);
         EXPECT_EQ(kits["Repair Kit"], 250);
     }},
    {"api/buy",
     {{"id", "20000"}},
     "",
     [](const json& data) {
         // Mira had 1250 gold and the kit costs 150. The new item gets id 5000, and the steps
         // below count on the ids running on from there.
         EXPECT_EQ(data["user_data"]["money"], 1100);
         EXPECT_EQ(data["user_items_stashed"]["5000"]["name"], "Research Kit");
     }},
    {"api/workbench_invoke",
     {{"id", "5000"}, {"target_id", "102"}},
     "This trinkle is already fully researched",
     noCheck},
    {"api/workbench_invoke",
     {{"id", "5000"}, {"target_id", "103"}},
     "",
     [](const json& data) {
         // The kit adds 50 to the eye's research of 0 and is used up. It was still there to use
         // because the refused try on 102 just before did not consume it.
         EXPECT_EQ(data["user_items_stashed"]["103"]["research"], 50);
         EXPECT_FALSE(data["user_items_stashed"].contains("5000"));
     }},
    {"api/buy", {{"id", "20001"}}, "", noCheck},
    {"api/workbench_invoke",
     {{"id", "5001"}, {"target_id", "103"}},
     "",
     [](const json& data) {
         // One repair kit lifts the quality by one step, from 1 to 2, and is used up as well. The
         // life is checked along with it, since both belong to the repaired state.
         const json& eye = data["user_items_stashed"]["103"];
         EXPECT_EQ(eye["quality"], 2);
         EXPECT_EQ(eye["life"], 20);
         EXPECT_FALSE(data["user_items_stashed"].contains("5001"));
     }},
    // The Wanderer's Kit set (5002) is made at quality 5, past what a repair kit reaches.
    {"api/workbench_combine",
     {{"trinkleset", "1"}},
     "",
     [](const json& data) {
         // The combined set takes the next item id after the repair kit's 5001, so the kit bought
         // after it is 5003. Another purchase put in before this step would shift both.
         EXPECT_EQ(data["user_items_stashed"]["5002"]["trinkletypeid"], 40001) << "its type row";
     }},
    {"api/buy", {{"id", "20001"}}, "", noCheck},
    {"api/workbench_invoke",
     {{"id", "5003"}, {"target_id", "5002"}},
     "Trinkle cannot be upgraded past quality level 5 via Repair Kits.  To get higher quality "
     "trinkle you've got to rakkle or steal it!",
     noCheck},
    {"api/get_user",
     {},
     "",
     [](const json& data) { EXPECT_TRUE(data["user_items_stashed"].contains("5003")); }},
};

// The steps share one server, so gold and item ids carry over. The session ends with a fetch
// because a refused reply need not carry the stash: 5003 must still be in it after the refusal.
TEST_F(ShippedWorld, KitsBoughtAtTheStoreResearchAndRepairAtTheWorkbench) {
    for (const Step& step : kitSession) {
        SCOPED_TRACE(std::string(step.action) + " " + json(step.params).dump());
        testsupport::expectOutcome(run.payload(step.action, step.params), step.refusal, step.check);
    }
}

// The showcase world, copied aside so that what the tests change never reaches the repository.
std::string showcaseCopy() {
    const std::string dir = testsupport::freshDir("showcase") + "/world";
    // The target does not exist yet, so the copy creates it. Without the recursive option it takes
    // the files directly in the showcase directory and would pass over any subdirectories.
    std::filesystem::copy(testsupport::sourceDir() + "/server/showcase", dir);
    return dir;
}

class ShowcaseWorld : public ::testing::Test {
  protected:
    // Builds the device name from the player's id: player 1 has no suffix, and player 3 uses the
    // name ending in -3. A player added to the showcase has to follow that pattern for these tests
    // to speak for them.
    json as(const std::string& player, const std::string& action, protocol::Params params = {}) {
        const std::string device = "drossmoor-dev-device" + (player == "1" ? "" : "-" + player);
        return run.payload(action, std::move(params), player, device);
    }

    // A second server on the shipped world, for the test that compares the two. The one named run
    // serves the showcase copy.
    testsupport::DevServerRun standard;
    testsupport::DevServerRun run{showcaseCopy()};
};

TEST_F(ShowcaseWorld, KeepsTheStandardWorldsPlayersAndTheirMessagesAsTheyAre) {
    const json standardWorld = worldOf(standard);
    const json shown = worldOf(run);
    for (const auto& [id, player] : standardWorld["users"].items()) {
        // Players are compared whole, so a change to one of them in the standard world has to be
        // made in the showcase as well.
        EXPECT_EQ(shown["users"][id], player) << "player " << id;
    }
    // Compared by position, so the standard messages must come first and in the same order. What
    // the showcase adds goes after them.
    for (std::size_t i = 0; i < standardWorld["social"]["messages"].size(); ++i) {
        EXPECT_EQ(shown["social"]["messages"][i], standardWorld["social"]["messages"][i]);
    }
    EXPECT_EQ(shown["guild_jobs"]["1"], standardWorld["guild_jobs"]["1"]);
    // The showcase adds applications and invites to this guild, so they are dropped from a copy
    // before the rest is compared whole.
    json fogwardens = shown["guilds"]["1"];
    fogwardens.erase("applications");
    fogwardens.erase("invites");
    EXPECT_EQ(fogwardens, standardWorld["guilds"]["1"]);
}

// The showcase has its own users and guilds, so their trinkles may be of types the shipped world's
// test does not reach.
TEST_F(ShowcaseWorld, EveryTrinkleItsPlayersHoldHasItsTypeRow) {
    expectTypeRowsFor(run);
}

// wren holds one trophy fewer than beginner mode asks for, and the fully researched key to add.
TEST_F(ShowcaseWorld, TheBeginnerIsOneTrophyShortOfTheGoals) {
    // The goals come from the server's content and not from fixed numbers, so the test holds when
    // they are changed, as long as wren is kept one trophy below. Her sets meet their goal
    // already, which leaves the trophy as the one thing she lacks.
    const json content = as("3", "api/get_content")["data"];
    const json wren = as("3", "api/get_user")["data"];
    EXPECT_EQ(wren["user_data"]["mode"], 0);
    EXPECT_EQ(wren["summary"]["num_total"], content["beginner_mode_trophies"].get<int>() - 1);
    EXPECT_GE(wren["summary"]["num_sets"], content["beginner_mode_sets"]);
    const json added = as("3", "api/trophy_put", {{"usertrinkles", "307"}})["data"];
    // Exactly the goal: placing 307 adds one to the total that was one short.
    EXPECT_EQ(added["summary"]["num_total"], content["beginner_mode_trophies"]);
}

// odile is in full mode with a trade each way, unread messages and kits in her duffle bag; the
// counts the shipped world carries are those the server keeps when her records change.
TEST_F(ShowcaseWorld, TheFullModePlayerHasTradesMessagesAndKits) {
    const json odile = as("4", "api/get_user")["data"];
    EXPECT_EQ(odile["user_data"]["mode"], 1);
    EXPECT_EQ(odile["user_trades"]["inbox"].size(), 1u);
    EXPECT_EQ(odile["user_trades"]["outbox"].size(), 1u);
    // One of each type, in alphabetical order. The order matters, because JSON arrays are compared
    // element by element.
    const json unread = json::array({{{"type", "direct"}, {"num", 1}},
                                     {{"type", "guildinvite"}, {"num", 1}},
                                     {{"type", "tradepropose"}, {"num", 1}}});
    EXPECT_EQ(odile["unread_messages"], unread);
    // Sending to wren changes odile's records without adding to her own unread messages or trades.
    // Counts in the showcase files that did not agree with its messages and trades would therefore
    // come back different here.
    const json messaged =
        as("4", "api/send_message", {{"target_id", "3"}, {"msg", "Good luck"}})["data"];
    EXPECT_EQ(messaged["user_trades"], odile["user_trades"]);
    EXPECT_EQ(messaged["unread_messages"], unread);
    const json after =
        as("4", "api/workbench_invoke", {{"id", "404"}, {"target_id", "403"}})["data"];
    // The target is looked for among the equipped items, whereas the shipped world's session uses
    // its kits on stashed ones. The kit has to work on both.
    EXPECT_EQ(after["user_items_equipped"]["403"]["research"], 100);
}

// tomas leads the Fogwardens: bram's application, odile's invitation, a warehouse and jobs.
TEST_F(ShowcaseWorld, TheGuildMasterHasApplicationsAWarehouseAndJobs) {
    const json admissions = as("2", "api/guild_solicitations", {{"guildid", "1"}})["data"];
    EXPECT_EQ(admissions["applys"][0]["sourcename"], "bram");
    EXPECT_EQ(admissions["invites"][0]["targetname"], "odile");
    // The same application seen from bram's side, so the test covers both the guild's view and the
    // applicant's.
    const json applied = as("5", "api/guild_usersolicitations")["data"];
    EXPECT_EQ(applied["applys"][0]["guildname"], "Fogwardens");
    const json world = worldOf(run);
    EXPECT_FALSE(world["guilds"]["1"]["warehouse"].empty());
    std::set<std::string> statuses;
    for (const auto& [id, job] : world["guild_jobs"].items()) {
        statuses.insert(job["status"].get<std::string>());
    }
    // Exact on the set of statuses and not on the number of jobs: at least one job of each kind
    // must be there, and none of a third.
    EXPECT_EQ(statuses, (std::set<std::string>{"active", "complete"}));
}

// The rooms' posts are by players of the world under their names; all but tomas have them unread.
TEST_F(ShowcaseWorld, TheChatRoomsHoldPostsOfItsPlayers) {
    const json world = worldOf(run);
    for (const auto& [room, posts] : world["chat"]["rooms"].items()) {
        EXPECT_FALSE(posts.empty()) << room;
        for (const auto& post : posts) {
            // The post holds the user id as a number, but users is an object keyed by text, so the
            // id is turned into text for the lookup.
            const json& player = world["users"][std::to_string(post["user_id"].get<int>())];
            EXPECT_EQ(player["user_data"]["user_name"], post["name"]) << room;
        }
    }
    // The indicator strip is a page and not a JSON action, so it is fetched directly, with the
    // user and device in the query. A failed request gives an empty body, in which neither text is
    // found.
    httplib::Client client("127.0.0.1", run.port());
    auto strip = [&](const std::string& player) {
        const std::string device = "drossmoor-dev-device" + (player == "1" ? "" : "-" + player);
        auto result =
            client.Get("/chatmobile/msg_indicators?user_id=" + player + "&device_id=" + device);
        return result ? result->body : "";
    };
    // The angle brackets of the surrounding markup are part of the search, so that 3 unread is not
    // found inside a larger count such as 13 unread.
    EXPECT_NE(strip("4").find(">3 unread<"), std::string::npos);
    EXPECT_NE(strip("2").find(">0 unread<"), std::string::npos);
}

}  // namespace
