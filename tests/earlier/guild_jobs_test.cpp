// The earlier guild job screens through the earlier router: the jobs list's rows and an active job
// whose type the reply lacks, which trinkles qualify for starting a job, the end states of a job,
// and against the development server the master starting a job and handing in what completes it.
#include "earlier/guild_jobs.hpp"

#include <gtest/gtest.h>

#include "earlier/screens.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;

// Opens the guild job screens through the real earlier router, with two neighbouring pages
// replaced by an empty stub that logs its name. Three tests pass in hand-made data with api_call
// set to reach deadlines, research values and end states exactly; the last plays a whole job
// against the development server. The helpers build that data: kTypes holds two job types,
// listData wraps them with the active jobs, and owned makes a trinkle. SetUp signs in mira, a
// plain member, so a test that needs the master signs in tomas itself.
std::vector<std::string>& stubVisits() {
    static std::vector<std::string> log;
    return log;
}

// Takes the name from the registry, not from its parameters, so one function can stand in for
// several pages.
earlier::GamePages::PageGroup stub(const PageParams&) {
    stubVisits().push_back(globalRegistry.current_page_name);
    return {.group = engine::display::newGroup()};
}

// The type is fixed at 1002, the one the second job type asks for; research is json so that a test
// can pass a number or text.
json owned(int id, const char* name, json research) {
    return {{"id", id}, {"trinkletypeid", 1002}, {"research", research}, {"name", name}};
}

// The first type asks for three guild members and no trinkle, the second for one trinkle of type
// 1002. Durations are in minutes: 90 is shown as 1h30m.
const json kTypes = {
    {{"id", 1}, {"name", "Bog Wraith"}, {"summon", {{"peeps", 3}}}, {"duration", 60}},
    {{"id", 2}, {"name", "Lamp Moth Swarm"}, {"summon", {{"1002", 1}}}, {"duration", 90}}};

// Gives the types twice, as a lookup keyed by the id as text and as a list. An active job whose
// type id is not among the keys has no name to show.
json listData(json active) {
    return {{"trinkletypehash", json::object()},
            {"monstertypeshash", {{"1", kTypes[0]}, {"2", kTypes[1]}}},
            {"active", std::move(active)},
            {"monstertypes", kTypes},
            {"summonableids", {2}}};
}

class EarlierGuildJobs : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    EarlierGuildJobs() : ScreenFixture({.devServer = true}) {}
    void SetUp() override {
        screens_test::signInAsMira(*this);
        stubVisits().clear();
        auto screens = earlier::GamePages::screens();
        // Copied into a vector because the stub entries are added to the real ones before the
        // router takes the table.
        std::vector<earlier::GamePages::PageEntry> table(screens.begin(), screens.end());
        for (const char* name : {"trinkle_detail", "guild_list"}) {
            table.push_back({name, stub});
        }
        earlier::GamePages::UseRouter(table);
    }
    void tapText(const std::string& text) { screens_test::tapTextAndAwait(*this, text); }
};

