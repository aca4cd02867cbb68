// The readers of the carried modules' records: the zoo game's player, items, messages and
// content, the sprites of the content record and the sound switch of the player record.
#include "runtime/records/zoo.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

// Long enough to show any shortening, since the tests compare the full text that comes back.
const std::string kLongText(20000, 'z');

// readZooPlayer returns the player itself rather than a result that can fail, so even a null
// record gives a usable player. Members typed as optional tell "not given" from zero: a ticket of
// "0" reads as 0 and a missing one as none. Cash and level have no such state and fall back to 0.
TEST(ZooPlayerReader, MembersReadLenientlyAndOddOnesAsDefaults) {
    struct Case {
        const char* what;
        json record;
        std::optional<records::Id> uid;
        std::string user_name;
        std::int64_t cash, level;
        std::optional<double> ticket;
    };
    // Negative cash is kept, and amounts are held within 1,000,000,000,000,000 either way, so
    // 1e300 and -1e300 end at the two bounds. Fractions are cut, 12.75 to 12 and the text "3.5" to
    // 3. A uid gets no such treatment: -1, 0.5 and 1e308 all read as none, because a bounded or
    // cut id would be a different id.
    const Case cases[] = {
        {"a good record",
         {{"uid", 77}, {"user_name", "mira"}, {"cash", -2500}, {"level", 3}, {"ticket", 12}},
         77,
         "mira",
         -2500,
         3,
         12},
        {"numbers as text",
         {{"uid", "77"}, {"cash", "1500"}, {"level", "4"}, {"ticket", "0"}},
         77,
         "",
         1500,
         4,
         0},
        {"nothing given", json::object(), std::nullopt, "", 0, 0, std::nullopt},
        {"no record at all", json(), std::nullopt, "", 0, 0, std::nullopt},
        {"a list where numbers belong",
         {{"uid", json::array({1})}, {"cash", json::array({5})}, {"level", json::object()}},
         std::nullopt,
         "",
         0,
         0,
         std::nullopt},
        {"uid -1", {{"uid", -1}}, std::nullopt, "", 0, 0, std::nullopt},
        {"uid 0.5", {{"uid", 0.5}}, std::nullopt, "", 0, 0, std::nullopt},
        {"uid 1e308", {{"uid", 1e308}}, std::nullopt, "", 0, 0, std::nullopt},
        {"huge cash",
         {{"cash", 1e300}, {"level", -1e300}},
         std::nullopt,
         "",
         1'000'000'000'000'000,
         -1'000'000'000'000'000,
         std::nullopt},
        {"a fraction", {{"cash", 12.75}, {"level", "3.5"}}, std::nullopt, "", 12, 3, std::nullopt},
        {"hostile name",
         {{"user_name", "<b>\"mira\"</b>"}},
         std::nullopt,
         "<b>\"mira\"</b>",
         0,
         0,
         std::nullopt},
        {"a 20,000-character name",
         {{"user_name", kLongText}},
         std::nullopt,
         kLongText,
         0,
         0,
         std::nullopt},
    };
    for (const Case& c : cases) {
        const records::ZooPlayer player = records::readZooPlayer(c.record);
        EXPECT_EQ(player.uid, c.uid) << c.what;
        EXPECT_EQ(player.user_name, c.user_name) << c.what;
        EXPECT_EQ(player.cash, c.cash) << c.what;
        EXPECT_EQ(player.level, c.level) << c.what;
        EXPECT_EQ(player.ticket, c.ticket) << c.what;
    }
}

TEST(ZooPlayerReader, OwnedItemsAreKeptByIdAndOthersLeftOut) {
    // Four entries go in and one comes out. The key is the item's id, so "x" and "-4" are left out
    // for their keys, while "9" has a good key but null in place of a record.
    const records::ZooPlayer player =
        records::readZooPlayer({{"items",
                                 {{"3", {{"quantity", "5"}, {"released", 2}, {"bred", "1"}}},
                                  {"x", {{"quantity", 1}}},
                                  {"-4", {{"quantity", 1}}},
                                  {"9", nullptr}}},
                                {"accelerator_end", "943941600"},
                                {"animal_score", 0.756}});
    ASSERT_EQ(player.items.size(), 1u);
    const records::ZooOwnedItem& owned = player.items.at(3);
    // The three counts come from the text "5", the number 2 and the text "1", so 5 - 2 + 1 = 4
    // holds only if each was read as a number.
    EXPECT_EQ(owned.quantity - owned.released + owned.bred, 4);
    EXPECT_EQ(player.accelerator_end, 943941600.0);
    EXPECT_DOUBLE_EQ(player.animal_score, 0.756);
    // Items that are not an object give an empty map, and text such as "3,4" is not split into
    // ids.
    EXPECT_TRUE(records::readZooPlayer({{"items", json::array()}}).items.empty());
    EXPECT_TRUE(records::readZooPlayer({{"items", "3,4"}}).items.empty());
}

