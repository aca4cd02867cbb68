// The guild jobs: which trinkles qualify for starting a job, the list's rows and deadlines, an
// active job whose type the reply lacks, the end states of a job, the outlined trinkle rows, and
// against the development server the master starting a job, handing in nothing and then the
// trinkle that completes it.
#include "screens/guild_monsters.hpp"
#include "screens/guild_monster_attack.hpp"
#include "screens/guild_monster_summon.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/item-rows.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;
using screens_test::lastActionParamsOf;

// The type id and the research come in as JSON, so a case can send either one as a number or as
// text. The name is a filler that a test overwrites when it has to tell rows apart.
json owned(int id, json typeId, json research) {
    return {{"id", id}, {"trinkletypeid", typeId}, {"research", research}, {"name", "T"}};
}

TEST(QualifyingTrinkles, OnlyFullyResearchedTrinklesOfAskedTypesQualifyEquippedFirst) {
    // Trinkles 5 to 7 are equipped, 8 and 9 stashed. Number 5 falls one short on research, while 6
    // has its type and 8 its research as text, so the cases also check that text and numbers
    // compare alike.
    const json player = {
        {"items_equipped",
         {{"5", owned(5, 1001, 99)}, {"6", owned(6, "1001", 100)}, {"7", owned(7, 1003, 100)}}},
        {"items_stashed", {{"8", owned(8, 1001, "100")}, {"9", owned(9, 1002, 100)}}}};
    struct Case {
        const char* name;
        json summon;
        std::vector<int> ids;
    } cases[] = {
        {"research 100 qualifies, 99 does not; ids match as text", {{"1001", 2}}, {6, 8}},
        {"two asked types", {{"1002", 1}, {"1003", 1}}, {7, 9}},
        {"only guild members", {{"peeps", 3}}, {}},
        {"members and a type", {{"peeps", 3}, {"1002", 1}}, {9}},
    };
    // Both item groups are read once, since no case changes them. From here on this vector hides
    // the helper function of the same name.
    const std::vector<records::HeldTrinkle> owned = records::readOwnTrinkles(player);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The type record holds just an id and the needs of the case, so nothing else can sway
        // which trinkles qualify.
        const auto type = records::readGuildJobType({{"id", 1}, {"summon", c.summon}});
        ASSERT_TRUE(type);
        std::vector<int> ids;
        for (const records::HeldTrinkle& held : GamePages::QualifyingTrinkles(*type, owned)) {
            // The id is taken from the JSON the trinkle arrived in, which the held record keeps.
            const json& trinkle = held.sent;
            ids.push_back(trinkle["id"].get<int>());
        }
        // Comparing vectors checks the order too. For the first case 5 drops out at 99, then the
        // equipped 6 must come before the stashed 8; the result 8, 6 would fail.
        EXPECT_EQ(ids, c.ids);
    }
}

TEST(JobEndState, EachEndStateHasItsTitleAndTextAndARunningJobNone) {
    struct Case {
        json status;
        const char* title;
        const char* text;
    } cases[] = {
        {"victory", "Victory!", "Job completed!  Nice work."},
        {"fail", "Failure", "Job failed to complete in time."},
        {"disabled", "Not Available", "Job not active."},
    };
    // The status as the job reply's reader gives it.
    auto status = [](const json& sent) {
        // The monster and its id are the same for each status, so differences in the result come
        // from the status alone.
        return records::readGuildJobRecord({{"monster", {{"id", 4}}}, {"status", sent}})->status;
    };
    for (const Case& c : cases) {
        auto end = GamePages::JobEndState(status(c.status));
        // The end state is optional and is read in the next lines, so an absent one has to stop
        // the test here.
        ASSERT_TRUE(end) << c.status;
        EXPECT_EQ(end->title, c.title);
        EXPECT_EQ(end->text, c.text);
    }
    // A null status and the number 0 count as running just as the word does: no end state may be
    // made up for a value that names none.
    for (const json& running : {json("active"), json(), json(0)}) {
        EXPECT_FALSE(GamePages::JobEndState(status(running))) << running;
    }
}

TEST(JobGoalText, NamesEachGoalTypeAndMarksUnknownOnes) {
    const json types = {{"1003", {{"name", "Glass Eye"}}}};
    // JSON objects keep their keys sorted, which fixes the order 1003, 4444, peeps. Guild members
    // have no entry among the types given here, so they get the question marks like the unknown
    // 4444.
    EXPECT_EQ(GamePages::JobGoalText({{"1003", 1}, {"4444", 3}, {"peeps", 2}}, types),
              "Goal: Glass Eye (1), ???? (3), ???? (2)");
    // Without goals the label and its trailing space remain.
    EXPECT_EQ(GamePages::JobGoalText({}, types), "Goal: ");
}

