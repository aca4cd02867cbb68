// The trinkle and trophy readers: what makes a record incomplete, and how odd members read.
#include "runtime/records/trinkle.hpp"
#include "tests/runtime/records_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;
using recordstest::with;
using recordstest::without;

// Numbers come in both forms here, rarity as the text "2" and quality as the number 3, so reading
// the untouched record covers both. Each call builds a new json value, so a test can change a
// member without altering another test's record.
json goodTrinkle() {
    return {{"id", 101},      {"trinkletypeid", "1001"}, {"name", "Rusty Compass"},
            {"type", "Tool"}, {"location", "equipped"},  {"quality", 3},
            {"rarity", "2"},  {"research", 40},          {"life", 30},
            {"attack", 3.5},  {"defense", "1"},          {"ownerid", 7},
            {"_position", 2}};
}

TEST(TrinkleReader, AGoodRecordReadsWholeAndAnyOtherIdIsIncomplete) {
    auto good = records::readTrinkle(goodTrinkle());
    ASSERT_TRUE(good);
    EXPECT_EQ(good->id, 101);
    EXPECT_EQ(good->trinkletypeid, 1001);
    EXPECT_EQ(good->name, "Rusty Compass");
    EXPECT_EQ(good->rarity, 2);
    EXPECT_EQ(good->research, 40);
    EXPECT_EQ(good->attack, 3.5);
    EXPECT_EQ(good->defense, 1);
    EXPECT_EQ(good->ownerid, 7);
    EXPECT_EQ(good->_position, 2);

    // These ids fail in different ways (null, below 1, a fraction, too large, text without a
    // number, a list, an object), yet all give the same reason. The list and the object hold a
    // valid 101 inside, which must not be dug out.
    for (const json& id : {json(), json(-1), json(0), json(0.5), json(1e308), json("abc"),
                           json::array({101}), json{{"id", 101}}}) {
        auto read = records::readTrinkle(with(goodTrinkle(), {{"id", id}}));
        EXPECT_FALSE(read) << id;
        EXPECT_EQ(read.reason(), "trinkle without an id") << id;
    }
    EXPECT_FALSE(records::readTrinkle(without(goodTrinkle(), "id")));
    EXPECT_FALSE(records::readTrinkle(json::array()));
    // Text as such is accepted for an id, so "abc" above fails because it holds no number.
    EXPECT_EQ(records::readTrinkle(with(goodTrinkle(), {{"id", "101"}}))->id, 101);
}

