// The readers of what the settings page and the message menus read: the player's links and
// switches, the content record's message types, the unread counts by type and the stored user row.
#include "runtime/records/content.hpp"
#include "runtime/records/settings.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

const std::string kLong(20000, 'x');
// Holds tags and both kinds of quotes. Where a reader keeps this text it must be unchanged, since
// escaping is left to whoever displays it.
const std::string kHtml = "<script>alert(\"x\")</script>'";

// This reader has no failed state: whatever it is given, the result is a settings value whose
// fields are empty where nothing usable was stored.
TEST(AccountSettingsReader, ReadsTheLinksSwitchesAndOptions) {
    const json info = {{"audio_enabled", "0"},
                       {"email", "a@b.invalid"},
                       {"cell_number", 5551234},
                       {"twitter_usertoken", kLong},
                       {"facebook_access_token", kHtml},
                       {"data",
                        {{"preferred_trinkle_sort", "rarity"},
                         {"notification_options", {"direct_push", 7, nullptr, "attack_email"}}}}};
    const records::AccountSettings read = records::readAccountSettings(info);
    EXPECT_EQ(read.audio_enabled, 0) << "a number as text";
    EXPECT_EQ(read.email, "a@b.invalid");
    EXPECT_EQ(read.cell_number, "5551234") << "a number as its text";
    EXPECT_EQ(read.twitter_usertoken.size(), kLong.size());
    EXPECT_EQ(read.facebook_access_token, kHtml);
    EXPECT_EQ(read.preferred_trinkle_sort, "rarity");
    // The number 7 becomes the text "7" and the null is dropped, with the order of the rest kept.
    EXPECT_EQ(read.notification_options,
              (std::vector<std::string>{"direct_push", "7", "attack_email"}));

    const struct {
        json info;
        // Whether a usable number was found, not whether sound is on: "0" above is stored, while
        // "loud" and null are not. 1e308 and 0.5 still count as stored.
        bool audioStored;
        // An account counts as linked when its text isn't empty. An email of 0 therefore counts,
        // because a number is kept as its text "0", but a list or an object gives no text.
        bool emailLinked;
    } cases[] = {
        {json(), false, false},
        {json::array(), false, false},
        {{{"audio_enabled", nullptr}, {"email", ""}}, false, false},
        {{{"audio_enabled", "loud"}, {"email", json::array({"a"})}}, false, false},
        {{{"audio_enabled", 1e308}, {"email", {{"a", 1}}}}, true, false},
        {{{"audio_enabled", 1}, {"email", 0}}, true, true},
        {{{"data", 5}, {"audio_enabled", 0.5}}, true, false},
    };
    for (const auto& c : cases) {
        const records::AccountSettings odd = records::readAccountSettings(c.info);
        EXPECT_EQ(odd.audio_enabled.has_value(), c.audioStored) << c.info;
        EXPECT_EQ(!odd.email.empty(), c.emailLinked) << c.info;
        // No row has usable options, and one has the number 5 in place of "data", which must read
        // like a missing one.
        EXPECT_TRUE(odd.preferred_trinkle_sort.empty() && odd.notification_options.empty());
    }
}

// Stricter than the settings reader about texts: a number in these lists is left out, not turned
// into text.
TEST(ContentFaceOfMessages, KeepsTheTextsAndLeavesOutTheRest) {
    const json content = {
        {"message_types", {"direct", 5, nullptr, kHtml}},
        {"message_methods", {"push", "email"}},
        {"message_type_descriptions", {{"direct", "From a player"}, {"attack", 3}, {"x", kLong}}}};
    const records::ContentFace read = records::readContentFace(content);
    // Of the four entries, 5 and null are dropped, and the markup stays because it is a text like
    // any other.
    EXPECT_EQ(read.message_types, (std::vector<std::string>{"direct", kHtml}));
    EXPECT_EQ(read.message_methods, (std::vector<std::string>{"push", "email"}));
    EXPECT_EQ(read.message_type_descriptions.size(), 2u);
    EXPECT_EQ(read.message_type_descriptions.at("direct"), "From a player");
    EXPECT_EQ(read.message_type_descriptions.at("x").size(), kLong.size());

    // Each of these has the wrong shape or nothing at all. They must give empty lists and not an
    // error, so a menu can be built from any content record.
    for (const json& odd :
         {json(), json::object(), json{{"message_types", "direct,attack"}},
          json{{"message_methods", {{"push", 1}}}}, json{{"message_type_descriptions", {"a"}}}}) {
        const records::ContentFace empty = records::readContentFace(odd);
        EXPECT_TRUE(empty.message_types.empty() && empty.message_methods.empty() &&
                    empty.message_type_descriptions.empty())
            << odd;
    }
}