TEST_F(EarlierGuildJobs, TheListShowsDeadlinesMarksAMissingTypeAndTellsAMemberWhoStartsJobs) {
    // The clock is set before now is read, so the remaining times come out exact. A deadline equal
    // to now already counts as passed, and 306 seconds more read 5m6s.
    harness().clock().setOsTime(1'800'000'000);
    const std::int64_t now = adjusted_os_time();
    open("guild_monsters",
         {{"monster_data", listData({{{"id", 7}, {"monstertypeid", "2"}, {"deadline", now}},
                                     {{"id", 9}, {"monstertypeid", 77}, {"deadline", now + 306}}})},
          {"api_call", true}});
    for (const char* text : {"Guild Jobs", "Active Jobs", "Deadline: passed", "Deadline: 5m6s",
                             "Available Jobs", "Only the Guild Master may start jobs",
                             "Requires: Guild Members (3)", "Duration: 1h30m"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    tapText("Bog Wraith");
    EXPECT_EQ(globalRegistry.current_page_name, "guild_monsters")
        << "a member's type rows do nothing";
    tapText("????");
    EXPECT_EQ(screens_test::lastActionParamsOf(*this, "api/guild_monster"),
              (json{{"monsterid", "9"}}))
        << "the row of a job of a missing type still opens the job";
}

TEST_F(EarlierGuildJobs, OnlyFullyResearchedTrinklesOfTheAskedTypeAreOfferedEquippedFirst) {
    // The list goes first, since the page for starting a job is given only a type id while the
    // types come with the list's data.
    open("guild_monsters", {{"monster_data", listData(json::array())}, {"api_call", true}});
    // All three trinkles are of the wanted type, so only research decides: 99 is left out, while
    // 100 qualifies both as a number and as text.
    user::info["items_equipped"] = {{"5", owned(5, "Dim Lantern", 99)},
                                    {"6", owned(6, "Full Lantern", 100)}};
    user::info["items_stashed"] = {{"8", owned(8, "Bag Lantern", "100")}};
    open("guild_monster_summon", {{"monstertype_id", 2}});
    EXPECT_TRUE(showing("Available:"));
    EXPECT_FALSE(showing("Dim Lantern")) << "research 99";
    auto equipped = harness().findText("Full Lantern");
    auto bagged = harness().findText("Bag Lantern");
    ASSERT_NE(equipped, nullptr);
    ASSERT_NE(bagged, nullptr);
    // A smaller yMin is higher on the page, so the equipped trinkle stands above the one from the
    // bag.
    EXPECT_LT(equipped->contentBounds().yMin, bagged->contentBounds().yMin);
    EXPECT_TRUE(showing("Start Job"));

    open("guild_monster_summon", {{"monstertype_id", 1}});
    EXPECT_TRUE(showing("you have none of the required trinkle")) << "guild members only";
    EXPECT_FALSE(showing("Start Job"));
}

TEST_F(EarlierGuildJobs, AnEndedJobShowsItsStateAndTakesNothingWhateverIsEligible) {
    // A null title marks the job still running, the only case that offers trinkles. The deadline
    // is 0 in all four, so the state shown follows the status and not the time.
    const struct {
        const char* status;
        const char* title;
        const char* line;
    } cases[] = {{"victory", "Victory!", "Job completed!  Nice work."},
                 {"fail", "Failure", "Job failed to complete in time."},
                 {"disabled", "Not Available", "Job not active."},
                 {"active", nullptr, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        open("guild_monster_attack",
             {{"monster_id", 4},
              {"monster",
               {{"monster",
                 {{"id", 4}, {"name", "Bog Wraith"}, {"deadline", 0}, {"goal", {{"4444", 3}}}}},
                {"status", c.status},
                {"eligible", {owned(103, "Glass Eye", 0)}}}},
              {"api_call", true}});
        // Goal type 4444 has no known name, so it reads as question marks with its count of 3.
        EXPECT_TRUE(showing("Goal: ???? (3)"));
        EXPECT_TRUE(showing("only non-researched items may be used on the job"));
        EXPECT_EQ(showing("Use Trinkle"), c.title == nullptr);
        EXPECT_EQ(showing("Glass Eye"), c.title == nullptr);
        if (c.title) {
            EXPECT_TRUE(showing(c.title));
            EXPECT_TRUE(showing(c.line));
        }
    }
}

TEST_F(EarlierGuildJobs, TheMasterStartsAJobAndHandsInTheTrinkleThatCompletesIt) {
    screens_test::signInAsTomas(*this);
    earlier::GamePages::ChangePage("guild_monsters");
    screens_test::awaitReplies(*this);
    EXPECT_FALSE(showing("Only the Guild Master may start jobs"));
    tapText("Lamp Moth Swarm");
    ASSERT_EQ(globalRegistry.current_page_name, "guild_monster_summon");
    // The tap selects the trinkle; its id, 202, is what the start request sends below.
    tapText("Moth Lantern");
    tapText("Start Job");
    ASSERT_EQ(globalRegistry.current_page_name, "guild_monsters");
    EXPECT_EQ(screens_test::lastActionParamsOf(*this, "api/guild_monster_summon"),
              (json{{"monstertypeid", "2"}, {"trinkleids", "202"}}));
    // The same name now leads to the running job, where before the start it led to the page for
    // starting one.
    tapText("Lamp Moth Swarm");
    ASSERT_EQ(globalRegistry.current_page_name, "guild_monster_attack");
    EXPECT_TRUE(showing("Goal: Rusty Compass (1)"));
    tapText("Rusty Compass");
    tapText("Use Trinkle");
    // The goal was a single compass, so the one handed in completes the job.
    EXPECT_TRUE(showing("Victory!"));
}

}  // namespace
