// The guild lounge and the activity log in the real binary, headless, against the development
// server: a new player joins the Fogwardens, is made an officer, reads the lounge and a thread,
// opens the reply dialog and reads the log.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/binary_walk.hpp"

namespace {

using nlohmann::json;

// The user id and, below, the device that tomasAsks sends with each request, so the server takes
// the call as coming from Tomas.
const std::string kTomas = "2";
const std::string kTomasDevice = "drossmoor-dev-device-2";

// The empty object gives new players no extra fields. The path is held in a base class so that it
// exists before BinaryWalk is constructed.
struct LoungeWorld {
    std::string world = testsupport::worldWithNewPlayer(json::object());
};

// LoungeWorld has to come before BinaryWalk in this list, since bases are initialized in the order
// written here.
class LoungeWalk : public ::testing::Test,
                   protected LoungeWorld,
                   protected testsupport::BinaryWalk {
  protected:
    LoungeWalk() : BinaryWalk(world) {}

    std::string shot(const std::string& name) const {
        return "sleep 400\n" + dumpLine(name) + screenshotLine(name);
    }
    // Asks the server directly from the test, without the binary. A refusal is recorded with the
    // action's name but does not stop the caller, which then goes on with whatever data the reply
    // held.
    json tomasAsks(const std::string& action, const protocol::Params& params) const {
        json reply = server.payload(action, params, kTomas, kTomasDevice);
        EXPECT_EQ(reply["success"], 1) << action;
        return reply["data"];
    }
    // Tomas, the master, takes the applicant in, makes them an officer, takes gold out of the
    // bank and welcomes them in the lounge.
    void acceptAsOfficer(const std::string& name) {
        json lists = tomasAsks("api/guild_solicitations", {{"guildid", "1"}});
        // Exactly one application is expected, the one from the join run. A failure here leaves
        // only this helper; the calling test still continues.
        ASSERT_EQ(lists["applys"].size(), 1u);
        // Parameters are text, so dump turns the numeric id into its digits: 7 becomes "7".
        tomasAsks("api/guild_apply_accept", {{"applyid", lists["applys"][0]["id"].dump()}});
        // Fetched after the acceptance, because the applicant is on the member list only from then
        // on.
        const json hall = tomasAsks("api/guild_info", {{"guildid", "1"}});
        // Stays false when no member has the name or when the promotion returns no object; the
        // assertion after the loop then prints the whole hall.
        bool promoted = false;
        for (const auto& member : hall["members"]) {
            if (member["user_name"] == name) {
                promoted =
                    tomasAsks("api/guild_promote", {{"targetid", member["id"].dump()}}).is_object();
            }
        }
        ASSERT_TRUE(promoted) << hall.dump();
        // This amount is what the test later looks for in the log as "tomas withdrew 120 gold";
        // change both together.
        tomasAsks("api/guild_bank_remove", {{"money", "120"}});
        tomasAsks("api/guild_forum_topic_post",
                  {{"threadid", "1"}, {"body", "Welcome aboard! Oil is in the shed by the gate."}});
    }
};

TEST_F(LoungeWalk, AnOfficerReadsTheLoungeAThreadAndTheActivityLog) {
    ASSERT_EQ(play("join", testsupport::signUpScript("wrenreader", testsupport::Welcome::Closed) +
                               "open guild_list\n"
                               "wait text Fogwardens\n"
                               "tap text Fogwardens\n"
                               "wait text Fogwardens [FOG]\n"
                               "tap text Apply\n"
                               "wait text Application Submitted\n"),
              0);
    // Has to run between the two plays: it needs the application sent by the first, and the second
    // reads the lounge and the log that it fills.
    acceptAsOfficer("wrenreader");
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
                       "open guild_detail\n"
                       "wait text Guild Activity Log\n"
                       "sleep 400\n"
                       "tap text Guild Activity Log\n"
                       "wait text Activity Log\n" +
                       shot("guild-log")),
              0);
    // The counts cover only the binary's reading, as none of these three actions is among those
    // Tomas sends from the test.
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