// Unlike a trinkle, a zoo item without an id is still a good read, so callers have to check id and
// price before using them.
TEST(ZooItemReader, AnItemIsIncompleteOnlyWhenItIsNoRecord) {
    struct Case {
        const char* what;
        json record;
        bool ok;
        std::optional<records::Id> id;
        std::optional<double> price;
        std::string upkeep;
    };
    // The upkeep is held as text: the number 0 and the text "0" both become "0", while a missing
    // one is empty, which keeps "free" apart from "not given". Price makes the same distinction
    // with an optional, where "0" reads as 0 and a list as none.
    const Case cases[] = {
        {"a good property",
         {{"id", 8},
          {"item_name", "Aviary"},
          {"price", 10},
          {"type", "property"},
          {"incremental_upkeep", 0}},
         true,
         8,
         10,
         "0"},
        {"texts for numbers",
         {{"id", "40"}, {"price", "0"}, {"incremental_upkeep", "0"}},
         true,
         40,
         0,
         "0"},
        {"without id or price", {{"type", "animals"}}, true, std::nullopt, std::nullopt, ""},
        {"a list for the price",
         {{"id", 3}, {"price", json::array({10})}},
         true,
         3,
         std::nullopt,
         ""},
        {"id -1", {{"id", -1}}, true, std::nullopt, std::nullopt, ""},
        {"id 0.5", {{"id", 0.5}}, true, std::nullopt, std::nullopt, ""},
        {"id 1e308", {{"id", 1e308}}, true, std::nullopt, std::nullopt, ""},
        {"none", json(), false, std::nullopt, std::nullopt, ""},
        {"a list", json::array({1, 2}), false, std::nullopt, std::nullopt, ""},
        {"a text", "Lion", false, std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const records::Read<records::ZooItem> item = records::readZooItem(c.record);
        // This must stop the test on a mismatch, because the lines below dereference item on the
        // strength of c.ok.
        ASSERT_EQ(item.ok(), c.ok) << c.what;
        // A refused item has no members to compare, so the check is that it says why.
        if (!c.ok) {
            EXPECT_FALSE(item.reason().empty()) << c.what;
            continue;
        }
        EXPECT_EQ(item->id, c.id) << c.what;
        EXPECT_EQ(item->price, c.price) << c.what;
        EXPECT_EQ(item->incremental_upkeep, c.upkeep) << c.what;
    }
    const auto hostile = records::readZooItem({{"item_name", "<script>\"Lion\"</script>"}});
    // Markup comes back unchanged, so escaping is left to the code that shows the name.
    EXPECT_EQ(hostile->item_name, "<script>\"Lion\"</script>");
    EXPECT_EQ(records::readZooItem({{"item_name", kLongText}})->item_name, kLongText);
}

TEST(ZooMessageAndContentReaders, KeepTextsAndLeaveOutWhatIsNoName) {
    // Messages are read like players, without a failed state: a type that is a list and a null
    // record both give empty text.
    const records::ZooMessage request =
        records::readZooMessage({{"type", "friend_add"}, {"user_name", "<i>ada</i>"}});
    EXPECT_EQ(request.type, "friend_add");
    EXPECT_EQ(request.user_name, "<i>ada</i>");
    EXPECT_EQ(records::readZooMessage({{"type", json::array()}}).type, "");
    EXPECT_EQ(records::readZooMessage(json()).user_name, "");

    // Category keys stay text, even when they look like numbers. "8" is left out because a list is
    // no name, which leaves two of the three. The space id is taken from inside app and read from
    // text.
    const records::ZooContent content = records::readZooContent(
        {{"app", {{"space_id", "40"}}},
         {"categories", {{"7", "Big Cats"}, {"8", json::array()}, {"9", kLongText}}}});
    EXPECT_EQ(content.space_id, 40);
    EXPECT_EQ(content.categories.size(), 2u);
    EXPECT_EQ(content.categories.at("7"), "Big Cats");
    EXPECT_EQ(content.categories.at("9"), kLongText);
    EXPECT_EQ(records::readZooContent({{"app", {{"space_id", -1}}}}).space_id, std::nullopt);
    // An app that is a number rather than an object has no space_id to look up, and 40 itself is
    // not taken for one.
    EXPECT_EQ(records::readZooContent({{"app", 40}}).space_id, std::nullopt);
    EXPECT_TRUE(records::readZooContent({{"categories", "Big Cats"}}).categories.empty());
}

TEST(SpriteInfoReader, AnEntryIsReadWithItsFallbacksAndAMissingOneIsIncomplete) {
    // The four entries cover a full sprite, one with nothing given, one with a wrong value in
    // every member it has, and one that is no object at all. The first three are readable; the
    // last counts as missing.
    const json content = {{"sprite_info",
                           {{"spin",
                             {{"img", "spin.png"},
                              {"frameWidth", "8"},
                              {"frameHeight", 8},
                              {"frameCount", 4},
                              {"time", 400},
                              {"loopParam", 2},
                              {"id", 8}}},
                            {"bare", json::object()},
                            {"odd",
                             {{"img", 5},
                              {"frameCount", 1e308},
                              {"loopParam", -50},
                              {"time", json::array()},
                              {"id", 0.5}}},
                            {"text", "spin.png"}}}};
    const auto spin = records::readSpriteInfo(content, "spin");
    ASSERT_TRUE(spin.ok());
    EXPECT_EQ(spin->img, "spin.png");
    EXPECT_DOUBLE_EQ(spin->frameWidth, 8);
    EXPECT_EQ(spin->frameCount, 4);
    EXPECT_DOUBLE_EQ(spin->time, 400);
    EXPECT_EQ(spin->loopParam, 2);
    EXPECT_EQ(spin->id, 8);

    const auto bare = records::readSpriteInfo(content, "bare");
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(bare->img, std::nullopt);
    // An empty entry falls back to a single frame and a time of 1000, while the image and id stay
    // none, so the caller can tell they were not given.
    EXPECT_EQ(bare->frameCount, 1);
    EXPECT_DOUBLE_EQ(bare->time, 1000);
    EXPECT_EQ(bare->id, std::nullopt);

    const auto odd = records::readSpriteInfo(content, "odd");
    ASSERT_TRUE(odd.ok());
    EXPECT_EQ(odd->img, std::nullopt) << "a number is no file name";
    // Numbers out of range are held at a bound: 1e308 frames become 10000 and a loopParam of -50
    // becomes -1. A time that is a list has no number to hold, so it gets the same 1000 as a
    // missing one.
    EXPECT_EQ(odd->frameCount, 10000);
    EXPECT_EQ(odd->loopParam, -1);
    EXPECT_DOUBLE_EQ(odd->time, 1000);
    EXPECT_EQ(odd->id, std::nullopt);

    for (const char* name : {"missing", "text"}) {
        const auto read = records::readSpriteInfo(content, name);
        EXPECT_FALSE(read.ok()) << name;
        // The reason has to contain the sprite's name, so a message about a failed read tells
        // which entry to look for.
        EXPECT_NE(read.reason().find(name), std::string::npos) << read.reason();
    }
    // A sprite_info that is a list and a null content record fail like a missing entry, so callers
    // need not check the content first.
    EXPECT_FALSE(records::readSpriteInfo({{"sprite_info", json::array()}}, "spin").ok());
    EXPECT_FALSE(records::readSpriteInfo(json(), "spin").ok());
}

TEST(SoundSwitchReader, OnlyALoadedRecordWithAudioEnabledZeroSwitchesSoundOff) {
    // Sound goes off for a 0 given as number or text, and for nothing else here. A missing member,
    // a list and the word "off" are not taken as zero, so a record that is absent or malformed
    // leaves the sound on.
    const struct {
        json info;
        bool off;
    } cases[] = {
        {json(), false},
        {json::object(), false},
        {{{"audio_enabled", 0}}, true},
        {{{"audio_enabled", "0"}}, true},
        {{{"audio_enabled", 1}}, false},
        {{{"audio_enabled", json::array()}}, false},
        {{{"audio_enabled", "off"}}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(records::readSoundSwitchedOff(c.info), c.off) << c.info;
    }
}

}  // namespace
