// The development server's game rules: a beginner leaving beginner mode once the trophy case
// meets the content's goals.
#include "server/devserver.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/devserver_run.hpp"
#include "tests/support/paths.hpp"

namespace {

using nlohmann::json;

// A kept world whose mira is patched, the other parts from the starting files.
std::string worldWithMira(const json& patch) {
    const std::string dir = testsupport::freshDir("rules-world");
    std::ifstream in(testsupport::sourceDir() + "/server/world/users.json");
    json users = json::parse(in);
    users["1"].merge_patch(patch);
    std::ofstream(dir + "/users.json") << users.dump();
    return dir;
}

json caseOf(double trophies, double sets, int mode) {
    return {{"summary", {{"num_total", trophies}, {"num_sets", sets}}},
            {"user_data", {{"mode", mode}}}};
}

int beginnerGoal(const char* key) {
    std::ifstream in(testsupport::sourceDir() + "/server/world/content.json");
    return json::parse(in).at(key).get<int>();
}

struct ModeCase {
    const char* what;
    int trophiesShort;
    int setsShort;
    int modeBefore;
    int modeAfter;
};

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
    EXPECT_EQ(put["data"]["user_data"]["mode"], 1);
    EXPECT_EQ(run.payload("api/get_user", {})["data"]["user_data"]["mode"], 1) << "and stays full";
}

}  // namespace
