// The guild lounge and the activity log in the real binary, headless, against the development
// server: a new player joins the Fogwardens, is made an officer, reads the lounge and a thread,
// opens the reply dialog and reads the log.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/binary_walk.hpp"

namespace {

using nlohmann::json;

const std::string kTomas = "2";
const std::string kTomasDevice = "drossmoor-dev-device-2";

struct LoungeWorld {
    std::string world = testsupport::worldWithNewPlayer(json::object());
};

class LoungeWalk : public ::testing::Test,
                   protected LoungeWorld,
                   protected testsupport::BinaryWalk {
  protected:
    LoungeWalk() : BinaryWalk(world) {}

    std::string shot(const std::string& name) const {
        return "sleep 400\n" + dumpLine(name) + screenshotLine(name);
    }
    json player(const std::string& name) const {
        std::ifstream in(world + "/users.json");
        for (const auto& [id, entry] : json::parse(in).items()) {
            if (entry["user"]["user_name"] == name) {
                return entry;
            }
        }
        return nullptr;
    }
    // Tomas, the master, takes the player in and makes them an officer.
    void joinAsOfficer(const json& newcomer) {
        const std::string id = std::to_string(newcomer["user"]["id"].get<int>());
        ASSERT_EQ(server.payload("api/guild_apply", {{"guildid", "1"}}, id,
                                 newcomer["auth"]["devices"][0])["success"],
                  1);
        json lists =
            server.payload("api/guild_solicitations", {{"guildid", "1"}}, kTomas, kTomasDevice);
        ASSERT_EQ(lists["data"]["applys"].size(), 1u);
        for (const auto& [action, params] :
             std::initializer_list<std::pair<const char*, protocol::Params>>{
                 {"api/guild_apply_accept", {{"applyid", lists["data"]["applys"][0]["id"].dump()}}},
                 {"api/guild_promote", {{"targetid", id}}},
                 {"api/guild_bank_remove", {{"money", "120"}}},
                 {"api/guild_forum_topic_post",
                  {{"threadid", "1"},
                   {"body", "Welcome aboard! Oil is in the shed by the gate."}}}}) {
            ASSERT_EQ(server.payload(action, params, kTomas, kTomasDevice)["success"], 1) << action;
        }
    }
};

TEST_F(LoungeWalk, AnOfficerReadsTheLoungeAThreadAndTheActivityLog) {
    ASSERT_EQ(play("join", testsupport::signUpScript("wrenreader", testsupport::Welcome::Closed)),
              0);
    json newcomer = player("wrenreader");
    ASSERT_TRUE(newcomer.is_object());
    joinAsOfficer(newcomer);
    ASSERT_EQ(play("read",
                   "wait page home\n"
                   "open guild_forum\n"
                   "wait text Fogwardens discussion\n" +
                       shot("guild-lounge") +
                       "tap text Lantern prices\n"
                       "wait text Topic\n" +
                       shot("guild-thread") +
                       "tap text Reply\n"
                       "wait text reply\n" +
                       shot("guild-thread-reply") +
                       "open guild_registry\n"
                       "wait text Activity Log\n" +
                       shot("guild-log")),
              0);
    EXPECT_EQ(received("api/guild_forum_info"), 1);
    EXPECT_EQ(received("api/guild_forum_topic_info"), 1);
    EXPECT_EQ(received("api/register_get"), 1);
    EXPECT_TRUE(shows(dump("guild-lounge"), "text", "Welcome    (2)"));
    EXPECT_TRUE(shows(dump("guild-thread"), "text", "Lantern prices"));
    EXPECT_TRUE(shows(dump("guild-log"), "text", "tomas withdrew 120 gold"));
    EXPECT_TRUE(shows(dump("guild-log"), "image", "images/buttons/guildlog_sale_UP.png"));
    expectShots({"guild-lounge", "guild-thread", "guild-thread-reply", "guild-log"});
}

}  // namespace
