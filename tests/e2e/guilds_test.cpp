// Guilds in the real binary, headless, against the development server: a player founds a guild,
// a second player finds it on the list and applies, the founder lets them in, and the newcomer
// moves a trinkle from home into the guild's warehouse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/e2e/guild_walk.hpp"
#include "tests/support/binary_walk.hpp"

namespace {

using nlohmann::json;

// Every new player of this world gets the gold and the lantern, the joiner as well as the founder.
// That is how the joiner has a trinkle to move.
struct GuildWorld {
    std::string world = testsupport::worldWithNewPlayer(guildwalk::newFounder());
};

// GuildWorld precedes BinaryWalk so that the world path is built before it is handed to the
// constructor.
class GuildWalk : public ::testing::Test, protected GuildWorld, protected testsupport::BinaryWalk {
  protected:
    GuildWalk() : BinaryWalk(world) {}

    std::string shot(const std::string& name) const {
        return "sleep 400\n" + dumpLine(name) + screenshotLine(name);
    }
    // Reads one file of the world by its bare name, so "users" opens users.json. Nothing is
    // cached; call it again after a run to see the changes.
    json part(const std::string& name) const {
        std::ifstream in(world + "/" + name + ".json");
        return json::parse(in);
    }
    // Searches by name because the ids are given out at sign-up. The result is a copy, and null
    // when nobody has the name, so callers check is_object or compare its fields.
    json playerNamed(const std::string& name) const {
        const json users = part("users");
        for (const auto& [id, player] : users.items()) {
            if (player["user"]["user_name"] == name) {
                return player;
            }
        }
        return nullptr;
    }
    // The binary's data directory of the player on show swapped for the other one's.
    void switchPlayer(const std::string& keepAs, const std::string& restore) {
        // The current directory is moved away first, since the restored one takes its place. If
        // there is nothing to restore, no data directory is left and the next run starts as a new
        // player.
        std::filesystem::rename(dir + "/data", dir + "/" + keepAs);
        if (std::filesystem::exists(dir + "/" + restore)) {
            std::filesystem::rename(dir + "/" + restore, dir + "/data");
        }
    }
};

TEST_F(GuildWalk, APlayerFoundsAGuildASecondJoinsAndStocksItsWarehouse) {
    ASSERT_EQ(play("found", testsupport::signUpScript("wrenmaster", testsupport::Welcome::Closed) +
                                guildwalk::foundLamplighters(shot("guild-create")) +
                                shot("guild-hall-master")),
              0);
    // No data-joiner exists yet at this point, so the founder's data is set aside and the next run
    // begins at sign-up.
    switchPlayer("data-master", "data-joiner");
    ASSERT_EQ(play("apply", testsupport::signUpScript("wrenjoiner", testsupport::Welcome::Closed) +
                                "open guild_list\n"
                                "wait text Lamplighters\n" +
                                shot("guild-list") +
                                "tap text Lamplighters\n"
                                "wait text Lamplighters [LAMP]\n" +
                                shot("guild-hall-visitor") +
                                "tap text Apply\n"
                                "wait text Application Submitted\n"),
              0);
    json master = playerNamed("wrenmaster");
    ASSERT_TRUE(master.is_object());
    // The founder's id, first device and guild id come from the server's own files, because the
    // calls below are made in the founder's name while the binary's data directory belongs to the
    // joiner.
    const std::string masterId = std::to_string(master["user"]["id"].get<int>());
    const std::string device = master["auth"]["devices"][0];
    json guildId = master["user_data"]["guildid"];
    json lists =
        server.payload("api/guild_solicitations", {{"guildid", guildId.dump()}}, masterId, device);
    // Checked before the first entry is used below; the single application is the one the joiner
    // just sent.
    ASSERT_EQ(lists["data"]["applys"].size(), 1u);
    ASSERT_EQ(server.payload("api/guild_apply_accept",
                             {{"applyid", lists["data"]["applys"][0]["id"].dump()}}, masterId,
                             device)["success"],
              1);
    // Continues on the joiner's data, hence home without a sign-up. It must follow the acceptance,
    // as only then is the joiner a member who can stock the guild's warehouse.
    ASSERT_EQ(play("move",
                   "wait page home\n"
                   "wait text Moth Lantern\n"
                   "sleep 400\n"
                   "tap text Moth Lantern\n"
                   "sleep 200\n"
                   "drag 160 500 160 100\n"
                   "sleep 600\n"
                   "drag 160 500 160 100\n"
                   "sleep 600\n"
                   "drag 160 500 160 100\n"
                   "sleep 600\n" +
                       shot("guild-home") +
                       "tap text Move To Guild Warehouse\n"
                       "sleep 1000\n"
                       "open guild_detail\n"
                       "wait text wrenjoiner\n" +
                       shot("guild-hall-member")),
              0);
    EXPECT_EQ(received("api/warehouse_add"), 1);
    // Read again after the run, since an earlier copy would not show the move.
    json joiner = playerNamed("wrenjoiner");
    // 9901 is the lantern's key in the stash given to new players. Its absence, with the single
    // entry in the warehouse below, shows that the trinkle was moved and not copied.
    EXPECT_FALSE(joiner["user_items_stashed"].contains("9901"));
    // The guilds are keyed by id as text, so the number is dumped to its digits first.
    json wares = part("guilds")[guildId.dump()]["warehouse"];
    ASSERT_EQ(wares.size(), 1u);
    EXPECT_EQ(wares[0]["trinkle"]["name"], "Moth Lantern");
    EXPECT_EQ(wares[0]["created_by"], "wrenjoiner");
    expectShots({"guild-list", "guild-hall-master", "guild-hall-visitor", "guild-hall-member"});
}

}  // namespace
