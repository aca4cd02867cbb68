#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/records/read.hpp"

// The records of the sibling match game: its matches, its players, the game on show and the turn
// it reports, the player record its model keeps and the replies that carry the whole player.
namespace records {

// The `match` of a match entry.
struct MatchRecord {
    std::optional<Id> id;
    std::optional<Id> user_id1;
    std::optional<Id> user_id2;
    std::optional<std::string> user1_avatar;  // none when the side has chosen none
    std::optional<std::string> user2_avatar;
    std::optional<Id> next_game_starting_user_id;
    // The badge count compares this id as the server sent it: 7 and "7" differ there.
    bool next_game_starting_user_id_is_text = false;
};

// The game of a match under way.
struct MatchGame {
    std::optional<Id> current_user_id;  // whose turn it is
};

// A player of the match game as the server sends one: an opponent, a favourite, a find.
struct MatchPlayer {
    std::optional<Id> id;
    std::string username;
    std::string first_name;
    std::string last_name;
    std::string email;
    std::string facebook_id;  // the social-network id in whole digits; "" without one
    std::string fb_id;        // the same id as a friend list names it
};
// Incomplete for anything but a record; the members read leniently.
Read<MatchPlayer> readMatchPlayer(const nlohmann::json& record);
// The players of a list or a map, in its order; entries that are no record are left out.
std::vector<MatchPlayer> readMatchPlayers(const nlohmann::json& list);

// One match as the model keeps it.
struct MatchEntry {
    MatchRecord match;
    std::optional<MatchGame> current_game;  // none between games
    MatchPlayer opponent_user;
};
// Incomplete for anything but a record; the members read leniently.
Read<MatchEntry> readMatchEntry(const nlohmann::json& record);

// The match game's player record (`info` of its model) as the model rebuilt it.
struct MatchPlayerRecord {
    std::optional<Id> id;
    bool id_is_text = false;  // see next_game_starting_user_id_is_text
    std::optional<Id> uid;
    std::string username;
    std::string facebook_id;
    std::optional<std::string> facebook_name;
    std::optional<std::string> facebook_email;
    bool has_fb_token = false;
    bool allow_random_matchups = false;  // the flag written as text is "1"
    bool allow_notifications = false;
    std::optional<double> password_set;  // 1 once the account has a password
    std::vector<Id> blocks;              // the `blockid` of each block
    std::vector<MatchPlayer> favorites;
    std::vector<MatchEntry> matches;  // in the map's order
};
// Of the record as the model holds it; a missing or odd member reads as its default.
MatchPlayerRecord readMatchPlayerRecord(const nlohmann::json& info);

// A social-network id as text in whole digits (a number is never written with an exponent); ""
// for none.
std::string readSocialId(const nlohmann::json& value);

// The data of a reply that carries the whole player. The model rebuilds its record from the JSON
// parts, which it keeps as the server sent them, and acts on the typed ones.
struct MatchUserResult {
    nlohmann::json user;      // the account keys, copied onto the record
    nlohmann::json userdata;  // a record; the empty record when none came
    nlohmann::json blocks;
    nlohmann::json bundle_categories;
    nlohmann::json bundle_offer_percent;  // 5 when none came
    nlohmann::json bundle_offer_price;    // 3 when none came
    nlohmann::json categories;            // each an empty list when none came
    nlohmann::json unlocked_category_ids;
    nlohmann::json favorites;
    nlohmann::json matches;                                     // the whole map
    std::optional<nlohmann::json> matches_changed;              // the entries that changed, merged
    std::vector<std::pair<std::string, nlohmann::json>> flags;  // the flags that came
    std::optional<nlohmann::json> interstitial_url;
    // Members of single actions.
    std::string api_token;
    std::optional<Id> cur_match_id;
    std::optional<Id> cur_game_id;
    std::optional<std::string> login_message;
    std::optional<std::string> message;
    std::optional<double> server_time;
    nlohmann::json random_user;  // handed on whole
    nlohmann::json search_user;
    bool match_ended = false;                     // present and not false; 0 ends it too
    std::vector<nlohmann::json> coin_thresholds;  // the three, null where one is missing
    std::optional<double> bonus_coins;
};
// The flag members a rebuild copies, a missing one clearing its copy.
const std::vector<std::string>& matchRecordFlags();
// Incomplete for anything but a record.
Read<MatchUserResult> readMatchUserResult(const nlohmann::json& data);

// The game on show, as the match game's screens set it.
struct CurrentGameRecord {
    std::optional<Id> id;
    std::optional<Id> user_id1;
    std::optional<Id> user_id2;
    double user1_winnings = 0;
    double user2_winnings = 0;
};
CurrentGameRecord readCurrentGame(const nlohmann::json& record);

// The game whose turn is reported.
struct GameTurnRecord {
    Id id = 0;
    std::optional<Id> match_id;
    std::vector<std::string> letters_revealed;  // as listed, repeats and all
    std::optional<double> current_cash_quant;   // the player's cash total in the game
    std::optional<double> tokens;
    double coins_spent = 0;
};
// Incomplete without an id: a turn of no game cannot be reported.
Read<GameTurnRecord> readGameTurn(const nlohmann::json& record);

}  // namespace records
