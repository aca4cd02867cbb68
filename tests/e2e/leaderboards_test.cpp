// The leaderboards and the player list in the real binary, headless, against the development
// server on a world with more players, guild members and trophies: a full-mode player goes from
// home to the strength board, the trophy board overall and for one rarity, the guild board, and
// the player list with matches and without; each leaves a screenshot in build/e2e-screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/devserver_run.hpp"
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
    const std::string seeds = testsupport::sourceDir() + "/server/world/";
    json users = readJson(seeds + "users.json");
    json guilds = readJson(seeds + "guilds.json");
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

class Leaderboards : public ::testing::Test {
  protected:
    Leaderboards() {
        std::filesystem::create_directories(world);
        std::filesystem::create_directories(shots);
        seedWorld(world);
        server = std::make_unique<testsupport::DevServerRun>(world);
    }

    int play(const std::string& name, const std::string& script) {
        std::string file = dir + "/" + name + ".txt";
        std::ofstream(file) << script;
        std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy " +
                          testsupport::binaryDir() + "/drossmoor --headless --data-dir " + dir +
                          "/data --server " + server->url() + " --script " + file;
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The player signed up in the first run, in full mode past the tutorial: the server is
    // started again on its saved world with that change.
    void makeFullMode(const std::string& name) {
        server.reset();
        json users = readJson(world + "/users.json");
        for (auto& [id, player] : users.items()) {
            if (player["user_data"]["user_name"] == name) {
                player["user_data"]["mode"] = 1;
                player["user"]["tutorial"] = 1;
            }
        }
        writeJson(world + "/users.json", users);
        server = std::make_unique<testsupport::DevServerRun>(world);
    }
    json dump(const std::string& name) { return readJson(dir + "/" + name + ".json"); }
    static bool shows(const json& tree, const std::string& text) {
        for (const auto& object : tree["objects"]) {
            if (object.value("text", "") == text && object.value("alpha", 0.0) > 0) {
                return true;
            }
        }
        return false;
    }
    // Waits for the text, then dumps and photographs the screen under the name.
    std::string shoot(const std::string& text, const std::string& name) {
        return "wait text " + text + "\nsleep 500\ndump " + dir + "/" + name + ".json\n" +
               "screenshot " + shots + "/" + name + ".png\n";
    }

    std::string dir = testsupport::freshDir("e2e-boards");
    std::string world = dir + "/world";
    std::string shots = testsupport::binaryDir() + "/e2e-screenshots";
    std::unique_ptr<testsupport::DevServerRun> server;
};

TEST_F(Leaderboards, AFullModePlayerWalksTheBoardsAndThePlayerList) {
    ASSERT_EQ(play("sign-up",
                   "wait page new_user\n"
                   "tap image images/menu_pages/wide_entryfield.png\n"
                   "type wren_boards\n"
                   "tap image images/buttons/login_signup_UP.png\n"
                   "wait page home\n"),
              0);
    makeFullMode("wren_boards");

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
        EXPECT_TRUE(shows(strength, text)) << text;
    }
    json trophies = dump("leaderboard-trophies");
    for (const char* text : {"Overall", "RARITY", "[BELL] brannock", "quill", "wren_boards"}) {
        EXPECT_TRUE(shows(trophies, text)) << text;
    }
    json guilds = dump("leaderboard-guilds");
    EXPECT_EQ(guilds["page"], "leaderboard");
    for (const char* text : {"1.", "[BELL]", "Bell Divers", "Fogwardens"}) {
        EXPECT_TRUE(shows(guilds, text)) << text;
    }
    EXPECT_TRUE(shows(dump("user-list"), "[BELL] brannock"));
    EXPECT_TRUE(shows(dump("user-list-empty"), "Remind them to add the app, or check back later"));
    for (const char* shot : {"leaderboard-strength", "leaderboard-trophies", "leaderboard-rarity",
                             "leaderboard-guilds", "user-list", "user-list-empty"}) {
        EXPECT_GT(std::filesystem::file_size(shots + "/" + std::string(shot) + ".png"), 1000u)
            << shot;
    }
}

}  // namespace