TEST(TrinkleReader, MissingOrOddMembersReadAsNoneOrHeldWithinBounds) {
    struct Case {
        const char* what;
        json changes;
        std::optional<double> research;
        std::int64_t quality;
        int rarity;
        std::optional<records::Id> typeId;
    };
    // Each case changes one member, so the other expected values stay at 40, 3, 2 and 1001.
    // Numbers out of range are held at the bound rather than dropped: 1e300 becomes 1,000,000,000
    // for quality, 1e12 becomes 1000 for rarity and -3 becomes 0. A fractional quality is cut, 4.7
    // to 4, but a fractional type id reads as none.
    const Case cases[] = {
        {"no research", {{"research", nullptr}}, std::nullopt, 3, 2, 1001},
        {"research as a list", {{"research", {40}}}, std::nullopt, 3, 2, 1001},
        {"research as text", {{"research", " 55 "}}, 55, 3, 2, 1001},
        {"a huge quality", {{"quality", 1e300}}, 40, 1'000'000'000, 2, 1001},
        {"a fractional quality", {{"quality", 4.7}}, 40, 4, 2, 1001},
        {"a rarity past every tier", {{"rarity", 1e12}}, 40, 3, 1000, 1001},
        {"a negative rarity", {{"rarity", -3}}, 40, 3, 0, 1001},
        {"a fractional type id", {{"trinkletypeid", 0.5}}, 40, 3, 2, std::nullopt},
        {"a record as type id", {{"trinkletypeid", {{"id", 1}}}}, 40, 3, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        auto read = records::readTrinkle(with(goodTrinkle(), c.changes));
        // None of these odd members makes the record incomplete; the test stops here if one does,
        // before read is dereferenced.
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(read->research, c.research) << c.what;
        EXPECT_EQ(read->quality, c.quality) << c.what;
        EXPECT_EQ(read->rarity, c.rarity) << c.what;
        EXPECT_EQ(read->trinkletypeid, c.typeId) << c.what;
    }
}

TEST(TrinkleReader, HostileTextsStayTextsAndAShownRecordNeedsNoId) {
    // The reader neither escapes markup nor shortens text, so code that shows a name has to do its
    // own escaping and fitting.
    const std::string longName(20000, 'x');
    for (const std::string& name :
         {std::string("<b>\"Axe\"</b> & 'co'"), longName, std::string("\xc3\xb6")}) {
        auto read = records::readTrinkle(with(goodTrinkle(), {{"name", name}, {"type", name}}));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->name, name);
        EXPECT_EQ(read->type, name);
    }
    // trinkleAsShown hands back a plain record with no reason to check, so a missing id shows up
    // as 0, a value readTrinkle refuses.
    const records::TrinkleRecord shown = records::trinkleAsShown({{"name", "Cog"}});
    EXPECT_EQ(shown.id, 0);
    EXPECT_EQ(shown.name, "Cog");
    EXPECT_EQ(records::trinkleAsShown(nullptr).name, "");
}

TEST(TrophyReader, PlacesAndTheMissingTypeFlagAndTheHeldList) {
    // The trophy's own members sit in the same object as the trinkle's, so one record fills both
    // the trophy and the trinkle nested in it.
    auto trophy = records::readTrophy(
        with(goodTrinkle(), {{"position", "3"}, {"is_missing_trinkletype", 1}}));
    ASSERT_TRUE(trophy);
    EXPECT_EQ(trophy->position, 3);
    EXPECT_TRUE(trophy->is_missing_trinkletype);
    EXPECT_EQ(trophy->trinkle.id, 101);
    // A position alone is not enough: without an id the trophy is incomplete too.
    EXPECT_FALSE(records::readTrophy({{"position", 1}}));

    struct Case {
        const char* what;
        json info;
        bool ok;
        std::size_t count;
    };
    // A list that came empty is a good read of nothing, while a missing or malformed one is a
    // failed read. A bad entry inside a good list is skipped and the others stay, so two entries
    // give a count of 1.
    const Case cases[] = {
        {"none held", json::object(), false, 0},
        {"an empty list", {{"trophies", json::array()}}, true, 0},
        {"one without an id left out", {{"trophies", {goodTrinkle(), {{"position", 2}}}}}, true, 1},
        {"keyed by id", {{"trophies", {{"101", goodTrinkle()}}}}, true, 1},
        {"not a list", {{"trophies", 5}}, false, 0},
        {"no record", json("trophies"), false, 0},
    };
    for (const Case& c : cases) {
        auto held = records::readHeldTrophies(c.info);
        EXPECT_EQ(held.ok(), c.ok) << c.what;
        // valueOr() yields an empty list for a failed read, so the failing cases can expect 0
        // without a branch of their own.
        EXPECT_EQ(held.valueOr().size(), c.count) << c.what;
    }
    auto held = records::readHeldTrophies({{"trophies", {goodTrinkle()}}});
    EXPECT_EQ((*held)[0].record, goodTrinkle()) << "kept as it came, to hand on";
}

// A reply may send any number of entries; past the cap the rest are left out and counted once.
TEST(TrinkleMapReader, EntriesPastTheCapAreLeftOutAndCounted) {
    const std::size_t sent = records::kLongestList + 500;
    json map = json::object();
    json list = json::array();
    for (std::size_t i = 1; i <= sent; ++i) {
        // A json object keeps its keys in text order, "10" before "2", so the ids kept may differ
        // between map and list. The checks below look at how many are kept, not which.
        map[std::to_string(i)] = with(goodTrinkle(), "id", i);
        list.push_back(with(goodTrinkle(), "id", i));
    }
    const std::string leftOut =
        "500 entries past the first " + std::to_string(records::kLongestList) + " left out\n";
    for (const json& sentAs : {map, list}) {
        testing::internal::CaptureStdout();
        auto read = records::readTrinkleMap(sentAs);
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(read) << read.reason();
        EXPECT_EQ(read->size(), records::kLongestList);
        // The whole output is compared, so a line for each dropped entry would fail here.
        EXPECT_EQ(out, "trinkle map: " + leftOut);
    }
}

}  // namespace