class GuildJobs : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    GuildJobs() : ScreenFixture({.devServer = true}) {
        GamePages::registerScreens();
        stubPages({"trinkle_detail", "guild_list"});
    }
    // Mira is a plain member here, so the tests see the list as someone who may not start jobs. A
    // test that needs the master signs in again as Tomas.
    void SetUp() override { screens_test::signInAsMira(*this); }

    // A list reply as the screen reads it, with the catalogue of the development server's world.
    json listData(json active, json summonable = json::array({1, 2})) {
        // Type 1 asks for members only and type 2 for one trinkle, which gives each kind of need a
        // row. The durations 60 and 90 lie on either side of the change from minutes to hours.
        const json types = {{{"id", 1},
                             {"name", "Bog Wraith"},
                             {"summon", {{"peeps", 3}}},
                             {"goal", {{"1003", 1}}},
                             {"duration", 60}},
                            {{"id", 2},
                             {"name", "Lamp Moth Swarm"},
                             {"summon", {{"1002", 1}}},
                             {"goal", {{"1001", 1}}},
                             {"duration", 90}}};
        // The two types go in twice, keyed by id and as a list, so a test can remove the list and
        // leave the lookup in place. The trinkle types stay empty, so no trinkle name can come
        // from this reply.
        return {{"trinkletypehash", json::object()},
                {"monstertypeshash", {{"1", types[0]}, {"2", types[1]}}},
                {"active", std::move(active)},
                {"monstertypes", types},
                {"summonableids", std::move(summonable)}};
    }
    void tapText(const std::string& text) { screens_test::tapText(*this, text); }
    // True when the trinkle row that shows the name carries an outline.
    bool rowOutlined(const std::string& name) const {
        auto text = harness().findText(name);
        EXPECT_NE(text, nullptr) << name;
        // Climbs from the text to the nearest enclosing item row, because the outline belongs to
        // the row and not to the text.
        for (auto* group = text ? text->parent() : nullptr; group; group = group->parent()) {
            if (dynamic_cast<GameUtils::ItemRow*>(group) == nullptr) {
                continue;
            }
            // The outline is looked for among the row's direct children: a shape with a stroke
            // wider than 0. A shape that is only filled does not count.
            for (const auto& child : group->children()) {
                auto shape = std::dynamic_pointer_cast<engine::display::Shape>(child);
                if (shape && shape->strokeWidth() > 0) {
                    return true;
                }
            }
            // The search ends at the first row found, so an outline drawn further out is not taken
            // for this row's own.
            return false;
        }
        // Reached when the text is missing or stands in no row. A missing text has already failed
        // the expectation above, so a caller that expects no outline cannot pass by accident.
        return false;
    }
};

