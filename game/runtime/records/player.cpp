/*
 * Turns the loosely typed JSON of the player into plain structs, with one reader for each part.
 * Single values that are absent or odd fall back to false, zero, "" or none, so the stats, account
 * and summary readers have no way to report failure. readPlayerFace runs these readers over the
 * record the model already holds and takes whatever it finds, while readFullUserResult first
 * checks a whole new reply and refuses it with a reason before it fills a result with the same
 * readers. Nothing is kept between calls.
 */
#include "runtime/records/player.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/loose-record.hpp"

namespace records {

namespace {

// Shared by the counts and the average qualities: a whole-number Value loses its fraction, a
// double keeps it. The tier must lie within 0 to 1000 before the cast to int, which cuts its
// fraction as well. From {"3": 4.8, "x": 2, "-1": 5} a count map holds just 3: 4 and a quality map
// just 3: 4.8.
template <class Value>
std::map<int, Value> byRarity(const nlohmann::json& map) {
    std::map<int, Value> values;
    eachMember(map, [&values](const nlohmann::json& key, const nlohmann::json& value) {
        std::optional<double> tier = tonumber(key);
        std::optional<double> number = tonumber(value);
        if (tier && number && *tier >= 0 && *tier <= 1000 && std::isfinite(*number)) {
            values[static_cast<int>(*tier)] = static_cast<Value>(*number);
        }
        return false;
    });
    return values;
}

}  // namespace

PlayerStats readPlayerStats(const nlohmann::json& data) {
    PlayerStats stats;
    stats.id = member::id(data, "id");
    stats.user_name = member::text(data, "user_name");
    // amount lets a figure be negative, while count, used below, raises it to 0: -5 stays -5 as
    // money but becomes 0 as numslots.
    stats.money = member::amount(data, "money");
    stats.money_premium = member::amount(data, "money_premium");
    stats.energy = member::amount(data, "energy");
    stats.energy_max = member::amount(data, "energy_max");
    // 12.8 is kept as 12 and -3 as 0. A value that is no number stays none, which must not be
    // mixed up with 0 seconds.
    stats.energy_nexttick = member::optionalWhole(data, "energy_nexttick", 0, kLargestCount);
    stats.experience = member::amount(data, "experience");
    // object gives an empty record when this is absent or of another kind, so `total` is then not
    // found and the field stays none instead of 0.
    const nlohmann::json& next = member::object(data, "experience_for_nextlevel");
    stats.experience_for_nextlevel =
        member::optionalWhole(next, "total", -kLargestAmount, kLargestAmount);
    stats.level = member::amount(data, "level");
    stats.mode = member::amount(data, "mode");
    stats.guildid = member::id(data, "guildid");
    stats.numslots = member::count(data, "numslots");
    stats.stashsize = member::count(data, "stashsize");
    stats.siteid = member::id(data, "siteid");
    stats.favs = member::idList(data, "favs");
    stats.achievements = member::textList(data, "achievements");
    stats.featured_trophy_ids = member::idList(data, "featured_trophy_ids");
    stats.notification_options = member::textList(data, "notification_options");
    stats.preferred_trinkle_sort = member::text(data, "preferred_trinkle_sort");
    stats.rakkle = member::count(data, "rakkle");
    return stats;
}

PlayerAccount readPlayerAccount(const nlohmann::json& info) {
    PlayerAccount account;
    account.id = member::id(info, "id");
    account.user_name = member::text(info, "user_name");
    account.email = member::text(info, "email");
    account.password_set = member::flag(info, "password_set");
    account.guild_shortname = member::text(member::object(info, "guild"), "shortname");
    account.is_guild_master = member::flag(info, "is_guild_master");
    account.is_guild_officer = member::flag(info, "is_guild_officer");
    // flag reads a text that is no number as false, so a token in text form could not be told from
    // none through it.
    account.has_fb_token = isSet(field(info, "has_fb_token"));
    account.tutorial = member::flag(info, "tutorial");
    account.audio_enabled = member::flag(info, "audio_enabled");
    account.chat_bar_enabled = member::flag(info, "chat_bar_enabled");
    account.chat_splitscreen_enabled = member::flag(info, "chat_splitscreen_enabled");
    account.tutorials_complete = member::count(info, "tutorials_complete");
    account.last_update = member::optionalNumber(info, "last_update");
    return account;
}

Read<std::vector<UnreadCount>> readUnreadCounts(const nlohmann::json& list) {
    auto read = [](const nlohmann::json& entry) -> Read<UnreadCount> {
        // Only the kind of the entry is checked: a record without `type` or `num` is still taken,
        // as "" and 0.
        if (!entry.is_object()) {
            return Read<UnreadCount>::incomplete("unread count that is not a record");
        }
        return UnreadCount{member::text(entry, "type"), member::count(entry, "num")};
    };
    return readList<UnreadCount>(list, read, "unread counts");
}

TrophySummary readTrophySummary(const nlohmann::json& summary) {
    TrophySummary read;
    read.num_rarity = readCountsByRarity(field(summary, "num_rarity"));
    read.ave_quality = byRarity<double>(field(summary, "ave_quality"));
    read.num_total = member::count(summary, "num_total");
    read.num_sets = member::count(summary, "num_sets");
    read.rank = member::optionalWhole(summary, "rank", 0, kLargestCount);
    return read;
}

std::map<int, std::int64_t> readCountsByRarity(const nlohmann::json& map) {
    return byRarity<std::int64_t>(map);
}

PlayerFace readPlayerFace(const nlohmann::json& info) {
    PlayerFace face;
    face.account = readPlayerAccount(info);
    face.stats = readPlayerStats(field(info, "data"));
    face.unread = readUnreadCounts(field(info, "unread_messages")).valueOr();
    face.summary = readTrophySummary(field(info, "summary"));
    return face;
}

Read<FullUserResult> readFullUserResult(const nlohmann::json& data) {
    using Result = Read<FullUserResult>;
    const nlohmann::json& user = field(data, "user");
    const nlohmann::json& stats = field(data, "user_data");
    // The list is tested here because readUnreadCounts alone would let an absent one pass as
    // empty.
    if (!user.is_object() || !stats.is_object() || !field(data, "unread_messages").is_array()) {
        return Result::incomplete(
            "the reply lacks the player's user, user_data or unread_messages");
    }
    // The account's id is what the device keeps and every later request names: a record without a
    // good one must not replace the one held.
    if (!member::id(user, "id") || (stats.contains("id") && !member::id(stats, "id"))) {
        // "42" and 42 pass; 0, -1, 12.5 and "abc" end here. Stats with no `id` member at all pass
        // too.
        return Result::incomplete("the player's id is not a positive whole number");
    }
    Read<std::vector<TrinkleRecord>> equipped = readTrinkleMap(field(data, "user_items_equipped"));
    Read<std::vector<TrinkleRecord>> stashed = readTrinkleMap(field(data, "user_items_stashed"));
    Read<std::vector<UnreadCount>> unread = readUnreadCounts(field(data, "unread_messages"));
    Read<Trades> trades = readTrades(field(data, "user_trades"));
    // The first reason in this order is the one reported. Each part has to be checked here, since
    // the lines below dereference all four without asking again.
    for (const std::string* reason :
         {&equipped.reason(), &stashed.reason(), &unread.reason(), &trades.reason()}) {
        if (!reason->empty()) {
            return Result::incomplete(*reason);
        }
    }
    FullUserResult result;
    result.user = readPlayerAccount(user);
    result.user_data = readPlayerStats(stats);
    result.user_items_equipped = *equipped;
    result.user_items_stashed = *stashed;
    result.unread_messages = *unread;
    result.user_trades = *trades;
    result.summary = readTrophySummary(field(data, "summary"));
    // Read from the top level of the reply, whereas readPlayerAccount reads the same names inside
    // `user`; the two pairs are separate and may differ.
    result.is_guild_master = member::flag(data, "is_guild_master");
    result.is_guild_officer = member::flag(data, "is_guild_officer");
    return result;
}

}  // namespace records
