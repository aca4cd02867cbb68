// The rakkle readers: sites, the site list, a search's reply and what the player record keeps.
#include "runtime/records/rakkle.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

// Used for a description and a quote, both of which must come back with all 20,000 characters.
const std::string kLong(20000, 'x');

// The id alone decides whether a site is complete. The other members fall back one by one, so a
// site with a broken level or no name is still usable.
TEST(RakkleSiteRecord, ReadsASiteOrSaysWhyItIsIncomplete) {
    // The level is a number sent as text, and the trinkle list has an empty piece between its two
    // commas that must not become an id.
    const json good = {{"id", 3},
                       {"name", "Old Mill"},
                       {"description", "Dusty"},
                       {"level", "4"},
                       {"trinkles", "1001,,1002"}};
    struct Case {
        const char* name;
        json record;
        bool ok;
    };
    // Copies the good site before changing it, so the rows don't affect one another. A null value
    // is stored as a null member, not removed, which is why the site without an id is built
    // separately below.
    auto with = [&](const char* key, json value) {
        json record = good;
        record[key] = std::move(value);
        return record;
    };
    json noId = good;
    noId.erase("id");
    const Case cases[] = {
        {"good", good, true},
        {"id as text", with("id", "3"), true},
        {"no id", noId, false},
        {"id -1", with("id", -1), false},
        {"id 0.5", with("id", 0.5), false},
        {"id 1e308", with("id", 1e308), false},
        {"id a list", with("id", json::array({3})), false},
        {"name missing", with("name", nullptr), true},
        {"level a list", with("level", json::array()), true},
        {"huge level", with("level", 1e300), true},
        {"hostile name", with("name", "<b>\"Mill\"</b>"), true},
        {"long description", with("description", kLong), true},
    };
    for (const auto& c : cases) {
        auto read = records::readRakkleSite(c.record);
        EXPECT_EQ(read.ok(), c.ok) << c.name << ": " << read.reason();
    }
    auto site = records::readRakkleSite(good);
    ASSERT_TRUE(site.ok());
    EXPECT_EQ(site->id, 3);
    EXPECT_EQ(site->name, "Old Mill");
    EXPECT_EQ(site->level, 4);
    // The text "1001,,1002" gives two ids; the empty piece is skipped without spoiling its
    // neighbours.
    EXPECT_EQ(site->trinkles, (std::vector<records::Id>{1001, 1002}));
    // A level of the wrong kind is absent, but a number that is too large is still a level: 1e300
    // is held at 1,000,000.
    EXPECT_EQ(records::readRakkleSite(with("level", json::array()))->level, std::nullopt);
    EXPECT_EQ(records::readRakkleSite(with("level", 1e300))->level, 1'000'000);
    EXPECT_EQ(records::readRakkleSite(with("name", "<b>\"Mill\"</b>"))->name, "<b>\"Mill\"</b>");
    EXPECT_EQ(records::readRakkleSite(with("description", kLong))->description.size(), 20000u);
}

// The three members follow different rules: a wrong kind of site list refuses the whole reply,
// while bad entries in any of them are only left out.
TEST(RakkleSitesRecord, KeepsTheSitesWithIdsTheUnlockedOnesAndTheTypeNames) {
    const json data = {
        {"sites", json::array({{{"id", 1}, {"name", "Mudflats"}}, {{"name", "No id"}}})},
        {"unlocked", {{"1", 1}, {"2", 0}, {"x", 1}, {"4", "1"}}},
        {"trinkletypehash", {{"1001", {{"name", "Lantern"}}}, {"-3", {{"name", "Bad"}}}}}};
    auto read = records::readRakkleSites(data);
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read->has_sites);
    ASSERT_EQ(read->sites.size(), 1u) << "the site without an id is left out";
    // An entry needs both a usable id as its key and a set flag. "2" goes because its flag is 0
    // and "x" because it is no id, while the flag "1" sent as text counts for 4.
    EXPECT_EQ(read->unlocked, (std::set<records::Id>{1, 4}));
    // Each type is reduced from an object to its name, and the key -3 is dropped along with the
    // name under it.
    EXPECT_EQ(read->trinkletypehash, (std::map<records::Id, std::string>{{1001, "Lantern"}}));

    struct Case {
        const char* name;
        json data;
        bool ok;
        // Tells a reply that brought no list from one that brought an empty list. Both have zero
        // sites, so the size alone could not show it.
        bool hasSites;
    };
    // A number or text in place of the sites is refused, but an unlocked member that is a list and
    // not a map is tolerated.
    const Case cases[] = {
        {"no sites yet", json::object(), true, false},
        {"empty list", {{"sites", json::array()}}, true, true},
        {"sites a number", {{"sites", 5}}, false, false},
        {"sites a text", {{"sites", "1,2"}}, false, false},
        {"unlocked a list", {{"sites", json::array()}, {"unlocked", json::array({1})}}, true, true},
    };
    for (const auto& c : cases) {
        auto sites = records::readRakkleSites(c.data);
        EXPECT_EQ(sites.ok(), c.ok) << c.name;
        if (sites.ok()) {
            EXPECT_EQ(sites->has_sites, c.hasSites) << c.name;
        }
    }
}

