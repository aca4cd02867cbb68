/*
 * Reads the site list, the reply of a search and what the player record holds of the last search.
 * A list or map of the wrong kind makes a whole reply incomplete, while an odd single value only
 * becomes none or empty. The has_ flags are taken from the raw JSON and not from the rows read, so
 * a search that found nothing stays distinct from a reply without finds.
 */
#include "runtime/records/rakkle.hpp"

#include "runtime/loose-record.hpp"

namespace records {

Read<RakkleSiteRow> readRakkleSite(const nlohmann::json& record) {
    std::optional<Id> id = member::id(record, "id");
    if (!id) {
        return Read<RakkleSiteRow>::incomplete("rakkle site without an id");
    }
    RakkleSiteRow site;
    site.id = *id;
    site.name = member::text(record, "name");
    site.description = member::text(record, "description");
    // Cut to a whole number and held within a million either way; a site without a level keeps
    // none, not 0.
    site.level = member::optionalWhole(record, "level", -1'000'000, 1'000'000);
    site.trinkles = member::idList(record, "trinkles");
    return site;
}

Read<RakkleSites> readRakkleSites(const nlohmann::json& data) {
    const nlohmann::json& list = field(data, "sites");
    Read<std::vector<RakkleSiteRow>> sites = readList<RakkleSiteRow>(list, readRakkleSite, "sites");
    if (!sites) {
        return Read<RakkleSites>::incomplete(sites.reason());
    }
    RakkleSites read;
    // An absent `sites` passes the check above as an empty list, so only this flag tells "not
    // sent" from "sent with no entries".
    read.has_sites = !list.is_null();
    read.sites = *sites;
    eachMember(field(data, "unlocked"),
               [&read](const nlohmann::json& key, const nlohmann::json& value) {
                   std::optional<Id> id = member::idValue(key);
                   std::optional<double> open = tonumber(value);
                   // Other values leave the site locked: {"7": 1, "8": 0} unlocks 7 alone.
                   if (id && open && *open == 1) {
                       read.unlocked.insert(*id);
                   }
                   return false;
               });
    eachMember(field(data, "trinkletypehash"),
               [&read](const nlohmann::json& key, const nlohmann::json& type) {
                   if (std::optional<Id> id = member::idValue(key)) {
                       // A type without a name is still entered, with "" as its name.
                       read.trinkletypehash[*id] = member::text(type, "name");
                   }
                   return false;
               });
    return read;
}

Read<RakkleResult> readRakkleResult(const nlohmann::json& data) {
    using Result = Read<RakkleResult>;
    RakkleResult result;
    // These figures stay optional so that one the reply leaves out is not taken for a new value of
    // 0. Fractions are kept.
    result.user_gold = member::optionalNumber(data, "user_gold");
    result.user_energy = member::optionalNumber(data, "user_energy");
    result.user_xp = member::optionalNumber(data, "user_xp");
    result.energy_lastupdate = member::optionalNumber(data, "energy_lastupdate");
    result.energy_nexttick = member::optionalNumber(data, "energy_nexttick");
    result.has_rakkled = member::has(data, "rakkled");
    // Set by any `hostile` that is not null, while the name and quote below come only from a
    // record and are "" otherwise.
    result.has_hostile = member::has(data, "hostile");
    Read<std::vector<TrinkleRecord>> finds =
        readMap<TrinkleRecord>(field(data, "rakkled"), readTrinkle, "rakkled");
    Read<std::vector<TrinkleRecord>> hostiles = readTrinkleMap(field(data, "hostiletrinkles"));
    Read<std::vector<TrinkleRecord>> equipped =
        readTrinkleMap(field(member::object(data, "user_trinkles"), "user_items_equipped"));
    // All three maps are judged before any rows are copied, and the first reason found is
    // returned.
    for (const std::string* reason : {&finds.reason(), &hostiles.reason(), &equipped.reason()}) {
        if (!reason->empty()) {
            return Result::incomplete(*reason);
        }
    }
    result.rakkled = *finds;
    result.has_trinkletypeids = member::idList(data, "has_trinkletypeids");
    result.excludeids = member::idList(data, "excludeids");
    const nlohmann::json& hostile = member::object(data, "hostile");
    result.hostile_name = member::text(hostile, "name");
    result.hostile_quote = member::text(hostile, "quote");
    result.hostiletrinkles = *hostiles;
    result.user_items_equipped = *equipped;
    return result;
}

RakkleHeld readRakkleHeld(const nlohmann::json& info) {
    RakkleHeld held;
    held.has_rakkled = member::has(info, "rakkled");
    held.has_hostile = member::has(info, "hostile");
    // Unlike readRakkleResult, finds of the wrong kind do not fail here: the rows read as empty
    // while has_rakkled stays true.
    held.rakkled = readMap<TrinkleRecord>(field(info, "rakkled"), readTrinkle, "rakkled").valueOr();
    held.has_trinkletypeids = member::idList(info, "has_trinkletypeids");
    return held;
}

// Gives a reference, not a copy: finds that are a list or a record are handed out as they stand in
// `info`, so `info` must outlive the use of the result and stay unchanged. The fallback is static
// so that it can be returned the same way.
const nlohmann::json& rakkledRows(const nlohmann::json& info) {
    static const nlohmann::json none = nlohmann::json::array();
    const nlohmann::json& finds = field(info, "rakkled");
    return finds.is_structured() ? finds : none;
}

}  // namespace records
