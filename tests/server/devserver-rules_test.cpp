// The development server's game rules: a beginner leaving beginner mode once the trophy case
// meets the content's goals, the trophy case's summary, and the achievements each deed earns
// once.
#include "server/devserver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "protocol/request.hpp"
#include "tests/support/devserver_run.hpp"
#include "tests/support/paths.hpp"

namespace {

using nlohmann::json;

// A kept world whose mira is patched, the other parts from the starting files.
std::string worldWithMira(const json& patch) {
    // Only users.json is put into the directory.
    const std::string dir = testsupport::freshDir("rules-world");
    std::ifstream in(testsupport::sourceDir() + "/server/world/users.json");
    json users = json::parse(in);
    // A merge patch goes into nested objects and leaves the fields it does not name, so a patch of
    // the mode keeps mira's gold. An array is replaced whole: a patched achievements list is the
    // entire list afterwards.
    users["1"].merge_patch(patch);
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before a server is started on the directory.
    std::ofstream(dir + "/users.json") << users.dump();
    return dir;
}

// The counts go in as doubles, so the file holds 4.0 and not 4 for a count of four. The server has
// to compare such counts with the content's goals.
json caseOf(double trophies, double sets, int mode) {
    return {{"summary", {{"num_total", trophies}, {"num_sets", sets}}},
            {"user_data", {{"mode", mode}}}};
}

// The goals are read from the content file, so the cases follow when a goal is changed there. A
// missing key throws here and does not pass as a goal of 0.
int beginnerGoal(const char* key) {
    std::ifstream in(testsupport::sourceDir() + "/server/world/content.json");
    return json::parse(in).at(key).get<int>();
}

// The two short fields are distances below the goals and are subtracted from them: 1 leaves mira
// one under, and -2 puts her two over.
struct ModeCase {
    const char* what;
    int trophiesShort;
    int setsShort;
    int modeBefore;
    int modeAfter;
};

// Covers a beginner whose saved counts already meet the goals before any trophy is placed: the
// fetch alone has to change the mode. The last row starts in mode 2 with both goals met, which
// shows that the change applies to a beginner and does not set the mode to 1 for everyone.
TEST(BeginnerMode, TheFetchTurnsABeginnerFullOnlyOnceTheGoalsAreMet) {
    const int trophies = beginnerGoal("beginner_mode_trophies");
    const int sets = beginnerGoal("beginner_mode_sets");
    const ModeCase cases[] = {
        {"both goals met", 0, 0, 0, 1},
        {"more than the goals", -2, -1, 0, 1},
        {"one trophy short", 1, 0, 0, 0},
        {"one set short", 0, 1, 0, 0},
        {"already past beginner mode", 0, 0, 2, 2},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world and server per case, because a fetch that turns mira full changes the world
        // it ran in.
        testsupport::DevServerRun run(
            worldWithMira(caseOf(trophies - c.trophiesShort, sets - c.setsShort, c.modeBefore)));
        json reply = run.payload("api/get_user", {});
        ASSERT_EQ(reply["success"], 1) << reply.dump();
        EXPECT_EQ(reply["data"]["user_data"]["mode"], c.modeAfter);
    }
}

TEST(BeginnerMode, TheTrophyThatMeetsTheGoalTurnsThePlayerFullInItsReply) {
    const int trophies = beginnerGoal("beginner_mode_trophies");
    const int sets = beginnerGoal("beginner_mode_sets");
    testsupport::DevServerRun run(worldWithMira(caseOf(trophies - 1, sets, 0)));
    json put = run.payload("api/trophy_put", {{"usertrinkles", "102"}});
    ASSERT_EQ(put["success"], 1) << put.dump();
    // The mode is checked in the reply to the put itself, since a later fetch could also have made
    // the change and would hide a put that did not.
    EXPECT_EQ(put["data"]["user_data"]["mode"], 1);
    EXPECT_EQ(run.payload("api/get_user", {})["data"]["user_data"]["mode"], 1) << "and stays full";
}

// The patch gives rarity 2 one trophy of average quality 4. Placing one of quality 2 makes the
// count 2 and the average (4 * 1 + 2) / 2 = 3.0. The rarities are text because they are keys of a
// JSON object.
TEST(TrophyCase, ATrophyCountsIntoItsRarityAndItsAverageQuality) {
    testsupport::DevServerRun run(
        worldWithMira({{"summary", {{"num_rarity", {{"2", 1}}}, {"ave_quality", {{"2", 4}}}}}}));
    json put = run.payload("api/trophy_put", {{"usertrinkles", "102"}});  // rarity 2, quality 2
    ASSERT_EQ(put["success"], 1) << put.dump();
    EXPECT_EQ(put["data"]["summary"]["num_rarity"]["2"], 2);
    EXPECT_EQ(put["data"]["summary"]["ave_quality"]["2"], 3.0);
}

// Asks the server afresh, so the tests see the list it holds now and do not depend on what a
// deed's own reply carries.
json achievementsOf(const testsupport::DevServerRun& run) {
    return run.payload("api/get_user", {})["data"]["user_data"]["achievements"];
}

struct Deed {
    const char* action;
    protocol::Params params;
    const char* achievement;
};

// Each deed is done twice: the second time (done again, or refused for want of parts) earns
// nothing more, and no deed earns another's achievement.
TEST(Achievements, EachDeedEarnsItsAchievementOnce) {
    const Deed deeds[] = {
        {"api/rakkle", {}, "1"},
        {"api/workbench_combine", {{"trinkleset", "1"}}, "2"},
        {"api/buy", {{"id", "30003"}}, "3"},
    };
    // A new server for each deed lets the final list be compared whole: an achievement left by
    // another deed would show as a second entry.
    for (const Deed& deed : deeds) {
        SCOPED_TRACE(deed.action);
        testsupport::DevServerRun run;
        ASSERT_EQ(achievementsOf(run), json::array());
        // The first time must succeed. The reply to the second is ignored, since it differs
        // between deeds: the combine has used up its parts by then.
        ASSERT_EQ(run.payload(deed.action, deed.params)["success"], 1);
        run.payload(deed.action, deed.params);
        EXPECT_EQ(achievementsOf(run), json::array({deed.achievement}));
    }
}

// The saved list holds the number 1, while a rakkle earns the text "1". The server has to see them
// as the same achievement. JSON equality tells 1 from "1", so the final check fails both on a
// second entry and on a rewritten one.
TEST(Achievements, AnEarlierListWithANumberIdGetsNoTextTwin) {
    testsupport::DevServerRun run(worldWithMira({{"user_data", {{"achievements", {1}}}}}));
    ASSERT_EQ(run.payload("api/rakkle", {})["success"], 1);
    EXPECT_EQ(achievementsOf(run), json::array({1}));
}

TEST(Achievements, FoundingAGuildEarnsTheGuildsFirst) {
    testsupport::DevServerRun run(worldWithMira({{"user_data", {{"money", 20000}}}}));
    json made = run.payload("api/guild_create", {{"name", "Peat Cutters"}, {"shortname", "PEAT"}});
    ASSERT_EQ(made["success"], 1) << made.dump();
    // Dumping a numeric id gives its bare digits, which is the form a request parameter takes.
    const std::string id = made["data"]["guild"]["id"].dump();
    json hall = run.payload("api/guild_info", {{"guildid", id}});
    EXPECT_EQ(hall["data"]["guild"]["achievements"], json::array({"1"}));
    // The rows are copied out of the reply so that the iterator found below stays valid. The new
    // guild is looked up by name because the list's order and its other guilds are not fixed here.
    const json rows = run.payload("api/guild_list", {})["data"]["list"];
    auto row = std::find_if(rows.begin(), rows.end(),
                            [](const json& r) { return r["name"] == "Peat Cutters"; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ((*row)["num_achievements"], 1) << "the list orders by the count";
}

}  // namespace