TEST_F(GuildJobs, TheListShowsActiveJobsWithTheirDeadlinesAndEachTypeWithItsNeeds) {
    harness().clock().setOsTime(1'800'000'000);
    // Read after the clock is set, since the deadlines below are offsets from this value.
    const std::int64_t now = adjusted_os_time();
    // The reply is handed over in the params. The two jobs give their type once as text and once
    // as a number, and both must find their type.
    open("guild_monsters",
         {{"monster_data", listData({{{"id", 7}, {"monstertypeid", "1"}, {"deadline", now}},
                                     {{"id", 8}, {"monstertypeid", 2}, {"deadline", now + 306}}})},
          {"api_call", true}});
    EXPECT_TRUE(showing("Active Jobs"));
    // A deadline equal to the present moment already counts as passed.
    EXPECT_TRUE(showing("Deadline: passed"));
    // 306 seconds are 5 times 60 plus 6.
    EXPECT_TRUE(showing("Deadline: 5m6s"));
    // Exactly 60 minutes are still written in minutes; the 90 of the other type become one hour
    // and thirty minutes.
    EXPECT_TRUE(showing("Duration: 60m"));
    EXPECT_TRUE(showing("Duration: 1h30m"));
    EXPECT_TRUE(showing("Requires: Guild Members (3)"));
    EXPECT_TRUE(showing("Requires: Moth Lantern (1)"))
        << "the name comes from the content database";
    EXPECT_TRUE(showing("Only the Guild Master may start jobs"));
    harness().tap(harness().findText("Bog Wraith"));
    harness().advance(400);
    EXPECT_TRUE(visitsOf("guild_monster_summon").empty()) << "a member's type rows do nothing";
}

TEST_F(GuildJobs, TheNeedsOfATypeTheGuildCanStartNowStandOutWhateverFormItsIdTakes) {
    // All three forms name type 2: text in a list, a bare text without a list, and a
    // floating-point number in a list.
    for (const json& summonable : {json::array({"2"}), json("2"), json::array({2.0})}) {
        open("guild_monsters",
             {{"monster_data", listData(json::array(), summonable)}, {"api_call", true}});
        auto startable = harness().findText("Requires: Moth Lantern (1)");
        auto waiting = harness().findText("Requires: Guild Members (3)");
        // Both texts are needed before their colours can be read. The form under test is printed
        // on failure because the loop reuses the same words.
        ASSERT_TRUE(startable && waiting) << summonable;
        // Type 2 is the startable one and takes the light header colour; type 1 is absent from the
        // ids and keeps the ordinary colour.
        EXPECT_EQ(startable->color(), cl_headertext_light.color()) << summonable;
        EXPECT_EQ(waiting->color(), cl_infotext.color()) << summonable;
    }
}

TEST_F(GuildJobs, WithoutActiveJobsOrTypesTheAvailableHeadingStandsOverAnEmptyBoxOneRowHigh) {
    json data = listData(json::array());
    // Only the list of types goes. The lookup by id still holds both, so the rows must depend on
    // the list.
    data.erase("monstertypes");
    open("guild_monsters", {{"monster_data", data}, {"api_call", true}});
    EXPECT_FALSE(showing("Active Jobs"));
    EXPECT_TRUE(showing("Available Jobs"));
    auto line = harness().findText("Only the Guild Master may start jobs");
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->parent(), nullptr);
    // The group around the line has to reach at least 60 further down than the line does. If the
    // box collapsed for lack of rows, the two lower edges would nearly meet.
    EXPECT_GE(line->parent()->contentBounds().yMax - line->contentBounds().yMax, 60)
        << "the empty box under the line";
}

TEST_F(GuildJobs, EverySecondTrinkleRowOfTheStartAndTheHandInIsOutlined) {
    json named = json::array();
    json equipped = json::object();
    int id = 11;
    for (const char* name : {"Amber", "Birch", "Cobalt"}) {
        // Type 1002 at research 100 meets the need of job type 2, so the start screen offers all
        // three.
        json trinkle = owned(id, 1002, 100);
        trinkle["name"] = name;
        named.push_back(trinkle);
        // The id is raised only after it has served as the key, so key and trinkle agree: 11, 12
        // and 13, which also keeps the names in their order.
        equipped[std::to_string(id++)] = trinkle;
    }
    // The start screen takes its trinkles from the signed-in player, so the player's items are
    // replaced. Emptying the stash keeps other rows from shifting which one is second.
    user::info["items_equipped"] = equipped;
    user::info["items_stashed"] = json::object();
    // The list is opened first because the start screen below gets only a type id and needs the
    // type's data from the list reply.
    open("guild_monsters", {{"monster_data", listData(json::array())}, {"api_call", true}});
    const std::function<void()> screens[] = {
        [this] {
            open("guild_monster_summon", {{"monstertype_id", 2}});
        },
        [this, named] {
            // The hand-in gets its rows from the eligible trinkles of the job reply instead of
            // from the player, so the same three names go in here.
            open("guild_monster_attack",
                 {{"monster_id", 4},
                  {"monster",
                   {{"monster", {{"id", 4}, {"name", "Moths"}, {"goal", {{"1002", 3}}}}},
                    {"status", "active"},
                    {"eligible", named}}},
                  {"api_call", true}});
        }};
    for (const auto& openScreen : screens) {
        openScreen();
        ASSERT_TRUE(showing("Available:"));
        // The first and third rows are plain and the second is outlined, so both screens must
        // begin their alternation with a plain row.
        EXPECT_FALSE(rowOutlined("Amber"));
        EXPECT_TRUE(rowOutlined("Birch"));
        EXPECT_FALSE(rowOutlined("Cobalt"));
    }
}

TEST_F(GuildJobs, AnActiveJobOfAMissingTypeShowsMarksAndStillOpens) {
    // With the target stubbed, the tap only records a visit and its params; no job reply is
    // needed.
    stubPages({"guild_monster_attack"});
    open("guild_monsters",
         {{"monster_data", listData({{{"id", 9}, {"monstertypeid", 77}, {"deadline", 0}}})},
          {"api_call", true}});
    auto marks = harness().findText("????");
    ASSERT_NE(marks, nullptr);
    harness().tap(marks);
    harness().advance(400);
    // The count is asserted before the first visit is read, and also shows that one tap opens the
    // job once.
    ASSERT_EQ(visitsOf("guild_monster_attack").size(), 1u);
    EXPECT_EQ(visitsOf("guild_monster_attack")[0]["monster_id"], 9);
}

