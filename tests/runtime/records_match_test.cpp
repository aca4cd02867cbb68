// The match game's records read from what its server sends: good records, missing members,
// members of the wrong kind, values out of range and hostile texts.
#include "runtime/records/match.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

// A name and a token of this length must come back whole.
const std::string kLong(20000, 'x');

// An entry needs only to be a record. Whatever is missing or bad inside it empties its own field,
// so most checks here are on single fields.
TEST(MatchRecords, AMatchEntryReadsItsMatchGameAndOpponent) {
    struct Case {
        const char* name;
        json entry;
        bool ok;
        // In the table an empty pair of braces means that the value must be absent.
        std::optional<records::Id> id, starter;
        bool starterIsText, underWay;
        std::optional<std::string> avatar1;
        std::string opponentFacebookId;
    };
    // One player id is a number and the other a text, and the social id is a floating-point
    // number, so each form is met in a single good entry.
    const json good = {{"match",
                        {{"id", 31},
                         {"user_id1", 7},
                         {"user1_avatar", "cat"},
                         {"user_id2", "9"},
                         {"next_game_starting_user_id", 7}}},
                       {"current_game", {{"current_user_id", "9"}}},
                       {"opponent_user", {{"id", 9}, {"facebook_id", 1e15}}}};
    // Three distinctions to keep: a starter sent as "7" reads as 7 but sets the text flag; an
    // avatar sent as an empty text stays an empty text, while a missing one is absent; and a
    // current game that is the text "now" does not count as under way.
    const Case cases[] = {
        {"good", good, true, 31, 7, false, true, "cat", "1000000000000000"},
        {"no match", {{"opponent_user", {{"id", 9}}}}, true, {}, {}, false, false, {}, ""},
        {"text starter",
         {{"match", {{"id", "31"}, {"next_game_starting_user_id", "7"}}}},
         true,
         31,
         7,
         true,
         false,
         {},
         ""},
        {"bad ids",
         {{"match", {{"id", -1}, {"next_game_starting_user_id", 0.5}, {"user1_avatar", ""}}}},
         true,
         {},
         {},
         false,
         false,
         "",
         ""},
        {"huge id",
         {{"match", {{"id", 1e308}}}, {"current_game", "now"}},
         true,
         {},
         {},
         false,
         false,
         {},
         ""},
        {"a list", json::array({good}), false, {}, {}, false, false, {}, ""},
        {"a number", 5, false, {}, {}, false, false, {}, ""},
        {"null", nullptr, false, {}, {}, false, false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        records::Read<records::MatchEntry> read = records::readMatchEntry(c.entry);
        ASSERT_EQ(read.ok(), c.ok) << read.reason();
        // An incomplete read holds no entry, so the loop must move on before the field checks
        // reach into it.
        if (!c.ok) {
            EXPECT_FALSE(read.reason().empty());
            continue;
        }
        EXPECT_EQ(read->match.id, c.id);
        EXPECT_EQ(read->match.next_game_starting_user_id, c.starter);
        EXPECT_EQ(read->match.next_game_starting_user_id_is_text, c.starterIsText);
        EXPECT_EQ(read->current_game.has_value(), c.underWay);
        EXPECT_EQ(read->match.user1_avatar, c.avatar1);
        EXPECT_EQ(read->opponent_user.facebook_id, c.opponentFacebookId);
    }
    // The table only checks that a game is there; these two lines check that ids sent as the text
    // "9" inside the game and the match read as numbers.
    EXPECT_EQ(records::readMatchEntry(good)->current_game->current_user_id, 9);
    EXPECT_EQ(records::readMatchEntry(good)->match.user_id2, 9);
}

TEST(MatchRecords, APlayerKeepsHostileTextsAsTheyCame) {
    // The address is the number 12, which must come out as the text "12", and the markup must come
    // out with its quotes unescaped.
    const json hostile = {{"id", "44"},
                          {"username", "<b>\"mira\"</b>"},
                          {"first_name", kLong},
                          {"email", 12},
                          {"fb_id", "99"}};
    records::Read<records::MatchPlayer> player = records::readMatchPlayer(hostile);
    ASSERT_TRUE(player.ok());
    EXPECT_EQ(player->id, 44);
    EXPECT_EQ(player->username, "<b>\"mira\"</b>");
    EXPECT_EQ(player->first_name, kLong);
    EXPECT_EQ(player->email, "12");
    EXPECT_EQ(player->fb_id, "99");
    EXPECT_FALSE(records::readMatchPlayer("mira").ok());
    // A bad id does not spoil the player; it only leaves the id absent.
    EXPECT_FALSE(records::readMatchPlayer({{"id", json::array({1})}})->id);

    // The number and the null are skipped, but the empty record counts as a player because no id
    // is required. That leaves 2 of the 4.
    const json list = json::array({hostile, 5, json::object(), nullptr});
    EXPECT_EQ(records::readMatchPlayers(list).size(), 2u);
    // A map of players is read by its values, and its keys do not matter.
    EXPECT_EQ(records::readMatchPlayers({{"a", hostile}}).size(), 1u);
    EXPECT_TRUE(records::readMatchPlayers("a,b").empty());
}

// These ids are texts, and a floating-point number such as 1e15 must be written with all its
// sixteen digits. A number too large for that, like 1e308, gives an empty text, as do true, null
// and a list.
TEST(MatchRecords, SocialIdsAreWholeDigitsWithoutAnExponent) {
    struct Case {
        json value;
        std::string text;
    };
    const Case cases[] = {{1e15, "1000000000000000"}, {"42", "42"}, {42, "42"},  {nullptr, ""},
                          {json::array(), ""},        {true, ""},   {1e308, ""}, {"", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(records::readSocialId(c.value), c.text) << c.value;
    }
}

// The reader returns the record directly, so there is no failure to test: each wrong member just
// falls back, down to a null record that gives all defaults.
TEST(MatchRecords, ThePlayerRecordReadsItsFlagsBlocksFavouritesAndMatches) {
    struct Case {
        const char* name;
        json info;
        std::optional<records::Id> id;
        // The two flags follow different rules. The token flag is on for 1 and for the text "yes"
        // but off for 0, while random matchups are on for the text "1" and off for true.
        bool idIsText, hasToken, randomMatchups;
        std::size_t blocks, favorites, matches;
    };
    // Lists drop their bad entries one by one: of the block ids -3, 1e308 and "4" only the last
    // remains. Matches may come as a map or as a list, and in the list the stray number 1 is
    // passed over.
    const Case cases[] = {
        {"good",
         {{"id", 7},
          {"username", "mira"},
          {"has_fb_token", 1},
          {"allow_random_matchups", "1"},
          {"blocks", {{{"blockid", "12"}}, {{"blockid", 3}}}},
          {"favorites", {{{"id", 5}}}},
          {"matches", {{"1", {{"match", {{"id", 1}}}}}, {"2", {{"match", {{"id", 2}}}}}}}},
         7,
         false,
         true,
         true,
         2,
         1,
         2},
        {"text id, flags off",
         {{"id", "7"}, {"has_fb_token", 0}, {"allow_random_matchups", true}},
         7,
         true,
         false,
         false,
         0,
         0,
         0},
        {"token of no number counts", {{"has_fb_token", "yes"}}, {}, false, true, false, 0, 0, 0},
        {"wrong kinds",
         {{"id", -1},
          {"blocks", "12"},
          {"favorites", 5},
          {"matches", json::array({1, {{"match", {{"id", 3}}}}})}},
         {},
         false,
         false,
         false,
         0,
         0,
         1},
        {"odd blocks",
         {{"id", 0.5}, {"blocks", {{{"blockid", -3}}, {{"blockid", 1e308}}, {{"blockid", "4"}}}}},
         {},
         false,
         false,
         false,
         1,
         0,
         0},
        {"null record", nullptr, {}, false, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const records::MatchPlayerRecord read = records::readMatchPlayerRecord(c.info);
        EXPECT_EQ(read.id, c.id);
        EXPECT_EQ(read.id_is_text, c.idIsText);
        EXPECT_EQ(read.has_fb_token, c.hasToken);
        EXPECT_EQ(read.allow_random_matchups, c.randomMatchups);
        EXPECT_EQ(read.blocks.size(), c.blocks);
        EXPECT_EQ(read.favorites.size(), c.favorites);
        EXPECT_EQ(read.matches.size(), c.matches);
    }
}

TEST(MatchRecords, AWholePlayerReplyFillsTheDefaultsAndReadsItsSingleMembers) {
    // Several members are left out on purpose, among them the bundle offer, the categories and the
    // second coin threshold, so that the defaults can be checked on an otherwise good reply.
    const json good = {{"user", {{"id", 7}}},
                       {"matches", json::object()},
                       {"show_message", "hi"},
                       {"interstitial_url", "https://ads/1"},
                       {"api_token", "tok"},
                       {"cur_match_id", "31"},
                       {"login_message", "<script>alert(1)</script>"},
                       {"match_ended", 0},
                       {"coin_threshold_1", 10},
                       {"coin_threshold_3", "30"},
                       {"bonus_coins", 1e308}};
    records::Read<records::MatchUserResult> read = records::readMatchUserResult(good);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->userdata, json::object());
    // The offer's 5 percent and price of 3 come from the reader, since the reply names neither.
    EXPECT_EQ(read->bundle_offer_percent, 5);
    EXPECT_EQ(read->bundle_offer_price, 3);
    EXPECT_EQ(read->categories, json::array());
    EXPECT_FALSE(read->matches_changed);
    // Of all the members sent, only the message is gathered as a flag; the others go to fields of
    // their own.
    ASSERT_EQ(read->flags.size(), 1u);
    EXPECT_EQ(read->flags[0].first, "show_message");
    EXPECT_EQ(read->interstitial_url, json("https://ads/1"));
    EXPECT_EQ(read->api_token, "tok");
    EXPECT_EQ(read->cur_match_id, 31);
    EXPECT_FALSE(read->cur_game_id);
    EXPECT_EQ(read->login_message, "<script>alert(1)</script>");
    EXPECT_TRUE(read->match_ended) << "0 ends the match too";
    // The thresholds keep their places: the second was not sent and leaves a null between 10 and
    // 30 instead of letting the third move up. The text "30" reads as a number.
    EXPECT_EQ(json(read->coin_thresholds), json({10, nullptr, 30}));
    EXPECT_EQ(read->bonus_coins, 9007199254740992.0) << "held within what a double carries";

    struct Case {
        const char* name;
        json data;
        bool ok, ended;
        std::optional<records::Id> match;
        std::string token;
    };
    // Only false, null or a missing member leaves the match going, unlike the 0 above. A token
    // must be a text, so the number 5 gives an empty one, while a very long text is kept whole.
    const Case cases[] = {
        {"ended false", {{"match_ended", false}}, true, false, {}, ""},
        {"no members", json::object(), true, false, {}, ""},
        {"bad ids and token",
         {{"cur_match_id", -1}, {"api_token", 5}, {"match_ended", nullptr}},
         true,
         false,
         {},
         ""},
        {"huge id", {{"cur_match_id", 1e308}, {"api_token", kLong}}, true, false, {}, kLong},
        {"a list", json::array(), false, false, {}, ""},
        {"a text", "data", false, false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        records::Read<records::MatchUserResult> result = records::readMatchUserResult(c.data);
        ASSERT_EQ(result.ok(), c.ok);
        if (!c.ok) {
            continue;
        }
        EXPECT_EQ(result->match_ended, c.ended);
        EXPECT_EQ(result->cur_match_id, c.match);
        EXPECT_EQ(result->api_token, c.token);
    }
    // An empty record is still a change that was sent, which must stay distinct from the missing
    // member checked earlier.
    EXPECT_EQ(records::readMatchUserResult({{"matches_changed", json::object()}})->matches_changed,
              json::object());
}

// A turn without a valid id is refused outright, whereas a match entry or a game on show is read
// with its id left absent.
TEST(MatchRecords, ATurnNeedsItsGameAndTheGameOnShowReadsItsSeats) {
    struct Case {
        const char* name;
        json turn;
        bool ok;
        std::size_t letters;
        // Cash and tokens may be absent, which is not the same as 0. The coins spent have no such
        // state and fall back to 0.
        std::optional<double> cash, tokens;
        double spent;
    };
    // Repeated letters count each time, so A, B, A gives 3, while the text "AB" is no list and
    // gives none. A huge negative amount is held at the lower end of the same range that limits
    // positive ones.
    const Case cases[] = {
        {"good",
         {{"id", 90},
          {"match_id", 3},
          {"letters_revealed", {"A", "B", "A"}},
          {"current_cash_quant", "50"},
          {"coins_spent", 4}},
         true,
         3,
         50,
         {},
         4},
        {"tokens only", {{"id", "90"}, {"tokens", 7}}, true, 0, {}, 7, 0},
        {"wrong kinds",
         {{"id", 90}, {"letters_revealed", "AB"}, {"coins_spent", json::array()}, {"tokens", "x"}},
         true,
         0,
         {},
         {},
         0},
        {"huge cash",
         {{"id", 90}, {"current_cash_quant", -1e308}},
         true,
         0,
         -9007199254740992.0,
         {},
         0},
        {"no id", {{"match_id", 3}}, false, 0, {}, {}, 0},
        {"id -1", {{"id", -1}}, false, 0, {}, {}, 0},
        {"id 0.5", {{"id", 0.5}}, false, 0, {}, {}, 0},
        {"id 1e308", {{"id", 1e308}}, false, 0, {}, {}, 0},
        {"null", nullptr, false, 0, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        records::Read<records::GameTurnRecord> read = records::readGameTurn(c.turn);
        ASSERT_EQ(read.ok(), c.ok);
        if (!c.ok) {
            EXPECT_FALSE(read.reason().empty());
            continue;
        }
        // The accepted cases all use the id 90, sent as a number or a text, so no column is needed
        // for it.
        EXPECT_EQ(read->id, 90);
        EXPECT_EQ(read->letters_revealed.size(), c.letters);
        EXPECT_EQ(read->current_cash_quant, c.cash);
        EXPECT_EQ(read->tokens, c.tokens);
        EXPECT_EQ(read->coins_spent, c.spent);
    }

    // Only one seat's player is sent, so the other must read as absent without affecting the
    // winnings of either. Winnings sent as text are converted, and oversized ones are held within
    // limits.
    const records::CurrentGameRecord game = records::readCurrentGame(
        {{"id", 90}, {"user_id1", "7"}, {"user1_winnings", "5"}, {"user2_winnings", 1e308}});
    EXPECT_EQ(game.id, 90);
    EXPECT_EQ(game.user_id1, 7);
    EXPECT_FALSE(game.user_id2);
    EXPECT_EQ(game.user1_winnings, 5);
    EXPECT_EQ(game.user2_winnings, 9007199254740992.0);
    // Even null gives a game record, one with no id, so callers have to check the id and not a
    // result flag.
    EXPECT_FALSE(records::readCurrentGame(nullptr).id);
}

}  // namespace