// A search brings back either finds or a hostile, and the has_ flags say which. The figures are
// optional in both.
TEST(RakkleResultRecord, ReadsFindsOrAHostileAndRefusesMapsOfTheWrongKind) {
    // Ids arrive in both forms here, as a list with mixed entries and as a text split by commas,
    // and both must end up as plain lists of ids.
    const json finds = {
        {"user_gold", "120"},
        {"user_energy", 4},
        {"energy_nexttick", 30},
        {"rakkled", json::array({{{"id", 9}, {"name", "Lantern"}}, {{"name", "?"}}})},
        {"has_trinkletypeids", json::array({1001, "1002", -1})},
        {"excludeids", "5,6"}};
    auto read = records::readRakkleResult(finds);
    ASSERT_TRUE(read.ok()) << read.reason();
    EXPECT_EQ(read->user_gold, 120);
    // No experience was sent, so the field stays empty. Reading it as 0 would look like a real
    // figure.
    EXPECT_EQ(read->user_xp, std::nullopt);
    EXPECT_TRUE(read->has_rakkled);
    EXPECT_FALSE(read->has_hostile);
    ASSERT_EQ(read->rakkled.size(), 1u);
    EXPECT_EQ(read->has_trinkletypeids, (std::vector<records::Id>{1001, 1002}));
    EXPECT_EQ(read->excludeids, (std::vector<records::Id>{5, 6}));

    // The equipped items are an empty list where a map is expected, which must pass as an empty
    // map. The name and quote have to come through unescaped and uncut.
    const json hostile = {{"hostile", {{"name", "<script>Bog Hag</script>"}, {"quote", kLong}}},
                          {"hostiletrinkles", {{"7", {{"id", 7}}}}},
                          {"user_trinkles", {{"user_items_equipped", json::array()}}}};
    read = records::readRakkleResult(hostile);
    ASSERT_TRUE(read.ok()) << read.reason();
    EXPECT_TRUE(read->has_hostile);
    EXPECT_EQ(read->hostile_name, "<script>Bog Hag</script>");
    EXPECT_EQ(read->hostile_quote.size(), 20000u);
    EXPECT_EQ(read->hostiletrinkles.size(), 1u);

    struct Case {
        const char* name;
        json data;
    };
    // Each row puts a number or text where a list or map belongs. Such a reply is refused whole,
    // unlike a list with a bad entry, which only loses that entry.
    const Case wrong[] = {
        {"finds a number", {{"rakkled", 3}}},
        {"finds a text", {{"rakkled", "9"}}},
        {"hostile trinkles a number", {{"hostile", {{"name", "Hag"}}}, {"hostiletrinkles", 1}}},
        {"new equipped a text", {{"user_trinkles", {{"user_items_equipped", "7"}}}}},
    };
    for (const auto& c : wrong) {
        EXPECT_FALSE(records::readRakkleResult(c.data).ok()) << c.name;
    }
    // A reply with neither finds nor a hostile is complete, so callers must check the flags before
    // using either.
    EXPECT_TRUE(records::readRakkleResult(json::object()).ok()) << "figures only";
}

// Unlike the reply reader, this one never refuses: it returns a plain value, and odd content shows
// up as flags and an empty list.
TEST(RakkleHeldRecord, TellsAnEmptyFindFromNoneAndKeepsTheRowsForTheKit) {
    struct Case {
        const char* name;
        json info;
        bool rakkled, hostile;
        std::size_t finds;
    };
    // The rakkled flag follows the presence of the member, not its content. An empty list and even
    // the number 4 set it with 0 finds, while a null record sets nothing.
    const Case cases[] = {
        {"nothing held", json::object(), false, false, 0},
        {"empty find", {{"rakkled", json::array()}}, true, false, 0},
        {"finds", {{"rakkled", json::array({{{"id", 1}}, {{"id", "x"}}})}}, true, false, 1},
        {"hostile", {{"hostile", {{"name", "Hag"}}}}, false, true, 0},
        {"finds a number", {{"rakkled", 4}}, true, false, 0},
        {"no record", nullptr, false, false, 0},
    };
    for (const auto& c : cases) {
        auto held = records::readRakkleHeld(c.info);
        EXPECT_EQ(held.has_rakkled, c.rakkled) << c.name;
        EXPECT_EQ(held.has_hostile, c.hostile) << c.name;
        EXPECT_EQ(held.rakkled.size(), c.finds) << c.name;
    }
    // The typed finds drop a row whose id is "x", as the table's "finds" row shows, but the raw
    // rows keep it, so the two lists may differ in length.
    EXPECT_EQ(records::rakkledRows({{"rakkled", json::array({{{"id", "x"}}})}}).size(), 1u)
        << "the kit's rows keep what the typed finds leave out";
    EXPECT_TRUE(records::rakkledRows({{"rakkled", 4}}).empty());
}

}  // namespace
