// The leaderboards and the player list in the real binary, headless, against the development
// server on a world with more players, guild members and trophies: a full-mode player goes from
// home to the strength board, the trophy board overall and for one rarity, the guild board, and
// the player list with matches and without; each leaves a screenshot in build/e2e-screenshots.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/binary_walk.hpp"
#include "tests/support/paths.hpp"

namespace {

using nlohmann::json;

json readJson(const std::string& file) {
    std::ifstream in(file);
    return in ? json::parse(in) : json();
}

void writeJson(const std::string& file, const json& value) {
    std::ofstream(file) << value.dump(1);
}

struct Extra {
    int id;
    const char* name;
    int guild;  // 0: none
    int trophies;
    int attack, defense;
};
// Three guild members and one player without a guild, ranked apart by trophies and strength.
const Extra kExtras[] = {{3, "brannock", 2, 14, 9, 6},
                         {4, "sedge", 2, 9, 3, 8},
                         {5, "orla", 3, 5, 12, 4},
                         {6, "quill", 0, 2, 2, 2}};

// A player made from tomas's record: the name, the guild, the trophies (all of rarity 5) and one
// equipped trinkle of the given strength.
json extraPlayer(json player, const Extra& extra, const json& guilds) {
    player["user"]["id"] = extra.id;
    player["user"]["user_name"] = extra.name;
    player["user_data"]["id"] = extra.id;
    player["user_data"]["user_name"] = extra.name;
    player["auth"] = {{"devices", json::array()}};
    player["user_data"].erase("guildid");
    player.erase("guild");
    if (extra.guild != 0) {
        const json& guild = guilds[std::to_string(extra.guild)];
        player["user_data"]["guildid"] = extra.guild;
        player["guild"] = {
            {"id", extra.guild}, {"name", guild["name"]}, {"shortname", guild["shortname"]}};
    }
    player["is_guild_master"] = false;
    player["summary"]["num_total"] = extra.trophies;
    player["summary"]["num_rarity"]["5"] = extra.trophies;
    const int trinkle = 900 + extra.id;
    player["user_items_equipped"] = {{std::to_string(trinkle),
                                      {{"id", trinkle},
                                       {"trinkletypeid", 1001},
                                       {"name", "Rusty Compass"},
                                       {"location", "equipped"},
                                       {"quality", 1},
                                       {"rarity", 1},
                                       {"attack", extra.attack},
                                       {"defense", extra.defense},
                                       {"life", 10},
                                       {"ownerid", extra.id}}}};
    return player;
}

// The seeded world with the extra players, kept in dir.
void seedWorld(const std::string& dir) {
    const std::string shipped = testsupport::sourceDir() + "/server/world/";
    json users = readJson(shipped + "users.json");
    json guilds = readJson(shipped + "guilds.json");
    for (const Extra& extra : kExtras) {
        users[std::to_string(extra.id)] = extraPlayer(users["2"], extra, guilds);
        if (extra.guild != 0) {
            guilds[std::to_string(extra.guild)]["members"].push_back(
                {{"id", extra.id}, {"role", "member"}});
        }
    }
    writeJson(dir + "/users.json", users);
    writeJson(dir + "/guilds.json", guilds);
}

// The seeded world with the extra players, where new players start in full mode past the
// tutorial.
std::string boardsWorld() {
    std::string world = testsupport::worldWithNewPlayer(
        {{"user", {{"tutorial", 1}}}, {"user_data", {{"mode", 1}}}});
    seedWorld(world);
    return world;
}

class Leaderboards : public ::testing::Test, protected testsupport::BinaryWalk {
  protected:
    Leaderboards() : BinaryWalk(boardsWorld()) {}

    // Waits for the text, then dumps and photographs the screen under the name.
    std::string shoot(const std::string& text, const std::string& name) const {
        return "wait text " + text + "\nsleep 500\n" + dumpLine(name) + screenshotLine(name);
    }
};

TEST_F(Leaderboards, AFullModePlayerWalksTheBoardsAndThePlayerList) {
    ASSERT_EQ(play("sign-up", testsupport::signUpScript("wren_boards")), 0);

    // The More menu's way in: the strength board; the strip leads on.
    const std::string found =
        json{{"type", "Found Users"},
             {"users", json::array({{{"user_data", {{"id", 3}, {"user_name", "brannock"}}},
                                     {"guild_shortname", "BELL"}},
                                    {{"user_data", {{"id", 6}, {"user_name", "quill"}}}}})}}
            .dump();
    ASSERT_EQ(play("boards",
                   "wait page home\n"
                   "sleep 400\n"
                   "open leaderboard_strength\n" +
                       shoot("Current strength leaders", "leaderboard-strength") +
                       "tap image images/buttons/leaderbrd_trophies_UP.png\n" +
                       shoot("Overall", "leaderboard-trophies") +
                       "open leaderboard {\"rarity\": 5}\n" + shoot("Rare", "leaderboard-rarity") +
                       "tap image images/buttons/leaderbrd_guild_UP.png\n" +
                       shoot("Bell Divers", "leaderboard-guilds") + "open user_list " + found +
                       "\n" + shoot("Found Users:", "user-list") + "open user_list\n" +
                       shoot("No Users found", "user-list-empty")),
              0);

    json strength = dump("leaderboard-strength");
    EXPECT_EQ(strength["page"], "leaderboard_strength");
    for (const char* text :
         {"KING OF THE HILL", "Hour:", "orla", "[ADR] orla", "[BELL] brannock"}) {
        EXPECT_TRUE(shows(strength, "text", text)) << text;
    }
    json trophies = dump("leaderboard-trophies");
    for (const char* text : {"Overall", "RARITY", "[BELL] brannock", "quill", "wren_boards"}) {
        EXPECT_TRUE(shows(trophies, "text", text)) << text;
    }
    json guilds = dump("leaderboard-guilds");
    EXPECT_EQ(guilds["page"], "leaderboard");
    for (const char* text : {"1.", "[BELL]", "Bell Divers", "Fogwardens"}) {
        EXPECT_TRUE(shows(guilds, "text", text)) << text;
    }
    EXPECT_TRUE(shows(dump("user-list"), "text", "[BELL] brannock"));
    EXPECT_TRUE(
        shows(dump("user-list-empty"), "text", "Remind them to add the app, or check back later"));
    expectShots({"leaderboard-strength", "leaderboard-trophies", "leaderboard-rarity",
                 "leaderboard-guilds", "user-list", "user-list-empty"});
}

}  // namespace
