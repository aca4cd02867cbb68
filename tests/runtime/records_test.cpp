/*
 * Feeds hand-built JSON to the readers for single members, trinkles, whole players, ads and server
 * replies, and compares the typed results. Two styles of reader are covered. Those that return a
 * Read hold either a record or a reason, and the tests compare the reasons word for word, so
 * rewording one breaks them. The others return a plain record or list in which unusable members
 * have become defaults or are absent. The tests share no state: each builds its own input, and the
 * full player reply is built anew for each change.
 */
#include "runtime/records/ads.hpp"
#include "runtime/records/player.hpp"
#include "runtime/records/read.hpp"
#include "runtime/records/server.hpp"
#include "runtime/records/trinkle.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using nlohmann::json;

namespace {

TEST(Records, IdsAreStrictPositiveWholeNumbersWhetherNumberOrText) {
    struct Case {
        json value;
        std::optional<records::Id> id;
    };
    // Blanks around a text and a fraction of zero are accepted, so " 7 " gives 7 and 5.0 gives 5.
    // Trailing letters, a true and a list holding a good id are not. The text for 2^53 passes
    // while one about a thousand times larger is refused, not cut down to fit.
    const Case cases[] = {
        {5, 5},
        {5.0, 5},
        {"5", 5},
        {" 7 ", 7},
        {"9007199254740992", 9007199254740992},
        {0, std::nullopt},
        {-1, std::nullopt},
        {0.5, std::nullopt},
        {-9.9e307, std::nullopt},
        {1e308, std::nullopt},
        {"9007199254740993000", std::nullopt},
        {"5abc", std::nullopt},
        {"", std::nullopt},
        {json::array({5}), std::nullopt},
        {json::object({{"id", 5}}), std::nullopt},
        {true, std::nullopt},
        {json(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(records::member::idValue(c.value), c.id) << c.value.dump();
        // The same value is read again as a member of a record, so both ways in must agree on what
        // an id is.
        EXPECT_EQ(records::member::id(json{{"id", c.value}}, "id"), c.id) << c.value.dump();
    }
}

TEST(Records, MemberReadsAreLenientAboutNumbersAsTextAndOddRecords) {
    const json record = {
        {"n", "12.5"}, {"t", 7},   {"big", 1e308},       {"list", json::array({1})},
        {"on", "1"},   {"off", 0}, {"ids", "3, x,4,,-2"}};
    EXPECT_EQ(records::member::number(record, "n"), 12.5);
    // A value of the wrong kind gives the caller's fallback, here -1, and not 0.
    EXPECT_EQ(records::member::number(record, "list", -1), -1);
    EXPECT_EQ(records::member::text(record, "t"), "7");
    EXPECT_EQ(records::member::text(record, "list"), "");
    // A number may be read as text, as 7 is above, but 1e308 gives the empty text.
    EXPECT_EQ(records::member::text(record, "big"), "");
    // Out of range and missing are treated apart: 1e308 is held at the upper bound 100, while a
    // missing member gives the fallback 3. The text "12.5" loses its fraction and gives 12.
    EXPECT_EQ(records::member::whole(record, "big", 0, 100, 3), 100);
    EXPECT_EQ(records::member::whole(record, "n", 0, 100, 3), 12);
    EXPECT_EQ(records::member::whole(record, "missing", 0, 100, 3), 3);
    EXPECT_TRUE(records::member::flag(record, "on"));
    EXPECT_FALSE(records::member::flag(record, "off"));
    // The list is split at the commas and each piece is judged alone: x, the empty piece and -2
    // drop out, leaving 3 and 4.
    EXPECT_EQ(records::member::idList(record, "ids"), (std::vector<records::Id>{3, 4}));
    // The record itself may be of the wrong kind. Looking up a member in a plain text gives the
    // default.
    EXPECT_EQ(records::member::text(json("not a record"), "t"), "");
    // optionalText keeps a missing member apart from an empty one, which text can't do as it
    // returns the empty text for what it can't read.
    EXPECT_FALSE(records::member::optionalText(record, "missing"));
}

TEST(Records, ListsAndMapsSayWhenTheyAreOfTheWrongKind) {
    const json good = {{"id", 1}, {"name", "Lantern"}};
    struct Case {
        json value;
        bool ok;
        std::size_t count;
    };
    // The list keeps one entry of three, losing -1 and the junk text. The map keeps two of four
    // although only the entry under "1" has a valid id of its own, so entries under a key are not
    // held to quite the same rule as entries in a list.
    const Case cases[] = {
        {json(), true, 0},
        {json::array(), true, 0},
        {json::array({good, {{"id", -1}}, "junk"}), true, 1},
        {json{{"1", good}, {"2", {{"name", "no id"}}}, {"3", {{"id", -1}}}, {"x", json::object()}},
         true, 2},
        {5, false, 0},
        {"text", false, 0},
    };
    for (const Case& c : cases) {
        auto read = records::readTrinkleMap(c.value);
        EXPECT_EQ(read.ok(), c.ok) << c.value.dump();
        // The branch keeps each access valid: the map is looked at only after a good read, the
        // reason only after a failed one.
        if (read) {
            EXPECT_EQ(read->size(), c.count) << c.value.dump();
        } else {
            EXPECT_EQ(read.reason(), "trinkle map is not a list");
        }
    }
}

TEST(Records, ATrinkleNeedsAnIdAndKeepsHostileTextsAsText) {
    const std::string huge(20000, 'x');
    // One trinkle carries a different oddity in nearly each member, which shows that they are read
    // independently: a bad life or owner doesn't affect the others or the read as a whole.
    const json trinkle = {{"id", "101"},     {"trinkletypeid", 30001}, {"name", "<b>\"Lamp\"</b>"},
                          {"type", huge},    {"location", "equipped"}, {"quality", "4"},
                          {"rarity", 1e308}, {"research", "55.5"},     {"life", json::array()},
                          {"attack", "12"},  {"defense", 3.5},         {"ownerid", -4},
                          {"_position", "2"}};
    auto read = records::readTrinkle(trinkle);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id, 101);
    EXPECT_EQ(read->trinkletypeid, 30001);
    EXPECT_EQ(read->name, "<b>\"Lamp\"</b>");
    EXPECT_EQ(read->type.size(), 20000u);
    EXPECT_EQ(read->quality, 4);
    // The rarity of 1e308 is held at 1000, a far lower bound than the one for money.
    EXPECT_EQ(read->rarity, 1000);
    EXPECT_EQ(read->research, 55.5);
    // A list as life gives 0, but the bad owner below gives no owner, since 0 could not stand for
    // a player.
    EXPECT_EQ(read->life, 0);
    EXPECT_EQ(read->attack, 12);
    EXPECT_EQ(read->defense, 3.5);
    EXPECT_FALSE(read->ownerid);
    EXPECT_EQ(read->_position, 2);

    // Missing, zero, fractional, wordy and list ids all end in the same reason, and a good name
    // doesn't save the record.
    for (const json& id : {json(), json(0), json(0.5), json("x"), json::array()}) {
        auto bad = records::readTrinkle({{"id", id}, {"name", "Lamp"}});
        EXPECT_FALSE(bad) << id.dump();
        EXPECT_EQ(bad.reason(), "trinkle without an id");
    }
}

// A complete reply from which the failure cases each spoil one thing. It also holds harmless
// oddities: texts for money and num, an empty array where the equipped items use a map, and a
// num_rarity key that is no number.
json wholePlayer() {
    return {{"user", {{"id", 7}, {"user_name", "wren"}}},
            {"user_data", {{"id", 7}, {"money", "1500"}, {"mode", 1}, {"guildid", 3}}},
            {"user_items_equipped", {{"5", {{"id", 5}, {"location", "equipped"}}}}},
            {"user_items_stashed", json::array()},
            {"unread_messages", json::array({{{"type", "direct"}, {"num", "2"}}})},
            {"user_trades", {{"inbox", json::array()}, {"outbox", json::array()}}},
            {"summary", {{"num_total", 4}, {"num_rarity", {{"3", 2}, {"x", 9}}}}},
            {"is_guild_master", true}};
}

TEST(Records, TheWholePlayerReplyIsReadOrSaysWhatIsWrong) {
    auto read = records::readFullUserResult(wholePlayer());
    ASSERT_TRUE(read) << read.reason();
    EXPECT_EQ(read->user.id, 7);
    EXPECT_EQ(read->user_data.money, 1500);
    EXPECT_EQ(read->user_data.guildid, 3);
    // Asserted because indexing an empty vector on the next line would be undefined.
    ASSERT_EQ(read->user_items_equipped.size(), 1u);
    EXPECT_EQ(read->user_items_equipped[0].id, 5);
    EXPECT_EQ(read->unread_messages[0].num, 2);
    EXPECT_EQ(read->summary.num_total, 4);
    // Keys become whole numbers: "3" is kept as 3, and the entry under "x" is left out without
    // making the reply fail.
    EXPECT_EQ(read->summary.num_rarity, (std::map<int, std::int64_t>{{3, 2}}));
    EXPECT_TRUE(read->is_guild_master);

    struct Case {
        const char* name;
        json change;
        std::string reason;
    };
    const std::string lacks = "the reply lacks the player's user, user_data or unread_messages";
    const std::string badId = "the player's id is not a positive whole number";
    // The changes are merge patches. A null removes the member, and {"user", {"id", -1}} alters
    // only the id, leaving user_name in place. The id inside user_data is checked as strictly as
    // the one in user. The last two rows show that a reason from a nested reader comes through
    // unchanged.
    const Case cases[] = {
        {"no user", {{"user", nullptr}}, lacks},
        {"stats a list", {{"user_data", json::array()}}, lacks},
        {"unread a record", {{"unread_messages", json::object()}}, lacks},
        {"id -1", {{"user", {{"id", -1}}}}, badId},
        {"id 0.5", {{"user", {{"id", 0.5}}}}, badId},
        {"id a list", {{"user", {{"id", json::array({7})}}}}, badId},
        {"id true", {{"user_data", {{"id", true}}}}, badId},
        {"id -9.9e307", {{"user_data", {{"id", -9.9e307}}}}, badId},
        {"id 1e308", {{"user", {{"id", 1e308}}}}, badId},
        {"no account id", {{"user", {{"id", nullptr}}}}, badId},
        {"equipped a number", {{"user_items_equipped", 5}}, "trinkle map is not a list"},
        {"inbox a text", {{"user_trades", {{"inbox", "x"}}}}, "trade inbox is not a list"},
    };
    for (const Case& c : cases) {
        json reply = wholePlayer();
        // Patching needs a new reply each time, since the previous case may have removed a member
        // that this one relies on.
        reply.merge_patch(c.change);
        auto bad = records::readFullUserResult(reply);
        EXPECT_FALSE(bad) << c.name;
        EXPECT_EQ(bad.reason(), c.reason) << c.name;
    }
}

TEST(Records, TheFaceOfAnOddPlayerRecordShowsDefaults) {
    // The stats sit under data here, while the full reply has them under user_data. The values are
    // mostly odd ones, because this reader can't refuse and must give something to show for each.
    const json info = {{"id", "7"},
                       {"guild", {{"shortname", "<i>"}}},
                       {"is_guild_officer", 1},
                       {"data",
                        {{"money", json::object()},
                         {"money_premium", 1e308},
                         {"energy_nexttick", "12"},
                         {"experience_for_nextlevel", {{"total", "300"}}},
                         {"favs", "4,5"},
                         {"achievements", json::array({1, "a2"})},
                         {"notification_options", json::array({"direct_email"})}}},
                       {"unread_messages", "junk"}};
    const records::PlayerFace face = records::readPlayerFace(info);
    EXPECT_EQ(face.account.id, 7);
    EXPECT_EQ(face.account.guild_shortname, "<i>");
    // The number 1 is enough for this flag, unlike show_rate in the content face or available in
    // an ad response.
    EXPECT_TRUE(face.account.is_guild_officer);
    EXPECT_EQ(face.stats.money, 0);
    // Too much money is held at 2^53, while the object given as plain money above reads as 0.
    EXPECT_EQ(face.stats.money_premium, 9007199254740992);
    EXPECT_EQ(face.stats.energy_nexttick, 12);
    // The value is taken from the total inside the nested record, so the text "300" there gives
    // 300.
    EXPECT_EQ(face.stats.experience_for_nextlevel, 300);
    EXPECT_EQ(face.stats.favs, (std::vector<records::Id>{4, 5}));
    // Achievement ids stay texts, so 1 becomes "1" and can stand beside "a2".
    EXPECT_EQ(face.stats.achievements, (std::vector<std::string>{"1", "a2"}));
    EXPECT_EQ(face.stats.notification_options, (std::vector<std::string>{"direct_email"}));
    EXPECT_TRUE(face.unread.empty());
    EXPECT_EQ(face.stats.mode, 0);

    const records::PlayerFace none = records::readPlayerFace(json());
    EXPECT_FALSE(none.account.id);
    // With no record the next tick is absent and not 0, so "unknown" can be told from "now".
    EXPECT_FALSE(none.stats.energy_nexttick);
    // A tick that is present is held within 0 and kLargestCount: 1e308 gives the top and -5 gives
    // 0.
    EXPECT_EQ(records::readPlayerStats({{"energy_nexttick", 1e308}}).energy_nexttick,
              records::kLargestCount);
    EXPECT_EQ(records::readPlayerStats({{"energy_nexttick", -5}}).energy_nexttick, 0);
}

TEST(Records, AdNetworkEntriesNameWhatKeepsThemOut) {
    struct Case {
        json entry;
        std::string reason;
    };
    // Stricter than the player readers: the text "40" is no weight, and 1 is no boolean for
    // enabled. An empty reason marks the entry that must be accepted. Once a name is known the
    // reason begins with it, so the faulty entry can be found among several.
    const Case cases[] = {
        {{{"name", "admediator_admob"}, {"weight", 40}}, ""},
        {"junk", "an entry is not a record"},
        {{{"weight", 40}}, "an entry has no name"},
        {{{"name", 5}, {"weight", 40}}, "an entry has no name"},
        {{{"name", "admediator_admob"}, {"weight", "40"}},
         "admediator_admob has no weight of 0 or more"},
        {{{"name", "admediator_admob"}, {"weight", -1}},
         "admediator_admob has no weight of 0 or more"},
        {{{"name", "admediator_admob"}, {"weight", 1}, {"backfillpriority", "1"}},
         "admediator_admob has a backfillpriority that is no number"},
        {{{"name", "admediator_admob"}, {"weight", 1}, {"enabled", 1}},
         "admediator_admob has an enabled flag that is no boolean"},
    };
    for (const Case& c : cases) {
        auto read = records::readAdNetworkEntry(c.entry);
        EXPECT_EQ(read.ok(), c.reason.empty()) << c.entry.dump();
        EXPECT_EQ(read.reason(), c.reason) << c.entry.dump();
    }
    // An entry switched off is accepted before its other members are judged, so the second one
    // passes with a weight of -1 and a text as backfillpriority. Either of those would refuse an
    // enabled entry.
    for (const json& disabled : {json{{"name", "admediator_houseads"}, {"enabled", false}},
                                 json{{"name", "admediator_houseads"},
                                      {"enabled", false},
                                      {"weight", -1},
                                      {"backfillpriority", "1"}}}) {
        auto off = records::readAdNetworkEntry(disabled);
        ASSERT_TRUE(off) << disabled.dump();
        EXPECT_FALSE(off->enabled);
    }

    auto ads =
        records::readHouseAds(json::array({{{"target", "http://a"}, {"image", 5}, {"salt", true}},
                                           "junk",
                                           {{"style", "fullscreen"}}}));
    // The junk text is dropped and the rest close up, so index 1 is the third entry sent. The
    // assertion guards both lookups below.
    ASSERT_EQ(ads.size(), 2u);
    EXPECT_EQ(ads[0].target, "http://a");
    // A number is not turned into text for an image, unlike the texts of a message or a tutorial
    // step.
    EXPECT_EQ(ads[0].image, "");
    EXPECT_TRUE(ads[0].salt);
    EXPECT_EQ(ads[1].style, "fullscreen");
    EXPECT_TRUE(records::readHouseAds(json::object()).empty());

    const records::AdResponseEvent html = records::readAdResponseEvent(
        {{"available", true}, {"htmlContent", "<p>ad</p>"}, {"adUrl", json::array()}});
    EXPECT_TRUE(html.available);
    EXPECT_EQ(html.htmlContent, "<p>ad</p>");
    EXPECT_EQ(html.adUrl, "");
    // Only a real true makes an ad available; the number 1 does not.
    EXPECT_FALSE(records::readAdResponseEvent({{"available", 1}}).available);
    // htmlContent is optional, so a value that is no text means no HTML at all, while adUrl above
    // falls back to the empty text.
    EXPECT_FALSE(records::readAdResponseEvent({{"htmlContent", 5}}).htmlContent);
}

TEST(Records, AServerReplyTellsSuccessFromAnUnansweredRequest) {
    // The text "1" counts as success. The message list keeps only its texts, so the 5 is dropped,
    // and data is handed on as the JSON it came as.
    const json ran = {{"success", "1"}, {"data", {{"x", 1}}}, {"message", {"Thanks", 5}}};
    const records::ServerReply ok = records::readServerReply(ran);
    EXPECT_TRUE(ok.success);
    EXPECT_EQ(ok.data, (json{{"x", 1}}));
    EXPECT_EQ(ok.message, (std::vector<std::string>{"Thanks"}));
    EXPECT_FALSE(ok.was_nil);

    // was_nil marks a request that got no answer, which success alone couldn't tell from one the
    // server refused. The error text is kept for display beside it.
    const json lost = {{"success", 0}, {"error", "No response from server"}, {"was_nil", true}};
    const records::ServerReply none = records::readServerReply(lost);
    EXPECT_FALSE(none.success);
    EXPECT_EQ(none.error, "No response from server");
    EXPECT_TRUE(none.was_nil);
    // Without a data member the field is JSON null and not an empty object, so callers must check
    // before they look inside.
    EXPECT_TRUE(none.data.is_null());

    EXPECT_EQ(records::readServerReply({{"error", json::array()}}).error, "");
}

}  // namespace
