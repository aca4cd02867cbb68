/*
 * Turns the match game's loosely typed JSON into typed records, for server replies as well as for
 * the record the model already holds. The readers nest: a player record reads its matches, a match
 * reads its opponent, and social-network ids pass through readSocialId so that numbers and texts
 * end up in one form. A reader that returns Read refuses input it cannot use, and the list walks
 * leave such entries out instead of failing as a whole. No changing state is shared, so the
 * readers can be called in any order.
 */
#include "runtime/records/match.hpp"

#include <cmath>
#include <cstdio>

#include "runtime/loose-record.hpp"
#include "runtime/text-pieces.hpp"

namespace records {

namespace {

// Winnings and coins beyond 2^53 are no amounts a double carries exactly.
constexpr double kLargestAmount = 9007199254740992.0;

// Reads a missing amount as 0 and caps the size at 2^53 with the sign kept: 1e300 becomes
// 9007199254740992 and -1e300 becomes -9007199254740992.
double amount(const nlohmann::json& record, std::string_view key) {
    const double value = member::number(record, key, 0);
    return std::abs(value) > kLargestAmount ? std::copysign(kLargestAmount, value) : value;
}

// Caps like amount, but a missing amount stays none, so callers can tell it from 0.
std::optional<double> optionalAmount(const nlohmann::json& record, std::string_view key) {
    std::optional<double> value = member::optionalNumber(record, key);
    if (value && std::abs(*value) > kLargestAmount) {
        return std::copysign(kLargestAmount, *value);
    }
    return value;
}

// Keeps a difference the typed id loses: "7" and 7 are the same id, but this is true for the text
// alone.
bool sentAsText(const nlohmann::json& record, std::string_view key) {
    return field(record, key).is_string();
}

// A member that is a record or a list, or the fallback when it is missing.
nlohmann::json listOr(const nlohmann::json& record, std::string_view key,
                      const nlohmann::json& fallback) {
    const nlohmann::json& value = field(record, key);
    // The type is not checked: 0, false or an empty list counts as sent and is kept, and the
    // fallback replaces just a null or missing member.
    return value.is_null() ? fallback : value;
}

// The entries of a map or a list.
template <class Visit>
void eachEntry(const nlohmann::json& list, Visit visit) {
    // The json library would visit a lone number or text once, as its own single entry, so the
    // type is tested first. From a map the visitor gets the values without their keys.
    if (list.is_array() || list.is_object()) {
        for (const nlohmann::json& entry : list) {
            visit(entry);
        }
    }
}

}  // namespace

std::string readSocialId(const nlohmann::json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (!value.is_number()) {
        return "";
    }
    // Beyond twenty digits a number is no id the social network gives.
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::abs(number) >= 1e20) {
        return "";
    }
    // A number with a fraction, such as 12.5, would be rounded to another id by the whole-digit
    // format below, so it goes to textForm.
    if (std::trunc(number) != number) {
        return textForm(value);
    }
    // The limit above leaves at most twenty digits, so with a sign and the closing zero the text
    // needs 22 of the 32 bytes.
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", number);
    return text;
}

Read<MatchPlayer> readMatchPlayer(const nlohmann::json& record) {
    if (!record.is_object()) {
        return Read<MatchPlayer>::incomplete("player that is not a record");
    }
    MatchPlayer player;
    player.id = member::id(record, "id");
    player.username = member::text(record, "username");
    player.first_name = member::text(record, "first_name");
    player.last_name = member::text(record, "last_name");
    player.email = member::text(record, "email");
    player.facebook_id = readSocialId(field(record, "facebook_id"));
    player.fb_id = readSocialId(field(record, "fb_id"));
    return player;
}

std::vector<MatchPlayer> readMatchPlayers(const nlohmann::json& list) {
    std::vector<MatchPlayer> players;
    eachEntry(list, [&players](const nlohmann::json& entry) {
        if (Read<MatchPlayer> player = readMatchPlayer(entry)) {
            players.push_back(*player);
        }
    });
    return players;
}