TEST_F(GuildJobs, AnEndedJobShowsItsStateAndNoTrinklesWhateverIsEligible) {
    // This trinkle is of the very type the goal asks for, so its absence below is due to the
    // failed status.
    const json eligible = json::array({owned(103, 1003, 0)});
    open("guild_monster_attack",
         {{"monster_id", 4},
          {"monster",
           {{"monster",
             {{"id", 4}, {"name", "Bog Wraith"}, {"deadline", 0}, {"goal", {{"1003", 1}}}}},
            {"status", "fail"},
            {"eligible", eligible}}},
          {"api_call", true}});
    EXPECT_TRUE(showing("Failure"));
    EXPECT_TRUE(showing("Goal: Glass Eye (1)"));
    EXPECT_FALSE(showing("Use Trinkle"));
    EXPECT_FALSE(showing("Available:"));
}

TEST_F(GuildJobs, AReopenWithAJobWithoutAnIdLeavesForTheJobs) {
    screens_test::signInAsTomas(*this);
    // The id in the params does not make up for the one missing in the job itself: the reply is
    // refused, no new fetch is made, and the player lands on the list with an error.
    open("guild_monster_attack", {{"monster_id", 4},
                                  {"monster",
                                   {{"monster", {{"name", "Bog Wraith"}, {"goal", {{"1003", 1}}}}},
                                    {"status", "active"},
                                    {"eligible", json::array({owned(103, 1003, 0)})}}},
                                  {"api_call", true}});
    EXPECT_EQ(received("api/guild_monster"), 0);
    EXPECT_EQ(globalRegistry.current_page_name, "guild_monsters");
    EXPECT_TRUE(showing("Invalid response from server"));
}

TEST_F(GuildJobs, TheMasterStartsAJobAndHandsInTheTrinkleThatCompletesIt) {
    screens_test::signInAsTomas(*this);
    open("guild_monsters");
    // The list is fetched from the server this time, so nothing on it can be checked before the
    // replies are in.
    awaitReplies(*this);
    EXPECT_FALSE(showing("Active Jobs")) << "the world's job has run out and is over";
    EXPECT_FALSE(showing("Only the Guild Master may start jobs"));
    tapText("Lamp Moth Swarm");
    ASSERT_EQ(globalRegistry.current_page_name, "guild_monster_summon");
    ASSERT_TRUE(showing("Start Job"));
    // A tap on the row chooses the trinkle, and the start then sends the chosen ids as text.
    tapText("Moth Lantern");
    tapText("Start Job");
    ASSERT_EQ(globalRegistry.current_page_name, "guild_monsters");
    EXPECT_EQ(screens_test::lastParamsOf(*this, "api/guild_monster_summon")["trinkleids"], "202");
    // The same words now lead to the hand-in, because the started job is listed as active.
    tapText("Lamp Moth Swarm");
    ASSERT_EQ(globalRegistry.current_page_name, "guild_monster_attack");
    EXPECT_TRUE(showing("Goal: Rusty Compass (1)"));
    tapText("Use Trinkle");
    // With nothing chosen the request still goes out, but without the ids key, and the answer is a
    // message instead of a result.
    EXPECT_FALSE(lastActionParamsOf(*this, "api/guild_monster_attack").contains("trinkleids"));
    EXPECT_TRUE(showing("Pick the trinkles to use on the job")) << "nothing was chosen";
    // The message has to be closed before the page beneath it can be used again.
    GameUtils::KillModal();
    tapText("Rusty Compass");
    tapText("Use Trinkle");
    EXPECT_TRUE(showing("Victory!"));
    EXPECT_TRUE(showing("Job completed!  Nice work."));
}

TEST_F(GuildJobs, ThePlayerWithoutQualifyingTrinklesIsToldSo) {
    open("guild_monsters", {{"monster_data", listData(json::array())}, {"api_call", true}});
    // Type 1 needs members only, so no trinkle can qualify whatever the player owns, and the
    // screen offers no start.
    open("guild_monster_summon", {{"monstertype_id", 1}});
    EXPECT_TRUE(showing("you have none of the required trinkle"));
    EXPECT_FALSE(showing("Start Job"));
}

}  // namespace
