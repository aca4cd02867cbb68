// The readers of the dark map and of the player's place on it.
#include "runtime/records/earlier.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

const std::string kLongText(20000, 'w');

TEST(DarkMapReader, TilesAndTheirItemsReadLenientlyAndWhatIsNoTileIsLeftOut) {
    // The tiles are an object keyed by place, and each tile also carries its own x and y. Seven
    // entries go in; the last two, a text and a null, are no records and must disappear without
    // failing the map.
    const json map = {
        {"primary_ground", "carpet"},
        {"secondary_ground", "water"},
        {"floor_proportion", "60"},
        {"has_secondary_ground", true},
        {"ambient_channel", 3},
        {"tiles",
         {{"1x1", {{"ground", "carpet"}, {"x", 1}, {"y", 1}}},
          {"2x1",
           {{"ground", "wall"},
            {"x", "2"},
            {"y", 1},
            {"item", {{"type", "armor"}, {"rarity", 5}}}}},
          {"3x1", {{"ground", "water"}, {"x", 3}, {"y", 1}, {"item", "armor"}, {"hasUser", 1}}},
          {"4x1",
           {{"x", 1e308}, {"y", -1e308}, {"item", {{"rarity", 1e308}, {"name", kLongText}}}}},
          {"5x1", {{"x", json::array({5})}, {"y", 0.5}, {"ground", "<b>\"wall\"</b>"}}},
          {"6x1", "carpet"},
          {"7x1", nullptr}}}};
    const records::DarkMap read = records::readDarkMap(map);
    EXPECT_EQ(read.primary_ground, "carpet");
    EXPECT_EQ(read.secondary_ground, "water");
    EXPECT_DOUBLE_EQ(read.floor_proportion, 60);
    EXPECT_TRUE(read.has_secondary_ground);
    EXPECT_EQ(read.ambient_channel, 3);
    // This must stop the test on a mismatch, because the loop below looks tiles up by key and
    // counts on all five being there.
    ASSERT_EQ(read.tiles.size(), 5u) << "a text or a null is no tile";

    struct Case {
        const char* key;
        std::string ground;
        int x, y;
        bool item;
        // Compared only for tiles with an item, so the 0 in the other rows is a filler.
        int rarity;
        bool hasUser;
    };
    // Coordinates are held between -100000 and 100000, so tile 4x1 with x 1e308 and y -1e308 lands
    // on the two limits, and its item's rarity stops at 1000. In 5x1 the list [5] and the fraction
    // 0.5 both read as 0. In 3x1 the text "armor" is no item record, so the tile stays but has no
    // item.
    const Case cases[] = {
        {"1x1", "carpet", 1, 1, false, 0, false},
        {"2x1", "wall", 2, 1, true, 5, false},
        {"3x1", "water", 3, 1, false, 0, true},
        {"4x1", "", 100000, -100000, true, 1000, false},
        {"5x1", "<b>\"wall\"</b>", 0, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        const records::MapTile& tile = read.tiles.at(c.key);
        EXPECT_EQ(tile.ground, c.ground) << c.key;
        EXPECT_EQ(tile.x, c.x) << c.key;
        EXPECT_EQ(tile.y, c.y) << c.key;
        ASSERT_EQ(tile.item.has_value(), c.item) << c.key;
        if (c.item) {
            EXPECT_EQ(tile.item->rarity, c.rarity) << c.key;
        }
        EXPECT_EQ(tile.hasUser, c.hasUser) << c.key;
    }
    EXPECT_EQ(read.tiles.at("2x1").item->type, "armor");
    EXPECT_EQ(read.tiles.at("4x1").item->name, kLongText);

    // The map reader cannot fail: a null, a list, a text and a map whose tiles are a list all give
    // an empty map. The ambient channel is then empty too, not 0.
    for (const json& odd : {json(), json::array(), json("map"), json{{"tiles", json::array()}}}) {
        const records::DarkMap empty = records::readDarkMap(odd);
        EXPECT_TRUE(empty.tiles.empty()) << odd;
        EXPECT_EQ(empty.ambient_channel, std::nullopt) << odd;
    }
}

TEST(DarkRakkleReader, ThePlaceIsReadFromThePlayerRecordAndIsIncompleteOffTheMap) {
    struct Case {
        const char* what;
        json info;
        bool ok;
        int x, y;
        std::string facing;
    };
    // A place needs only to be an object. An empty one succeeds at 0, 0 with no facing, so a
    // successful read does not prove that a position was sent. A missing place, or the list [5,
    // 8], fails. Facing is not limited to known directions: the number 3 reads as "3" and markup
    // passes through unchanged.
    const Case cases[] = {
        {"on the map",
         {{"darkrakkle",
           {{"map", {{"tiles", {{"5x8", {{"x", 5}, {"y", 8}}}}}}},
            {"x", 5},
            {"y", 8},
            {"facing", "up"}}}},
         true,
         5,
         8,
         "up"},
        {"numbers as text",
         {{"darkrakkle", {{"x", "5"}, {"y", "8"}, {"facing", "left"}}}},
         true,
         5,
         8,
         "left"},
        {"an empty place", {{"darkrakkle", json::object()}}, true, 0, 0, ""},
        {"a list for a number",
         {{"darkrakkle", {{"x", json::array({5})}, {"facing", 3}}}},
         true,
         0,
         0,
         "3"},
        {"out of range",
         {{"darkrakkle", {{"x", -1e308}, {"y", 1e308}}}},
         true,
         -100000,
         100000,
         ""},
        {"hostile facing",
         {{"darkrakkle", {{"facing", "<script>up</script>"}}}},
         true,
         0,
         0,
         "<script>up</script>"},
        {"no place", {{"data", json::object()}}, false, 0, 0, ""},
        {"a place that is a list", {{"darkrakkle", json::array({5, 8})}}, false, 0, 0, ""},
        {"no player record", json(), false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const records::Read<records::DarkRakkle> place = records::readDarkRakkle(c.info);
        // The result may be used only when the read succeeded, so a mismatch ends the test before
        // the members are reached. A failed read must also give a reason.
        ASSERT_EQ(place.ok(), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_FALSE(place.reason().empty()) << c.what;
            continue;
        }
        EXPECT_EQ(place->x, c.x) << c.what;
        EXPECT_EQ(place->y, c.y) << c.what;
        EXPECT_EQ(place->facing, c.facing) << c.what;
    }
    // Depends on the "on the map" case staying first in the table, as it is the only one with a
    // map.
    const auto onMap = records::readDarkRakkle(cases[0].info);
    ASSERT_EQ(onMap->map.tiles.size(), 1u);
    EXPECT_EQ(onMap->map.tiles.at("5x8").y, 8);
}

}  // namespace
