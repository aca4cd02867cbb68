/*
 * Reads opponents, hostiles, fights, leader boards and hill kings into typed records, from replies
 * and from the parts cached in the player's `info`. Beside its typed members an opponent keeps the
 * JSON it came from in `sent`, and sentRecords hands those records back out. Readers that return
 * Read can refuse their input, while the readers of `info` report a missing part as none. Lists
 * and maps are built from the single-entry readers, so a rule set in readOpponent or readFight
 * holds for the caches too.
 */
#include "runtime/records/opponent.hpp"

#include "runtime/loose-record.hpp"

namespace records {

namespace {

using nlohmann::json;

// The equipped map as sent, its empty entries left out (the server sends some); null when the
// record has none.
json sentTrinkles(const json& items) {
    // Null and an empty map mean different things: no member at all gives null, while a member of
    // another type, such as a list, gives {}.
    if (!isSet(items)) {
        return nullptr;
    }
    json kept = json::object();
    if (items.is_object()) {
        for (const auto& [key, entry] : items.items()) {
            // For the json library null, {} and [] are empty, but a text or a number is not, so
            // {"1": [], "2": {"id": 5}} keeps just "2".
            if (!entry.empty()) {
                kept[key] = entry;
            }
        }
    }
    return kept;
}

// An opponent's equipped trinkles; only a map counts.
std::vector<TrinkleRecord> trinkles(const json& items) {
    // The result is empty both for null from sentTrinkles and for a map that readTrinkleMap
    // refuses, so a bad trinkle map does not lose the opponent.
    return items.is_object() ? readTrinkleMap(items).valueOr() : std::vector<TrinkleRecord>{};
}

// A text shown as the round sends it, when given at all (0 and "" count as given).
std::optional<std::string> shownText(const json& record, std::string_view key) {
    const json& value = field(record, key);
    return isSet(value) ? std::optional<std::string>(textForm(value)) : std::nullopt;
}

FightRound readRound(const json& round) {
    FightRound read;
    read.note = member::text(round, "note");
    read.attacker = member::id(round, "attacker");
    read.kill = isSet(field(round, "kill"));
    read.extra = shownText(round, "extra");
    read.points = member::number(round, "points");
    read.bonus = shownText(round, "bonus");
    read.broken = shownText(round, "broken");
    return read;
}

// None stands for no cache. A cache that readOpponentList refuses gives an empty list instead, so
// the caller still sees that something was cached.
std::optional<std::vector<OpponentRecord>> cachedOpponents(const json& info, std::string_view key) {
    const json& cache = field(info, key);
    if (cache.is_null()) {
        return std::nullopt;
    }
    return readOpponentList(cache).valueOr();
}

// Beyond every tier; a wilder number must not reach the int conversion.
constexpr std::int64_t kRarityCeiling = 1000;

std::optional<LeadersAsked> askedBoard(const json& info, std::string_view key) {
    const json& asked = field(info, key);
    if (!asked.is_object()) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> rarity =
        member::optionalWhole(asked, "rarity", 0, kRarityCeiling);
    return LeadersAsked{member::text(asked, "type"),
                        rarity ? std::optional<int>(static_cast<int>(*rarity)) : std::nullopt};
}

std::optional<HillKing> readKing(const json& king) {
    if (!king.is_object()) {
        return std::nullopt;
    }
    return HillKing{member::id(king, "id"), member::text(king, "user_name")};
}

}  // namespace

Read<OpponentRecord> readOpponent(const json& record) {
    if (!record.is_object()) {
        return Read<OpponentRecord>::incomplete("opponent that is no record");
    }
    const json& data = member::object(record, "user_data");
    OpponentRecord read;
    read.user_data.id = member::id(data, "id");
    // A missing id is allowed and stays none, but one that is given and unusable, such as -3,
    // refuses the whole opponent.
    if (member::has(data, "id") && !read.user_data.id) {
        return Read<OpponentRecord>::incomplete("opponent whose id is no positive whole number");
    }
    read.user_data.user_name = member::optionalText(data, "user_name");
    read.user_data.protect_timeout = member::number(data, "protect_timeout");
    read.user.email = member::text(member::object(record, "user"), "email");
    read.guild_shortname = member::optionalText(record, "guild_shortname");
    read.name = member::text(record, "name");
    read.quote = member::text(record, "quote");
    read.sent.record = record;
    read.sent.user_items_equipped = sentTrinkles(field(record, "user_items_equipped"));
    // Reads the map filtered on the line above, so the typed and the sent trinkles start from the
    // same entries; the two steps cannot be swapped.
    read.user_items_equipped = trinkles(read.sent.user_items_equipped);
    if (member::has(record, "summary")) {
        read.sent.summary = field(record, "summary");
        read.summary = readTrophySummary(read.sent.summary);
    }
    return read;
}

Read<std::vector<OpponentRecord>> readOpponentList(const json& list) {
    return readMap<OpponentRecord>(list, readOpponent, "opponent list");
}

std::vector<Id> readFavs(const json& favs) {
    // member::idList looks a list up by key in a record, so the bare list is first wrapped in a
    // record of one member.
    return member::idList(json{{"favs", favs}}, "favs");
}

std::vector<json> sentRecords(const std::vector<OpponentRecord>& opponents) {
    std::vector<json> sent;
    sent.reserve(opponents.size());
    for (const OpponentRecord& opponent : opponents) {
        sent.push_back(opponent.sent.record);
    }
    return sent;
}

Read<HostileEncounterRecord> readHostile(const json& record) {
    if (!record.is_object()) {
        return Read<HostileEncounterRecord>::incomplete("hostile that is no record");
    }
    HostileEncounterRecord read;
    read.name = member::text(record, "name");
    read.quote = member::text(record, "quote");
    read.sent_items = sentTrinkles(field(record, "user_items_equipped"));
    read.user_items_equipped = trinkles(read.sent_items);
    return read;
}

// Gives a hostile the form of an opponent, for code that takes opponents. The JSON record is built
// anew with keys that readOpponent looks for, and its user_data is empty because a hostile carries
// no player id here, so user_data.id stays none.
OpponentRecord HostileAsOpponent(const HostileEncounterRecord& hostile) {
    OpponentRecord shown;
    shown.name = hostile.name;
    shown.quote = hostile.quote;
    shown.user_items_equipped = hostile.user_items_equipped;
    shown.sent.user_items_equipped = hostile.sent_items;
    shown.sent.record = {{"name", hostile.name},
                         {"quote", hostile.quote},
                         {"user_data", json::object()},
                         {"user_items_equipped", hostile.sent_items}};
    return shown;
}

Read<FightRecord> readFight(const json& record) {
    if (!record.is_object()) {
        return Read<FightRecord>::incomplete("fight that is no record");
    }
    FightRecord read;
    read.created = member::optionalNumber(record, "created");
    read.attacker_id = member::id(record, "attacker_id");
    read.defender_id = member::id(record, "defender_id");
    read.winner_id = member::id(record, "winner_id");
    const json& note = member::object(record, "note");
    read.note.end_result = member::optionalText(note, "end_result");
    const json& rounds = field(note, "rounds");
    // A map of rounds is ignored, unlike a map of opponents; a list keeps its order, less the
    // entries that are no record.
    if (rounds.is_array()) {
        for (const json& round : rounds) {
            if (round.is_object()) {
                read.note.rounds.push_back(readRound(round));
            }
        }
    }
    return read;
}

Read<FightResult> readFightResult(const json& data) {
    using Result = Read<FightResult>;
    FightResult read;
    read.outcome = member::text(data, "outcome");
    // This also refuses data that is no record, since no outcome can be read from it. Anything but
    // the exact texts "win" and "loss" ends here, before the other members are read.
    if (read.outcome != "win" && read.outcome != "loss") {
        return Result::incomplete("fight without an outcome");
    }
    read.user_gold = member::optionalWhole(data, "user_gold", 0, kLargestAmount);
    read.user_energy = member::optionalWhole(data, "user_energy", 0, kLargestAmount);
    read.energy_nexttick = member::optionalNumber(data, "energy_nexttick");
    read.user_xp = member::optionalWhole(data, "user_xp", 0, kLargestAmount);
    // A fight that cannot be read is left out, and the result still stands on its outcome.
    if (Read<FightRecord> fight = readFight(field(data, "fight_history"))) {
        read.fight_history = *fight;
    }
    if (member::has(data, "usertrinkles")) {
        // Trinkles that were sent but cannot be read refuse the whole result, with the trinkle
        // reader's own reason; a reply without them passes.
        Read<std::vector<TrinkleRecord>> won = readTrinkleMap(field(data, "usertrinkles"));
        if (!won) {
            return Result::incomplete(won.reason());
        }
        read.usertrinkles = *won;
    }
    return read;
}

std::map<Id, OpponentRecord> readOpponentMap(const json& map) {
    std::map<Id, OpponentRecord> read;
    if (map.is_object()) {
        for (const auto& [key, entry] : map.items()) {
            // Map keys are text and idValue takes JSON, hence the wrapping. The id comes from the
            // key, not from user_data, and the entry is dropped when either the key or the
            // opponent is unusable, so a key "x" is skipped.
            std::optional<Id> id = member::idValue(json(key));
            Read<OpponentRecord> opponent = readOpponent(entry);
            if (id && opponent) {
                read.emplace(*id, *opponent);
            }
        }
    }
    return read;
}

FightHistory readFightHistoryOf(const json& history) {
    FightHistory read;
    read.opponents = readOpponentMap(field(history, "opponents"));
    read.fights = readMap<FightRecord>(field(history, "fights"), readFight, "fights").valueOr();
    return read;
}

std::optional<std::vector<OpponentRecord>> readArenaOpponents(const json& info) {
    return cachedOpponents(info, "opponents");
}

std::optional<std::vector<OpponentRecord>> readFavorites(const json& info) {
    return cachedOpponents(info, "favorites");
}

// This and readGuildLeaders read the same `leaders` member, here with the entries as opponents,
// there as guilds, so the caller has to know which kind of board is cached.
std::optional<std::vector<OpponentRecord>> readLeaders(const json& info) {
    return cachedOpponents(info, "leaders");
}

std::optional<std::vector<OpponentRecord>> readStrengthLeaders(const json& info) {
    return cachedOpponents(info, "strength_leaders");
}

std::optional<LeadersAsked> readLeadersAsked(const json& info) {
    return askedBoard(info, "leaders_asked");
}

std::optional<LeadersAsked> readStrengthLeadersAsked(const json& info) {
    return askedBoard(info, "strength_leaders_asked");
}

// Checks the outer form alone and hands the JSON on as sent, be it a list or a map; the entries
// are not looked at here.
Read<json> readLeadersReply(const json& data) {
    const json& leaders = field(data, "leaders");
    if (!leaders.is_array() && !leaders.is_object()) {
        return Read<json>::incomplete("leaders are no list");
    }
    return leaders;
}

std::optional<std::vector<GuildLeader>> readGuildLeaders(const json& info) {
    const json& cache = field(info, "leaders");
    if (cache.is_null()) {
        return std::nullopt;
    }
    auto readGuild = [](const json& entry) -> Read<GuildLeader> {
        const json& guild = field(entry, "guild");
        if (!guild.is_object()) {
            return Read<GuildLeader>::incomplete("leader without a guild");
        }
        return GuildLeader{member::id(guild, "id"), guild};
    };
    return readMap<GuildLeader>(cache, readGuild, "guild leaders").valueOr();
}

std::optional<FightHistory> readFightHistory(const json& info) {
    const json& history = field(info, "fight_history");
    if (history.is_null()) {
        return std::nullopt;
    }
    return readFightHistoryOf(history);
}

HillKings readHillKings(const json& info) {
    const json& kings = field(info, "hill_kings");
    // The three are set by place, so their order must match the members of HillKings. Without
    // hill_kings all three are none.
    return {readKing(field(kings, "hour")), readKing(field(kings, "day")),
            readKing(field(kings, "alltime"))};
}

std::optional<HostileEncounterRecord> readHostileOf(const json& info) {
    // A missing hostile and one that is no record both come out as none.
    Read<HostileEncounterRecord> hostile = readHostile(field(info, "hostile"));
    return hostile ? std::optional(*hostile) : std::nullopt;
}

}  // namespace records