TEST(UnreadCounting, CountsTheNamedTypesAndHoldsHugeCounts) {
    // The counts are copied into a vector of their own because the read result is a temporary that
    // ends with this statement.
    const std::vector<records::UnreadCount> unread =
        *records::readUnreadCounts(json::array({{{"type", "direct"}, {"num", 2}},
                                                {{"type", "attack"}, {"num", "3"}},
                                                {{"type", "tradepropose"}, {"num", -4}},
                                                {{"type", "broadcast"}, {"num", 1e308}}}));
    // A type named twice is counted twice, so "direct" with 2 gives 4, and -4 or an unknown type
    // adds 0. The huge count is held at 1,000,000,000 and so is the sum: three of them would make
    // 3,000,000,000, more than a 32-bit int can hold.
    const struct {
        std::vector<std::string> types;
        int count;
    } cases[] = {
        {{}, 0},
        {{"direct"}, 2},
        {{"direct", "attack"}, 5},
        {{"direct", "direct"}, 4},
        {{"tradepropose"}, 0},
        {{"guildgoal"}, 0},
        {{"broadcast", "broadcast", "broadcast"}, 1'000'000'000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(records::countUnread(unread, c.types), c.count) << c.types.size();
    }
}

// The row must be an object that isn't empty, and its id, if there is one, must be usable.
// Everything else falls back to a default.
TEST(LocalUserRowReader, TheStoredRowOrIncomplete) {
    const json row = {{"rowid", 1},
                      {"id", 7},
                      {"email", "a@b.invalid"},
                      {"user_name", kHtml},
                      {"audio_enabled", 0},
                      {"facebook_access_token", kHtml},
                      {"facebook_access_token_ts", "1700000000"},
                      {"chat_bar_enabled", 1},
                      {"chat_splitscreen_enabled", nullptr},
                      {"tutorials_complete", "3"}};
    const records::Read<records::LocalUserRow> read = records::readLocalUserRow(row);
    ASSERT_TRUE(read.ok()) << read.reason();
    EXPECT_EQ(read->id, 7);
    EXPECT_EQ(read->user_name, kHtml);
    EXPECT_FALSE(read->audio_enabled);
    EXPECT_EQ(read->facebook_access_token, kHtml);
    // The time was stored as text and must come out as a number, while tutorials_complete below
    // stays the text it was.
    EXPECT_EQ(read->facebook_access_token_ts, 1700000000);
    EXPECT_TRUE(read->chat_bar_enabled);
    EXPECT_TRUE(read->chat_splitscreen_enabled) << "never stored: on";
    EXPECT_EQ(read->tutorials_complete, "3");

    // merge_patch removes a member whose new value is null, so the row with a null id tests a
    // missing id, not a stored null. The other members of the copy stay as they were.
    auto changed = [&row](const json& changes) {
        json odd = row;
        odd.merge_patch(changes);
        return odd;
    };
    // A row without an id passes, but an empty object does not, so the missing id alone isn't what
    // refuses it. A bad switch or timestamp never costs the row.
    const struct {
        json row;
        bool ok;
    } cases[] = {
        {json(), false},
        {json::object(), false},
        {json::array(), false},
        {changed({{"id", nullptr}}), true},
        {changed({{"id", "7"}}), true},
        {changed({{"id", -1}}), false},
        {changed({{"id", 0.5}}), false},
        {changed({{"id", 1e308}}), false},
        {changed({{"id", "seven"}}), false},
        {changed({{"email", kLong}}), true},
        {changed({{"audio_enabled", json::array()}}), true},
        {changed({{"facebook_access_token_ts", "later"}}), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(records::readLocalUserRow(c.row).ok(), c.ok) << c.row;
    }
}

}  // namespace
