// The development world as seeded: every trinkle a player can come by has its type row, every
// message type its description, and the store's kits work at the workbench.
#include "server/devserver.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <set>
#include <string>

#include "tests/support/devserver_run.hpp"

namespace {

using nlohmann::json;

using Step = testsupport::SessionStep;
using testsupport::noCheck;

class SeededWorld : public ::testing::Test {
  protected:
    json world() {
        httplib::Client client("127.0.0.1", run.port());
        auto result = client.Get("/_control/world", run.controlHeaders());
        EXPECT_TRUE(result);
        return result ? json::parse(result->body, nullptr, false) : json();
    }

    testsupport::DevServerRun run;
};

void addTypeOf(std::set<int>& ids, const json& trinkle) {
    ids.insert(trinkle.value("trinkletypeid", trinkle.value("id", 0)));
}

// The types of what a player can find, meet, buy or already hold in the seed.
std::set<int> typesPlayersComeBy(const json& world) {
    std::set<int> ids;
    const json& moor = world["moor"];
    for (const json& site : moor["sites"]) {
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
    for (const json& offer : world["content"]["buyables"]) {
        ids.insert(offer["id"].get<int>());
    }
    for (const auto& [id, player] : world["users"].items()) {
        for (const char* place : {"user_items_equipped", "user_items_stashed", "trophy_case"}) {
            const json held = player.value(place, json::object());
            for (const auto& [key, trinkle] : held.items()) {
                if (!trinkle.contains("trinklesetid")) {
                    addTypeOf(ids, trinkle);
                }
            }
        }
    }
    for (const auto& [id, guild] : world["guilds"].items()) {
        const json slots = guild.value("warehouse", json::array());
        for (const json& slot : slots) {
            if (slot.contains("trinkle")) {
                addTypeOf(ids, slot["trinkle"]);
            }
        }
    }
    return ids;
}

TEST_F(SeededWorld, EveryTrinkleAPlayerCanComeByHasItsTypeRow) {
    const json seed = world();
    std::set<int> rows;
    for (const json& row : seed["content"]["trinkle_types"]) {
        rows.insert(row["id"].get<int>());
    }
    const std::set<int> needed = typesPlayersComeBy(seed);
    EXPECT_GT(needed.size(), 8u) << "the walk found the seed's trinkles";
    for (int id : needed) {
        EXPECT_TRUE(rows.contains(id)) << "type " << id << " has no row";
        const json reply =
            run.payload("api/get_trinkletype", {{"trinkletype_id", std::to_string(id)}});
        EXPECT_EQ(reply["success"], 1) << "type " << id;
    }
}

struct PlayerStep {
    const char* player;
    const char* device;
    Step step;
};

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

TEST_F(SeededWorld, EveryMessageTypeTheServerWritesIsListedWithADescription) {
    for (const PlayerStep& turn : messagingSession) {
        SCOPED_TRACE(std::string(turn.step.action) + " by " + turn.player);
        testsupport::expectOutcome(
            run.payload(turn.step.action, turn.step.params, turn.player, turn.device),
            turn.step.refusal, turn.step.check);
    }
    const json seed = world();
    const json& content = seed["content"];
    std::set<std::string> written;
    for (const json& message : seed["social"]["messages"]) {
        written.insert(message["type"].get<std::string>());
    }
    EXPECT_EQ(written, (std::set<std::string>{"direct", "tradepropose", "tradecancel",
                                              "tradeaccept", "tradereject"}));
    const std::set<std::string> listed(content["message_types"].begin(),
                                       content["message_types"].end());
    for (const std::string& type : written) {
        EXPECT_TRUE(listed.contains(type)) << type;
    }
    for (const std::string& type : listed) {
        const std::string description = content["message_type_descriptions"].value(type, "");
        EXPECT_FALSE(description.empty()) << type;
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
         EXPECT_EQ(data["user_data"]["money"], 1100);
         EXPECT_EQ(data["user_items_stashed"]["5000"]["name"], "Research Kit");
     }},
    {"api/workbench_invoke",
     {{"id", "5000"}, {"target_id", "102"}},
     "That trinkle is fully researched",
     noCheck},
    {"api/workbench_invoke",
     {{"id", "5000"}, {"target_id", "103"}},
     "",
     [](const json& data) {
         EXPECT_EQ(data["user_items_stashed"]["103"]["research"], 50);
         EXPECT_FALSE(data["user_items_stashed"].contains("5000"));
     }},
    {"api/buy", {{"id", "20001"}}, "", noCheck},
    {"api/workbench_invoke",
     {{"id", "5001"}, {"target_id", "103"}},
     "",
     [](const json& data) {
         const json& eye = data["user_items_stashed"]["103"];
         EXPECT_EQ(eye["quality"], 2);
         EXPECT_EQ(eye["life"], 20);
         EXPECT_FALSE(data["user_items_stashed"].contains("5001"));
     }},
    // The Wanderer's Kit set (5002) is made at quality 5, past what a repair kit reaches.
    {"api/workbench_combine", {{"trinkleset", "1"}}, "", noCheck},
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

TEST_F(SeededWorld, KitsBoughtAtTheStoreResearchAndRepairAtTheWorkbench) {
    for (const Step& step : kitSession) {
        SCOPED_TRACE(std::string(step.action) + " " + json(step.params).dump());
        testsupport::expectOutcome(run.payload(step.action, step.params), step.refusal, step.check);
    }
}

}  // namespace
