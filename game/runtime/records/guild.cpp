/*
 * Reads the guild replies: the guild list, one guild's page, the warehouse, the activity log, the
 * admissions and the sale search. A reader that can fail first checks what would make its record
 * unusable and returns a reason, then fills the other members with fallbacks. Several records keep
 * the JSON as sent beside the typed members. For the warehouse, a separate function gives access
 * to a slot of the sent JSON by its index, which relies on the typed slots keeping the sent order.
 */
#include "runtime/records/guild.hpp"

#include "runtime/loose-record.hpp"

namespace records {

namespace {

// The entries of a list as texts (numbers as their text); other entries are left out.
std::vector<std::string> texts(const nlohmann::json& list) {
    std::vector<std::string> read;
    if (!list.is_array()) {
        return read;
    }
    for (const nlohmann::json& entry : list) {
        // The result can be shorter than the list, so positions do not carry over: ["a", null, 5]
        // gives "a" and "5".
        if (entry.is_string() || entry.is_number()) {
            read.push_back(textForm(entry));
        }
    }
    return read;
}

Guild readGuild(const nlohmann::json& guild) {
    // This has no failure of its own: a missing id is left none, and a caller that needs a proper
    // guild has to check before calling. The whole record is kept in sent, including members that
    // have no typed field here.
    Guild read;
    read.id = member::id(guild, "id");
    read.name = member::text(guild, "name");
    read.shortname = member::optionalText(guild, "shortname");
    read.description = member::optionalText(guild, "description");
    read.money = member::whole(guild, "money", -kLargestAmount, kLargestAmount, 0);
    read.achievements = texts(field(guild, "achievements"));
    read.sent = guild;
    return read;
}

std::vector<GuildMemberRow> readMembers(const nlohmann::json& list) {
    // With valueOr a failed read loses its reason, so a malformed member or officer list does not
    // make the whole guild page incomplete.
    return readList<GuildMemberRow>(list, readGuildMember, "guild members").valueOr();
}

// The trinkles of a map keyed by id text, each under its own id.
TrinkleHash readTrinkleHash(const nlohmann::json& map) {
    TrinkleHash hash;
    if (!map.is_object()) {
        return hash;
    }
    for (const auto& [key, entry] : map.items()) {
        // The id comes from the map key and is not compared with the one inside the entry: a
        // trinkle sent under "12" is filed under 12. An entry is dropped when either its key or
        // its trinkle cannot be read.
        std::optional<Id> id = member::idValue(nlohmann::json(key));
        Read<TrinkleRecord> trinkle = readTrinkle(entry);
        if (id && trinkle) {
            hash[*id] = {*trinkle, entry};
        }
    }
    return hash;
}

// A list member that is given but is not a list makes the record incomplete.
bool wrongList(const nlohmann::json& record, std::string_view key) {
    const nlohmann::json& value = field(record, key);
    // Null stands for a member that is absent as well as one sent as null, so neither counts as
    // wrong.
    return !value.is_null() && !value.is_array();
}

}  // namespace

Read<GuildRow> readGuildRow(const nlohmann::json& record) {
    std::optional<Id> id = member::id(record, "id");
    if (!id) {
        return Read<GuildRow>::incomplete("guild without an id");
    }
    // Has to be checked here, because texts returns an empty list for a wrong kind and would hide
    // the difference.
    if (wrongList(record, "achievements")) {
        return Read<GuildRow>::incomplete("guild achievements are not a list");
    }
    GuildRow row;
    row.id = *id;
    row.shortname = member::optionalText(record, "shortname");
    row.name = member::text(record, "name");
    row.num_members = member::count(record, "num_members");
    row.achievements = texts(field(record, "achievements"));
    row.sent = record;
    return row;
}

Read<GuildListPage> readGuildListPage(const nlohmann::json& data) {
    if (!data.is_object()) {
        return Read<GuildListPage>::incomplete("the guild list is not a record");
    }
    Read<std::vector<GuildRow>> list =
        readList<GuildRow>(field(data, "list"), readGuildRow, "guilds");
    if (!list) {
        return Read<GuildListPage>::incomplete(list.reason());
    }
    // The total is read apart from the rows and need not equal their number, since the reply is
    // one page.
    return GuildListPage{*list, member::count(data, "total_guilds")};
}

Read<GuildMemberRow> readGuildMember(const nlohmann::json& record) {
    std::optional<Id> id = member::id(record, "id");
    if (!id) {
        return Read<GuildMemberRow>::incomplete("guild member without an id");
    }
    return GuildMemberRow{*id, member::text(record, "user_name")};
}

Read<GuildInfoRecord> readGuildInfo(const nlohmann::json& data) {
    using Result = Read<GuildInfoRecord>;
    const nlohmann::json& guild = field(data, "guild");
    if (!guild.is_object()) {
        return Result::incomplete("the guild record lacks its guild");
    }
    // A guild without an id is accepted, but an id that is present and unreadable is refused.
    // Without this check both would end up as none and look the same.
    if (member::has(guild, "id") && !member::id(guild, "id")) {
        return Result::incomplete("the guild's id is not a positive whole number");
    }
    GuildInfoRecord record;
    record.guild = readGuild(guild);
    record.master_user_name = member::text(member::object(data, "master"), "user_name");
    record.members = readMembers(field(data, "members"));
    record.officers = readGuildOfficers(data);
    record.is_master = member::flag(data, "is_master");
    record.is_guild_master = member::flag(data, "is_guild_master");
    record.is_guild_officer = member::flag(data, "is_guild_officer");
    const nlohmann::json& jobs = field(data, "monsters_active");
    // Only the number of running jobs is kept. Anything but a list counts as 0, so a map of jobs
    // would too.
    record.monsters_active = jobs.is_array() ? jobs.size() : 0;
    // Both summary members are filled together or not at all, so a reply without a summary leaves
    // them at their defaults.
    if (member::has(data, "summary")) {
        record.summary = readTrophySummary(field(data, "summary"));
        record.summary_sent = field(data, "summary");
    }
    return record;
}

// Looks only through the officer list, by id. The is_guild_officer flag is not consulted, and the
// master counts only when listed among the officers. An empty list gives false.
bool isOfficerOf(const GuildInfoRecord& record, Id player) {
    for (const GuildMemberRow& officer : record.officers) {
        if (officer.id == player) {
            return true;
        }
    }
    return false;
}

// Takes the whole reply and picks out the officers itself, so it also serves data that carries no
// guild. The guild page uses it too, which keeps both readings the same.
std::vector<GuildMemberRow> readGuildOfficers(const nlohmann::json& data) {
    return readMembers(field(data, "officers"));
}

WarehouseSlot readWarehouseSlot(const nlohmann::json& slot) {
    WarehouseSlot read;
    read.id = member::id(slot, "id");
    read.trinkleid = member::id(slot, "trinkleid");
    // Only a value of 1 puts the slot up for sale; 0 or 2 does not. The price is read regardless,
    // so a slot that is not for sale may still have one.
    read.for_sale = member::number(slot, "for_sale") == 1;
    read.sale_price = member::whole(slot, "sale_price", -kLargestAmount, kLargestAmount, 0);
    read.note = member::optionalText(slot, "note");
    read.created_by = member::optionalText(slot, "created_by");
    return read;
}

Read<WarehouseRecord> readWarehouse(const nlohmann::json& data) {
    if (!data.is_object()) {
        return Read<WarehouseRecord>::incomplete("the warehouse is not a record");
    }
    WarehouseRecord record;
    record.guild = readGuild(member::object(data, "guild"));
    record.master_user_name = member::text(member::object(data, "master"), "user_name");
    const nlohmann::json& officers = field(data, "officers");
    if (officers.is_array()) {
        for (const nlohmann::json& officer : officers) {
            // Each officer adds an entry, so the number of names matches the number of officers
            // sent.
            record.officer_names.push_back(member::text(officer, "user_name"));
        }
    }
    const nlohmann::json& slots = field(data, "slots");
    if (slots.is_array()) {
        // Set before the loop so that an empty list reads as a warehouse with no slots, while a
        // missing list leaves the optional none.
        record.slots.emplace();
        for (const nlohmann::json& slot : slots) {
            // No entry is skipped, not even one without ids, so a slot's index here is also its
            // index in the sent list. warehouseSlotSent depends on that match.
            record.slots->push_back(readWarehouseSlot(slot));
        }
    }
    record.trinklehash = readTrinkleHash(field(data, "trinklehash"));
    return record;
}

nlohmann::json* warehouseSlotSent(nlohmann::json& warehouse, std::size_t index) {
    // The contains test must come first: on a JSON object that can be changed, the [] operator
    // would add a null "slots" member to the warehouse.
    if (!warehouse.is_object() || !warehouse.contains("slots")) {
        return nullptr;
    }
    nlohmann::json& slots = warehouse["slots"];
    // The pointer leads into the caller's JSON, so a write through it changes the warehouse
    // itself. It must not be kept once the slot list grows, shrinks or is replaced. With 3 slots
    // the indexes 0 to 2 are valid, and others give null.
    return slots.is_array() && index < slots.size() ? &slots[index] : nullptr;
}

Read<RegisterNoteRow> readRegisterNote(const nlohmann::json& record) {
    if (!record.is_object()) {
        return Read<RegisterNoteRow>::incomplete("note that is not a record");
    }
    // A note needs neither a time nor a type to be kept. The record goes along whole as the last
    // member, so what was sent is still at hand.
    return RegisterNoteRow{member::optionalNumber(record, "created"),
                           member::text(record, "notetype"), member::text(record, "note"), record};
}

Read<RegisterPage> readRegisterPage(const nlohmann::json& data) {
    if (!data.is_object()) {
        return Read<RegisterPage>::incomplete("the activity log is not a record");
    }
    Read<std::vector<RegisterNoteRow>> notes =
        readList<RegisterNoteRow>(field(data, "notes"), readRegisterNote, "notes");
    // A failed read of the notes fails the page and passes on its reason, so a bad log is not
    // mistaken for an empty one.
    if (!notes) {
        return Read<RegisterPage>::incomplete(notes.reason());
    }
    return RegisterPage{*notes, member::count(data, "num_total_notes")};
}

Read<GuildSolicitation> readGuildSolicitation(const nlohmann::json& record) {
    std::optional<Id> id = member::id(record, "id");
    if (!id) {
        return Read<GuildSolicitation>::incomplete("admission without an id");
    }
    GuildSolicitation read;
    read.id = *id;
    read.sourcename = member::text(record, "sourcename");
    read.targetname = member::text(record, "targetname");
    read.guildname = member::text(record, "guildname");
    read.status = member::optionalNumber(record, "status");
    // Asks for the JSON kind itself, apart from the value read above: a status sent as text leaves
    // this false whatever optionalNumber makes of it.
    read.status_number = field(record, "status").is_number();
    return read;
}

Read<GuildSolicitationsRecord> readGuildSolicitations(const nlohmann::json& data) {
    using Result = Read<GuildSolicitationsRecord>;
    if (!data.is_object()) {
        return Result::incomplete("the admissions are not a record");
    }
    GuildSolicitationsRecord record;
    // Each key is paired with a pointer to the list it fills, so both kinds take the same steps.
    // The pairs are copied by the loop, and the pointers make the results land in the record all
    // the same.
    for (auto [key, list] :
         {std::pair{"applys", &record.applys}, std::pair{"invites", &record.invites}}) {
        // Needed before data[key] below, since the [] operator on constant JSON requires the key
        // to exist. An absent list leaves its member empty and is no failure.
        if (!data.contains(key)) {
            continue;
        }
        Read<std::vector<GuildSolicitation>> read =
            readList<GuildSolicitation>(data[key], readGuildSolicitation, key);
        // Either list failing makes the whole record incomplete, even when the other was already
        // read.
        if (!read) {
            return Result::incomplete(read.reason());
        }
        *list = *read;
    }
    return record;
}

Read<ForSaleSearchResult> readForSaleSearchResult(const nlohmann::json& data) {
    using Result = Read<ForSaleSearchResult>;
    // An absent slot list is let through, so {} gives an empty result, while "slots" of another
    // kind is refused.
    if (!data.is_object() || wrongList(data, "slots")) {
        return Result::incomplete("the search result is not a record with a slot list");
    }
    ForSaleSearchResult result;
    const nlohmann::json& slots = field(data, "slots");
    if (slots.is_array()) {
        for (const nlohmann::json& slot : slots) {
            // Each slot sent gives one result. Its ids may be none, so they must be tested before
            // they are used for a lookup.
            result.slots.push_back(
                {member::id(slot, "trinkleid"),
                 member::whole(slot, "sale_price", -kLargestAmount, kLargestAmount, 0),
                 member::id(slot, "ownerid")});
        }
    }
    if (field(data, "trinklehash").is_object()) {
        result.trinklehash = readTrinkleHash(field(data, "trinklehash"));
    }
    const nlohmann::json& guilds = field(data, "guildhash");
    if (guilds.is_object()) {
        for (const auto& [key, guild] : guilds.items()) {
            std::optional<Id> id = member::idValue(nlohmann::json(key));
            if (id && guild.is_object()) {
                // Of each guild only the short name is kept. An entry may hold an empty text, so
                // finding the id does not promise a name to show.
                result.guildhash[*id] = member::text(guild, "shortname");
            }
        }
    }
    return result;
}

}  // namespace records