Read<MatchEntry> readMatchEntry(const nlohmann::json& record) {
    if (!record.is_object()) {
        return Read<MatchEntry>::incomplete("match entry that is not a record");
    }
    MatchEntry entry;
    const nlohmann::json& match = member::object(record, "match");
    entry.match.id = member::id(match, "id");
    entry.match.user_id1 = member::id(match, "user_id1");
    entry.match.user_id2 = member::id(match, "user_id2");
    entry.match.user1_avatar = member::optionalText(match, "user1_avatar");
    entry.match.user2_avatar = member::optionalText(match, "user2_avatar");
    entry.match.next_game_starting_user_id = member::id(match, "next_game_starting_user_id");
    entry.match.next_game_starting_user_id_is_text =
        sentAsText(match, "next_game_starting_user_id");
    // A game record without a readable current_user_id still counts as a game under way, with the
    // turn unknown; without a record there is no game.
    if (const nlohmann::json& game = field(record, "current_game"); game.is_object()) {
        entry.current_game = MatchGame{member::id(game, "current_user_id")};
    }
    entry.opponent_user = readMatchPlayer(member::object(record, "opponent_user")).valueOr();
    return entry;
}

MatchPlayerRecord readMatchPlayerRecord(const nlohmann::json& info) {
    MatchPlayerRecord read;
    read.id = member::id(info, "id");
    read.id_is_text = sentAsText(info, "id");
    read.uid = member::id(info, "uid");
    read.username = member::text(info, "username");
    read.facebook_id = readSocialId(field(info, "facebook_id"));
    read.facebook_name = member::optionalText(info, "facebook_name");
    read.facebook_email = member::optionalText(info, "facebook_email");
    // The server sends 0 for an account without a token: a friend fetch for it would start a
    // social-network log-in the player never asked for and clear the record's facebook_id.
    const nlohmann::json& token = field(info, "has_fb_token");
    // A token of 0 passes isSet, so the comparison with 0 is what turns it down.
    read.has_fb_token = isSet(token) && num(token, 1) != 0;
    read.allow_random_matchups = member::text(info, "allow_random_matchups") == "1";
    read.allow_notifications = member::text(info, "allow_notifications") == "1";
    read.password_set = member::optionalNumber(info, "password_set");
    eachEntry(field(info, "blocks"), [&read](const nlohmann::json& block) {
        if (std::optional<Id> id = member::id(block, "blockid")) {
            read.blocks.push_back(*id);
        }
    });
    read.favorites = readMatchPlayers(field(info, "favorites"));
    eachEntry(field(info, "matches"), [&read](const nlohmann::json& entry) {
        if (Read<MatchEntry> match = readMatchEntry(entry)) {
            read.matches.push_back(*match);
        }
    });
    return read;
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Its order is also the order of the flags in MatchUserResult.
const std::vector<std::string>& matchRecordFlags() {
    static const std::vector<std::string> flags = {"show_rate_banner", "show_earn_tab",
                                                   "show_message", "allow_solo_play",
                                                   "show_message_action"};
    return flags;
}

Read<MatchUserResult> readMatchUserResult(const nlohmann::json& data) {
    if (!data.is_object()) {
        return Read<MatchUserResult>::incomplete("player reply that is not a record");
    }
    MatchUserResult result;
    result.user = member::object(data, "user");
    result.userdata = listOr(data, "userdata", nlohmann::json::object());
    // No fallback here: a missing blocks stays null, as do bundle_categories, matches, random_user
    // and search_user, so the model can tell it from an empty one.
    result.blocks = field(data, "blocks");
    result.bundle_categories = field(data, "bundle_categories");
    result.bundle_offer_percent = listOr(data, "bundle_offer_percent", 5);
    result.bundle_offer_price = listOr(data, "bundle_offer_price", 3);
    result.categories = listOr(data, "categories", nlohmann::json::array());
    result.unlocked_category_ids = listOr(data, "unlocked_category_ids", nlohmann::json::array());
    result.favorites = listOr(data, "favorites", nlohmann::json::array());
    result.matches = field(data, "matches");
    // None means that no changes came, and null counts as not sent; an empty map that was sent is
    // still passed on.
    if (const nlohmann::json& changed = field(data, "matches_changed"); !changed.is_null()) {
        result.matches_changed = changed;
    }
    for (const std::string& flag : matchRecordFlags()) {
        // A flag sent as false or 0 is recorded, while a missing one gets no entry, so a rebuild
        // has to go through matchRecordFlags() to find the ones to clear.
        if (const nlohmann::json& value = field(data, flag); !value.is_null()) {
            result.flags.emplace_back(flag, value);
        }
    }
    if (const nlohmann::json& url = field(data, "interstitial_url"); !url.is_null()) {
        result.interstitial_url = url;
    }
    if (const nlohmann::json& token = field(data, "api_token"); token.is_string()) {
        result.api_token = token.get<std::string>();
    }
    result.cur_match_id = member::id(data, "cur_match_id");
    result.cur_game_id = member::id(data, "cur_game_id");
    if (const nlohmann::json& text = field(data, "login_message"); text.is_string()) {
        result.login_message = text.get<std::string>();
    }
    if (const nlohmann::json& text = field(data, "message"); text.is_string()) {
        result.message = text.get<std::string>();
    }
    result.server_time = member::optionalNumber(data, "server_time");
    result.random_user = field(data, "random_user");
    result.search_user = field(data, "search_user");
    const nlohmann::json& ended = field(data, "match_ended");
    // The json library holds a number or text unequal to a boolean, so 0 or "" differs from false
    // and ends the match; false, null and a missing member do not.
    result.match_ended = !ended.is_null() && ended != false;
    for (const char* key : {"coin_threshold_1", "coin_threshold_2", "coin_threshold_3"}) {
        std::optional<double> threshold = optionalAmount(data, key);
        // A missing threshold is stored as null to keep the places: 10, missing, 30 gives [10,
        // null, 30], not [10, 30].
        result.coin_thresholds.push_back(threshold ? numberValue(*threshold) : nlohmann::json());
    }
    result.bonus_coins = optionalAmount(data, "bonus_coins");
    return result;
}

// A game without an id still reads, with winnings of 0 where none came, unlike in readGameTurn,
// which refuses such a record.
CurrentGameRecord readCurrentGame(const nlohmann::json& record) {
    CurrentGameRecord game;
    game.id = member::id(record, "id");
    game.user_id1 = member::id(record, "user_id1");
    game.user_id2 = member::id(record, "user_id2");
    game.user1_winnings = amount(record, "user1_winnings");
    game.user2_winnings = amount(record, "user2_winnings");
    return game;
}

Read<GameTurnRecord> readGameTurn(const nlohmann::json& record) {
    std::optional<Id> id = member::id(record, "id");
    if (!id) {
        return Read<GameTurnRecord>::incomplete("game turn without a game id");
    }
    GameTurnRecord turn;
    turn.id = *id;
    turn.match_id = member::id(record, "match_id");
    eachEntry(field(record, "letters_revealed"), [&turn](const nlohmann::json& letter) {
        // The list ["A", null, "A"] gives "A", "A": the null is dropped and the repeat stays.
        if (letter.is_string() || letter.is_number()) {
            turn.letters_revealed.push_back(textForm(letter));
        }
    });
    // Cash total and tokens stay none when missing, whereas a missing coins_spent counts as 0.
    turn.current_cash_quant = optionalAmount(record, "current_cash_quant");
    turn.tokens = optionalAmount(record, "tokens");
    turn.coins_spent = amount(record, "coins_spent");
    return turn;
}

}  // namespace records
