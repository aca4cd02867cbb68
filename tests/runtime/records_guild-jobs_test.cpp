// The guild job readers: job types of the catalogue and the replies, the job list, one job and
// the player's trinkles kept with their sent records.
#include "runtime/records/guild-jobs.hpp"
#include "tests/runtime/records_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;
using recordstest::with;
using recordstest::without;

// Round brackets choose the count-and-character constructor, giving 20,000 letters. The text is
// compared whole, so a reader that cut or refused long names would fail here.
const std::string kLong(20'000, 'x');

// Gives a fresh good record on each call, so a case can change one member without touching the
// others. Some counts are numbers while the goal count and duration are texts, so reading it
// plainly also covers conversion. It has no description or disable, which leaves their defaults to
// be checked.
json jobType() {
    return {{"id", 2},
            {"name", "Lamp Moth Swarm"},
            {"type", "swarm"},
            {"summon", {{"1002", 1}, {"peeps", 3}}},
            {"goal", {{"1001", "2"}}},
            {"duration", "90"},
            {"payout", 500}};
}

TEST(ReadGuildJobType, AGoodTypeReadsWholeAndBadIdsOrRequirementsAreIncomplete) {
    const auto good = records::readGuildJobType(jobType());
    ASSERT_TRUE(good) << good.reason();
    EXPECT_EQ(good->id, 2);
    EXPECT_EQ(good->name, "Lamp Moth Swarm");
    // The outer parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(good->summon, (records::JobRequirements{{"1002", 1}, {"peeps", 3}}));
    EXPECT_EQ(good->goal, (records::JobRequirements{{"1001", 2}})) << "a count as text";
    EXPECT_DOUBLE_EQ(good->duration, 90);
    EXPECT_EQ(good->payout, 500);
    EXPECT_EQ(good->description, "");
    EXPECT_EQ(good->disable, 0);

    // The id and the two requirement maps decide whether a type is complete; a duration of the
    // wrong kind does not. An empty list passes for a map, while a list holding numbers or a plain
    // text does not.
    struct Case {
        const char* name;
        json record;
        bool ok;
    } cases[] = {
        {"no id", without(jobType(), "id"), false},
        {"id as text", with(jobType(), "id", "2"), true},
        {"id -1", with(jobType(), "id", -1), false},
        {"id 0.5", with(jobType(), "id", 0.5), false},
        {"id 1e308", with(jobType(), "id", 1e308), false},
        {"id a list", with(jobType(), "id", json::array({2})), false},
        {"no summon", without(jobType(), "summon"), true},
        {"summon the empty list of an empty map", with(jobType(), "summon", json::array()), true},
        {"summon a text", with(jobType(), "summon", "peeps:3"), false},
        {"goal a list of numbers", with(jobType(), "goal", json::array({1, 2})), false},
        {"duration a list", with(jobType(), "duration", json::array({90})), true},
        {"a name of HTML and quotes", with(jobType(), "name", "<b>\"Moth\"</b> & 'co'"), true},
        {"a 20,000-character name", with(jobType(), "name", kLong), true},
        {"not a record", json::array({jobType()}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(records::readGuildJobType(c.record).ok(), c.ok) << c.name;
    }
    // The table only shows that such a record is accepted; this shows that no letter is lost. The
    // second check shows that a duration sent as a list falls back to 0.
    EXPECT_EQ(records::readGuildJobType(with(jobType(), "name", kLong))->name, kLong);
    EXPECT_DOUBLE_EQ(
        records::readGuildJobType(with(jobType(), "duration", json::array()))->duration, 0);
}

TEST(ReadGuildJobType, CountsAreKeptWithinBoundsAndOddOnesLeftOut) {
    // Numbers are pulled into range: 1e300 comes down to 1'000'000'000, -4 goes up to 0 and 2.7
    // loses its fraction to become 2. Counts that are no number, here "many" and a list, drop
    // their key altogether instead of reading as 0.
    const auto type = records::readGuildJobType(with(jobType(), "summon",
                                                     {{"1001", 1e300},
                                                      {"1002", -4},
                                                      {"1003", "many"},
                                                      {"1004", json::array()},
                                                      {"peeps", 2.7},
                                                      {"9x", 1}}));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->summon, (records::JobRequirements{
                                {"1001", 1'000'000'000}, {"1002", 0}, {"peeps", 2}, {"9x", 1}}))
        << "a key that names no type stays, to show as one";
}

// Guards the pair of reader and writer: a change to one that the other does not follow breaks the
// round trip.
TEST(GuildJobTypeRow, TheRowReadsBackAsTheSameType) {
    const auto type = records::readGuildJobType(jobType());
    ASSERT_TRUE(type);
    const json row = records::guildJobTypeRow(*type);
    // The row holds plain numbers even where the record sent texts, as the duration "90" did.
    EXPECT_EQ(row["summon"], (json{{"1002", 1}, {"peeps", 3}}));
    EXPECT_EQ(row["duration"], 90);
    const auto again = records::readGuildJobType(row);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->goal, type->goal);
    EXPECT_EQ(again->name, type->name);
    // A type without requirements must still write a record, not null, which is what an untouched
    // json value would be.
    EXPECT_EQ(records::guildJobTypeRow(records::GuildJobType{})["summon"], json::object());
}

// Nearly every list mixes good entries with one to be dropped: type "3" has no id, the second
// active job has none, one job type has the id "x", and the summonable ids hold an "x" between two
// numbers.
json jobList() {
    return {{"trinkletypehash", {{"1001", {{"id", 1001}, {"name", "Rusty Compass"}}}}},
            {"monstertypeshash", {{"2", jobType()}, {"3", without(jobType(), "id")}}},
            {"active",
             {{{"id", 7}, {"monstertypeid", "2"}, {"deadline", 1'800'000'000}},
              {{"monstertypeid", 2}},
              {{"id", 8}, {"monstertypeid", -1}}}},
            {"monstertypes", {jobType(), with(jobType(), "id", "x")}},
            {"summonableids", "2,x,3"}};
}

TEST(ReadGuildJobList, EntriesWithoutIdsAreLeftOutAndListsOfTheWrongKindAreIncomplete) {
    const auto list = records::readGuildJobList(jobList());
    ASSERT_TRUE(list) << list.reason();
    EXPECT_EQ(list->trinkletypehash.size(), 1u);
    ASSERT_EQ(list->monstertypeshash.size(), 1u);
    EXPECT_EQ(list->monstertypeshash.at(2).name, "Lamp Moth Swarm");
    // Three jobs are sent and only the one without its own id goes. The job with type id -1 stays
    // and merely has no type, so it moves up to index 1.
    ASSERT_EQ(list->active.size(), 2u);
    EXPECT_EQ(list->active[0].monstertypeid, 2);
    EXPECT_DOUBLE_EQ(list->active[0].deadline, 1'800'000'000);
    EXPECT_FALSE(list->active[1].monstertypeid) << "a type id -1 names no type";
    EXPECT_EQ(list->monstertypes.size(), 1u);
    // The text "2,x,3" is split at its commas, and the piece that is no id is skipped without
    // spoiling the rest.
    EXPECT_EQ(list->summonableids, (std::vector<records::Id>{2, 3}));

    // A bad entry costs only itself, but a list or map of the wrong kind makes the whole reply
    // incomplete. The summonable ids are the exception: even a record in their place is let
    // through. Missing members are fine.
    struct Case {
        const char* name;
        json data;
        bool ok;
    } cases[] = {
        {"an empty reply", json::object(), true},
        {"maps as the empty list",
         {{"monstertypeshash", json::array()}, {"trinkletypehash", json::array()}},
         true},
        {"active a record", with(jobList(), "active", {{"id", 7}}), false},
        {"active a number", with(jobList(), "active", 7), false},
        {"job types a text", with(jobList(), "monstertypes", "1,2"), false},
        {"the type map a number", with(jobList(), "monstertypeshash", 2), false},
        {"the trinkle types a text", with(jobList(), "trinkletypehash", "1001"), false},
        {"summonable ids a record", with(jobList(), "summonableids", {{"a", 1}}), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(records::readGuildJobList(c.data).ok(), c.ok) << c.name;
    }
}

json jobReply() {
    return {
        {"monster",
         {{"id", 4}, {"name", "Bog Wraith"}, {"deadline", "1800000000"}, {"goal", {{"1003", 1}}}}},
        {"status", "active"},
        {"eligible", {{{"id", 103}, {"trinkletypeid", 1003}}, {{"name", "no id"}}}}};
}

TEST(ReadGuildJobRecord, TheJobNeedsItsIdAndEligibleTrinklesKeepTheirSentRecords) {
    const auto job = records::readGuildJobRecord(jobReply());
    ASSERT_TRUE(job) << job.reason();
    EXPECT_EQ(job->monster.id, 4);
    EXPECT_EQ(job->monster.name, "Bog Wraith");
    EXPECT_DOUBLE_EQ(job->monster.deadline, 1'800'000'000);
    EXPECT_EQ(job->monster.goal, (records::JobRequirements{{"1003", 1}}));
    EXPECT_EQ(job->status, "active");
    // Stops the test on a wrong size, since the next lines index the first element.
    ASSERT_EQ(job->eligible.size(), 1u) << "a trinkle without an id is left out";
    EXPECT_EQ(job->eligible[0].trinkle.trinkletypeid, 1003);
    // The sent record is compared as json, so it must hold exactly the members that came, with
    // nothing added or converted.
    EXPECT_EQ(job->eligible[0].sent, (json{{"id", 103}, {"trinkletypeid", 1003}}));

    json noJob = jobReply();
    noJob.erase("monster");
    // The id, goal and name sit inside monster, one level below the reply's own members, so these
    // cases edit a copy directly.
    json badId = jobReply();
    badId["monster"]["id"] = 0.5;
    json hugeId = jobReply();
    hugeId["monster"]["id"] = 1e308;
    json badGoal = jobReply();
    badGoal["monster"]["goal"] = "1003:1";
    json hostile = jobReply();
    hostile["monster"]["name"] = "<script>alert(\"x\")</script>" + kLong;
    // Only a bad job or an eligible member that is neither list nor map makes the reply
    // incomplete. A map of trinkles is accepted like a list, and a missing eligible or status is
    // no failure.
    struct Case {
        const char* name;
        json data;
        bool ok;
    } cases[] = {
        {"no job", noJob, false},
        {"a job id 0.5", badId, false},
        {"a job id 1e308", hugeId, false},
        {"a goal as text", badGoal, false},
        {"eligible a number", with(jobReply(), "eligible", 103), false},
        {"eligible as a map", with(jobReply(), "eligible", {{"103", {{"id", 103}}}}), true},
        {"no eligible", without(jobReply(), "eligible"), true},
        {"no status", without(jobReply(), "status"), true},
        {"a hostile name", hostile, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(records::readGuildJobRecord(c.data).ok(), c.ok) << c.name;
    }
    // A status sent as the number 0 becomes the text "0", not an empty text.
    EXPECT_EQ(records::readGuildJobRecord(with(jobReply(), "status", 0))->status, "0");
    EXPECT_EQ(records::readGuildJobRecord(hostile)->monster.name,
              hostile["monster"]["name"].get<std::string>())
        << "texts are kept as sent; the screens decide how to show them";
}

TEST(ReadOwnTrinkles, EquippedComeFirstThenTheBagAndOddMapsReadAsEmpty) {
    // The json library keeps record members sorted by key, so the equipped trinkles come out as 5
    // then 6. In the bag, 8 is kept and -1 is dropped, which gives 5, 6, 8.
    const json info = {{"items_equipped", {{"5", {{"id", 5}}}, {"6", {{"id", "6"}}}}},
                       {"items_stashed", {{{"id", 8}}, {{"id", -1}}}}};
    std::vector<records::Id> ids;
    for (const records::HeldTrinkle& held : records::readOwnTrinkles(info)) {
        ids.push_back(held.trinkle.id);
    }
    EXPECT_EQ(ids, (std::vector<records::Id>{5, 6, 8}));
    // The read id is the number 6, yet the sent record keeps its text "6".
    EXPECT_EQ(records::readOwnTrinkles(info)[1].sent, (json{{"id", "6"}}));
    EXPECT_TRUE(records::readOwnTrinkles({{"items_equipped", "5"}, {"items_stashed", 8}}).empty());
    EXPECT_TRUE(records::readOwnTrinkles(nullptr).empty());
}

TEST(ReadGuildJobAttackResult, BothThePlayerAndTheJobMustBeComplete) {
    // The attack reply is one flat record: the job's members and the player's lie side by side, so
    // the job reply can serve as its base.
    json reply = jobReply();
    reply["user"] = {{"id", 2}, {"user_name", "tomas"}};
    reply["user_data"] = {{"id", 2}, {"money", 40}};
    reply["unread_messages"] = json::array();
    const auto read = records::readGuildJobAttackResult(reply);
    ASSERT_TRUE(read) << read.reason();
    EXPECT_EQ(read->player.user_data.money, 40);
    EXPECT_EQ(read->job.monster.id, 4);

    // There is no expected flag because each of these cases must fail, and each must also give a
    // reason. A wrong eligible list is enough to fail it, just as it is for a job read alone.
    struct Case {
        const char* name;
        json data;
    } cases[] = {
        {"no player", jobReply()},
        {"no job", without(reply, "monster")},
        {"a player id 0.5", with(reply, "user", {{"id", 0.5}})},
        {"eligible a text", with(reply, "eligible", "103")},
    };
    for (const Case& c : cases) {
        const auto incomplete = records::readGuildJobAttackResult(c.data);
        EXPECT_FALSE(incomplete) << c.name;
        EXPECT_FALSE(incomplete.reason().empty()) << c.name;
    }
}

}  // namespace
