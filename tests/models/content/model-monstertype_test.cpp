/*
 * Tests how job types turn their requirements from maps of counts into text for the database and
 * back. StoreMonstertypeInDB writes "peeps:3,1001:2" for a map and fills in columns the record
 * leaves out, and the getters decode the text again through the same form that Unserialize is
 * tested on directly. The refusal tests read the table afterwards, so that an exception thrown
 * after a write would be noticed.
 */
#include "models/model-monstertype.hpp"

#include "tests/models/content/catalogue.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using contenttest::catalogue;
using nlohmann::json;

using JobTypes = contenttest::ContentDatabase;

TEST(MonstertypeUnserialize, RequirementTextsDecodeToMapsOfCounts) {
    struct Case {
        json stored;
        json decoded;
    };
    // Ids are brought to one form, so "1001.0" becomes "1001" and "007" becomes "7", while a count
    // may be a fraction such as 1.5. In the last case only "1001:2" survives: the other parts lack
    // a count, have one that is no number, or name neither "peeps" nor an id.
    const Case cases[] = {
        {"peeps:3,1001:2", {{"peeps", 3}, {"1001", 2}}},
        {"1001:2,peeps:3", {{"peeps", 3}, {"1001", 2}}},
        {"", json::object()},
        {nullptr, json::object()},
        {"1001.0:2,007:1.5", {{"1001", 2}, {"7", 1.5}}},
        {"junk,1001:2,sheep:4,1002:x,1003", {{"1001", 2}}},
    };
    for (const auto& c : cases) {
        json row = {{"id", 1}, {"summon", c.stored}, {"goal", c.stored}};
        GameMonstertype::Unserialize(row);
        EXPECT_EQ(row["summon"], c.decoded) << c.stored;
        EXPECT_EQ(row["goal"], c.decoded) << c.stored;
    }
}

TEST_F(JobTypes, AStoredReplyRecordReadsBackWithItsRequirementsAndDefaults) {
    store(catalogue());
    struct Case {
        const char* what;
        json goal;
    };
    const Case cases[] = {{"an empty map", json::object()}, {"an empty list", json::array()}};
    for (const auto& c : cases) {
        // Both rounds write id 8, so the second replaces the first row. The record leaves out
        // description, payout and disable to show their defaults.
        GameMonstertype::StoreMonstertypeInDB({{"id", 8},
                                               {"name", "Mire Hag"},
                                               {"type", "hag"},
                                               {"summon", {{"peeps", 3}, {"1001", 2}}},
                                               {"goal", c.goal},
                                               {"duration", 90}});
        json raw = rows("SELECT * FROM monster_types WHERE id = 8")[0];
        // The order of the parts in the text is not fixed, so either one is accepted; the decoded
        // map compares equal for both.
        EXPECT_TRUE(raw["summon"] == "peeps:3,1001:2" || raw["summon"] == "1001:2,peeps:3")
            << raw["summon"];
        // An empty list is taken as an empty map, and both are stored as empty text rather than
        // NULL.
        EXPECT_EQ(raw["goal"], "") << c.what;
        EXPECT_EQ(raw["description"], "") << c.what;
        EXPECT_EQ(raw["payout"], 0) << c.what;
        EXPECT_EQ(raw["disable"], 0) << c.what;

        auto job = GameMonstertype::GetById("8");
        ASSERT_TRUE(job);
        EXPECT_EQ((*job)["summon"], (json{{"peeps", 3}, {"1001", 2}}));
        EXPECT_EQ((*job)["goal"], json::object()) << c.what;
        EXPECT_EQ((*job)["duration"], 90);
    }
    EXPECT_FALSE(GameMonstertype::GetById(99));
}

// Requirements must come as a map: text that is already in the stored form is refused, and so is a
// list with members, although an empty list is allowed. Each record spoils one field and keeps the
// other valid.
TEST_F(JobTypes, RequirementsThatAreNoMapAreRefusedAndNothingIsWritten) {
    store(catalogue());
    EXPECT_THROW(GameMonstertype::StoreMonstertypeInDB(
                     {{"id", 9}, {"summon", "peeps:3"}, {"goal", json::object()}}),
                 std::invalid_argument);
    EXPECT_THROW(GameMonstertype::StoreMonstertypeInDB(
                     {{"id", 9}, {"summon", json::object()}, {"goal", json::array({1, 2})}}),
                 std::invalid_argument);
    EXPECT_FALSE(GameMonstertype::GetById(9));
}

TEST_F(JobTypes, TheTypedGetterReadsTheDecodedRowAndNothingForAnUnknownId) {
    store(catalogue());
    const auto job = GameMonstertype::GetJobType("7");
    ASSERT_TRUE(job);
    EXPECT_EQ(job->id, 7);
    EXPECT_EQ(job->name, "Bog Wraith");
    EXPECT_EQ(job->summon, (records::JobRequirements{{"1001", 2}, {"peeps", 3}}));
    EXPECT_EQ(job->goal, (records::JobRequirements{{"1002", 1}}));
    EXPECT_DOUBLE_EQ(job->duration, 60);
    EXPECT_EQ(job->payout, 500);
    EXPECT_FALSE(GameMonstertype::GetJobType(99));
}

TEST_F(JobTypes, ARecordWithoutAPositiveWholeIdIsRefusedAndNothingIsWritten) {
    store(catalogue());
    const std::size_t before = rows("SELECT * FROM monster_types").size();
    // The four ids are null, a negative number, a fraction and a word.
    for (const json& id : {json(), json(-1), json(0.5), json("seven")}) {
        EXPECT_THROW(GameMonstertype::StoreMonstertypeInDB(
                         {{"id", id}, {"name", "Nobody's"}, {"summon", json::object()}}),
                     std::invalid_argument)
            << id;
    }
    // The row count is compared because a row stored under some other id could not be found by
    // asking for the refused one.
    EXPECT_EQ(rows("SELECT * FROM monster_types").size(), before);
}

}  // namespace
