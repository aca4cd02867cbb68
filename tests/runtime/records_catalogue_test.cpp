// The catalogue readers: trinkle type and set rows, history entries and the store's offers.
#include "runtime/records/catalogue.hpp"
#include "runtime/records/content.hpp"
#include "runtime/records/store.hpp"
#include "tests/runtime/records_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::json;
using records::Id;
using recordstest::with;

// The good row already mixes kinds: defense is the text "6" and disable the text "0". The second
// must read as false, so a test for non-empty text would not do.
const json kLamp = {{"id", 1005},     {"name", "Peat Lamp"},  {"type", "Tool"},
                    {"attack", 4},    {"defense", "6"},       {"rarity", 3},
                    {"disable", "0"}, {"quote", "It smokes."}};

TEST(TrinkleTypeReader, AGoodRowAndWhatMakesItIncomplete) {
    auto lamp = records::readTrinkleType(kLamp);
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->id, 1005);
    EXPECT_EQ(lamp->name, "Peat Lamp");
    EXPECT_EQ(lamp->defense, 6);
    EXPECT_EQ(lamp->rarity, 3);
    EXPECT_FALSE(lamp->disable);
    EXPECT_EQ(lamp->quote, "It smokes.");

    struct Case {
        const char* what;
        json changes;
        bool ok;
    };
    // Each change is laid over a copy of kLamp. A null is stored as the member's value and does
    // not erase the key, so "no id" and "no quote" here mean members that are null. Only the id
    // decides whether these rows are complete; the other odd values are absorbed.
    const Case cases[] = {
        {"id as text", {{"id", "1005"}}, true},
        {"no id", {{"id", nullptr}}, false},
        {"id -1", {{"id", -1}}, false},
        {"id 0.5", {{"id", 0.5}}, false},
        {"id 1e308", {{"id", 1e308}}, false},
        {"id as a list", {{"id", {1005}}}, false},
        {"no quote", {{"quote", nullptr}}, true},
        {"attack as a list", {{"attack", {4}}}, true},
        {"a huge rarity", {{"rarity", 1e300}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(records::readTrinkleType(with(kLamp, c.changes)).ok(), c.ok) << c.what;
    }
    // The same odd values as above, now checked for what they turn into: a null text becomes
    // empty, a list in place of a number becomes 0, and a rarity of 1e300 is held at 1000.
    auto odd = records::readTrinkleType(
        with(kLamp, {{"quote", nullptr}, {"attack", {4}}, {"rarity", 1e300}}));
    EXPECT_EQ(odd->quote, "");
    EXPECT_EQ(odd->attack, 0);
    EXPECT_EQ(odd->rarity, 1000);

    const std::string hostile = "<script>alert(\"x\")</script>" + std::string(20000, 'q');
    EXPECT_EQ(records::readTrinkleType(with(kLamp, {{"name", hostile}}))->name, hostile);
    // This variant returns a type and not a result that can fail, so a row with no id still gives
    // its name.
    EXPECT_EQ(records::trinkleTypeAsShown({{"name", "Brass Gear"}}).name, "Brass Gear");
}

TEST(TrinkleTypeReader, TextsTheDatabaseCannotStoreAreIncomplete) {
    // A missing text is tolerated but one of the wrong kind is not: a list or an object under any
    // of these three keys fails the whole row, whereas a list under attack merely reads as 0.
    for (const char* key : {"name", "type", "quote"}) {
        EXPECT_FALSE(records::readTrinkleType(with(kLamp, {{key, {1, 2}}}))) << key;
        EXPECT_FALSE(records::readTrinkleType(with(kLamp, {{key, {{"a", 1}}}}))) << key;
        EXPECT_TRUE(records::readTrinkleType(with(kLamp, {{key, 12}}))) << "a number reads as text";
    }
}

TEST(TrinkleTypeReader, TheFetchRepliesOfOneTypeAndOfAList) {
    EXPECT_EQ(records::readTrinkletypeReply({{"trinkletype", kLamp}})->name, "Peat Lamp");
    EXPECT_FALSE(records::readTrinkletypeReply(json::object()));
    // The id is good here, so it is the list in place of the name that must fail the reply; the
    // row's own rules carry through to it.
    EXPECT_FALSE(records::readTrinkletypeReply({{"trinkletype", {{"id", 1005}, {"name", {1}}}}}));
    // The middle row has no id and is dropped without failing the list. The third row therefore
    // moves up to index 1, and positions in the result need not match those in the reply.
    const auto list = records::readTrinkletypeListReply(
        {{"trinkletype_list", {kLamp, {{"name", "no id"}}, with(kLamp, {{"id", 1006}})}}});
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].id, 1006);
    // An empty list is a valid answer with no types in it, while a text or a missing list is an
    // incomplete reply.
    EXPECT_TRUE(records::readTrinkletypeListReply({{"trinkletype_list", json::array()}}));
    EXPECT_FALSE(records::readTrinkletypeListReply({{"trinkletype_list", "1005"}}));
    EXPECT_FALSE(records::readTrinkletypeListReply(json::object())) << "a reply without the list";

    // The entries come back as the JSON they arrived in, so this step checks only that the history
    // is a list; reading each entry is left to readTrinkleHistoryEntry.
    EXPECT_EQ(*records::readTrinkleHistoryReply({{"history", {{{"note", "a"}}}}}),
              json({{{"note", "a"}}}));
    EXPECT_FALSE(records::readTrinkleHistoryReply({{"history", "a"}}));
    EXPECT_FALSE(records::readTrinkleHistoryReply(json::object()));
}

TEST(TrinkleTypeReader, AMapByIdGivesARowWithoutAnIdItsKeyAndLeavesOutBadIds) {
    // The key is used only when the row has no id at all. Row "9" takes the id 9, but the row
    // under "7" has the id -7 and is left out, not rescued by its key. Key "x" is no number and
    // its row has no id, so it goes too, leaving 1005, 9 and 1006.
    const json map = {{"1005", kLamp},
                      {"9", {{"name", "no id"}}},
                      {"1006", with(kLamp, {{"id", 1006}})},
                      {"7", with(kLamp, {{"id", -7}})},
                      {"x", {{"name", "no key"}}}};
    auto types = records::readTrinkleTypeMap(map);
    EXPECT_EQ(types.size(), 3u);
    EXPECT_EQ(types.at(1006).name, "Peat Lamp");
    EXPECT_EQ(types.at(9).name, "no id");
    EXPECT_TRUE(records::readTrinkleTypeMap(json::array()).empty());
    EXPECT_TRUE(records::readTrinkleTypeMap(5).empty());
}

TEST(TrinkleSetReader, ComponentsFromTextOrListAndTheId) {
    struct Case {
        const char* what;
        json row;
        bool ok;
        std::vector<Id> components;
    };
    // Text is split at commas, blanks are trimmed and empty pieces skipped, so " 1001, 1002 ,,"
    // gives two ids. Pieces that are no valid id are dropped singly: "1001,abc,-4,0.5" keeps 1001.
    // Only a bad or missing id of the set itself fails the row.
    const Case cases[] = {
        {"text with blanks and gaps",
         {{"id", 2}, {"components", " 1001, 1002 ,,"}},
         true,
         {1001, 1002}},
        {"a list", {{"id", "2"}, {"components", {1001, "1002"}}}, true, {1001, 1002}},
        {"no list", {{"id", 2}}, true, {}},
        {"odd entries left out", {{"id", 2}, {"components", "1001,abc,-4,0.5"}}, true, {1001}},
        {"no id", {{"components", "1001"}}, false, {}},
        {"id 1e308", {{"id", 1e308}, {"components", "1001"}}, false, {}},
    };
    for (const Case& c : cases) {
        auto set = records::readTrinkleSet(c.row);
        EXPECT_EQ(set.ok(), c.ok) << c.what;
        // valueOr() gives an empty set after a failed read, so this line can run for the failing
        // rows too; their expected components are empty.
        EXPECT_EQ(set.valueOr().components, c.components) << c.what;
    }
    auto set = records::readTrinkleSet(
        {{"id", 3}, {"name", "Tinker's Kit"}, {"level", 1e300}, {"category", 4}, {"type", "x"}});
    EXPECT_EQ(set->name, "Tinker's Kit");
    // A level has a far higher ceiling than a rarity: 1e300 is held at one billion here, not at
    // 1000.
    EXPECT_EQ(set->level, 1'000'000'000);
    EXPECT_EQ(set->category, "4");
}

TEST(TrinkleHistoryReader, EveryEntryShowsAndTheHeldListNeedsToBeAList) {
    auto entry = records::readTrinkleHistoryEntry({{"quality", "6"},
                                                   {"note", "Found at the docks"},
                                                   {"created", 1700000000},
                                                   {"attack", 3},
                                                   {"trinkletypeid", 0.5},
                                                   {"name", "Rusty Compass"},
                                                   {"rarity", 2}});
    EXPECT_EQ(entry.quality, 6);
    EXPECT_EQ(entry.note, "Found at the docks");
    EXPECT_EQ(entry.created, 1700000000);
    EXPECT_EQ(entry.attack, 3);
    // In a history entry a missing number stays empty and does not become 0, so a stat that was
    // not recorded can be told from one recorded as 0. An invalid type id, such as 0.5, is
    // likewise empty.
    EXPECT_EQ(entry.defense, std::nullopt);
    EXPECT_EQ(entry.trinkletypeid, std::nullopt);
    EXPECT_EQ(entry.rarity, 2);
    EXPECT_EQ(records::readTrinkleHistoryEntry(json::array()).rarity, std::nullopt);

    struct Case {
        const char* what;
        json info;
        bool ok;
        std::size_t count;
    };
    // Nothing held and an empty history both count 0 entries; ok is what separates them. A caller
    // that looks only at the size would take a history not yet held for one that is empty.
    const Case cases[] = {
        {"none held", json::object(), false, 0},
        {"empty", {{"trinkle_history", json::array()}}, true, 0},
        {"two entries", {{"trinkle_history", {{{"note", "a"}}, {{"note", "b"}}}}}, true, 2},
        {"not a list", {{"trinkle_history", "a"}}, false, 0},
    };
    for (const Case& c : cases) {
        auto held = records::readHeldTrinkleHistory(c.info);
        EXPECT_EQ(held.ok(), c.ok) << c.what;
        EXPECT_EQ(held.valueOr().size(), c.count) << c.what;
    }
}

TEST(TrinkleHistoryReader, TheHeldHistoryNamesTheTrinkleItWasFetchedFor) {
    // The id may be a number or its text, so "102" gives 102. A missing, unreadable or negative
    // one gives no id, and the held history then cannot be matched to a trinkle.
    const std::pair<json, std::optional<records::Id>> cases[] = {
        {json::object(), std::nullopt},
        {{{"trinkle_history_asked", 101}}, 101},
        {{{"trinkle_history_asked", "102"}}, 102},
        {{{"trinkle_history_asked", "x"}}, std::nullopt},
        {{{"trinkle_history_asked", -3}}, std::nullopt},
    };
    for (const auto& [info, id] : cases) {
        EXPECT_EQ(records::readHeldTrinkleHistoryId(info), id) << info;
    }
}

TEST(ContentReader, LifePerQualityIsANumberOrNone) {
    EXPECT_EQ(records::readContentFace({{"life_per_quality", "12"}}).life_per_quality, 12);
    // A list is not unwrapped to its single number, and the result is no value at all, not 0.
    EXPECT_EQ(records::readContentFace({{"life_per_quality", {12}}}).life_per_quality,
              std::nullopt);
    EXPECT_EQ(records::readContentFace(nullptr).life_per_quality, std::nullopt);
}

TEST(BuyableReader, PricesHeldWithinBoundsAndTheContentList) {
    auto offer = records::buyableAsShown(
        {{"id", "30001"}, {"name", "Mud Tea"}, {"cost", "12"}, {"cost_premium", 1e300}});
    EXPECT_EQ(offer.id, 30001);
    EXPECT_EQ(offer.cost, 12);
    // The ceiling is 2 to the power 53, up to which a double holds every whole number exactly.
    EXPECT_EQ(offer.cost_premium, 9'007'199'254'740'992);
    // The two readers treat a bad id differently: the shown form falls back to 0, while
    // readBuyable refuses the offer. An id of 0 from the shown form thus means there was no usable
    // one.
    EXPECT_EQ(records::buyableAsShown({{"id", -1}}).id, 0);
    EXPECT_FALSE(records::readBuyable({{"id", -1}}));
    // The second offer has no id and is left out, which leaves one. A missing record or a wrong
    // kind of list below gives no offers and reports no failure.
    EXPECT_EQ(records::readContentBuyables({{"buyables", {{{"id", 1}}, {{"name", "x"}}}}}).size(),
              1u);
    EXPECT_TRUE(records::readContentBuyables(nullptr).empty());
    EXPECT_TRUE(records::readContentBuyables({{"buyables", 5}}).empty());
}

}  // namespace
