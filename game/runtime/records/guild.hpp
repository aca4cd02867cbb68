#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/records/player.hpp"
#include "runtime/records/read.hpp"
#include "runtime/records/trinkle.hpp"

// The guild records: the guild list, a guild's hall record, its warehouse, its activity log, the
// admissions lists of both sides, the for-sale search, and what the content record says of guilds.
// Where a kit builder still takes the server's JSON, the record carries the part it hands on as
// `sent`.
namespace records {

// One guild of the guild list.
struct GuildRow {
    Id id = 0;
    std::optional<std::string> shortname;  // the 3 to 4 letter tag
    std::string name;
    std::int64_t num_members = 0;
    std::vector<std::string> achievements;  // only the count is shown
    nlohmann::json sent;                    // for the kit's guild row
};
// Incomplete without an id, or with achievements that are not a list.
Read<GuildRow> readGuildRow(const nlohmann::json& record);

// The data of "api/guild_list".
struct GuildListPage {
    std::vector<GuildRow> list;
    std::int64_t total_guilds = 0;  // over all pages
};
// Incomplete when it is not a record or its list is not a list.
Read<GuildListPage> readGuildListPage(const nlohmann::json& data);

// One player in a guild record.
struct GuildMemberRow {
    Id id = 0;
    std::string user_name;
};
// Incomplete without an id.
Read<GuildMemberRow> readGuildMember(const nlohmann::json& record);

// The `guild` of a hall or warehouse record.
struct Guild {
    std::optional<Id> id;
    std::string name;
    std::optional<std::string> shortname;
    std::optional<std::string> description;
    std::int64_t money = 0;                 // the gold in the guild bank
    std::vector<std::string> achievements;  // the completed guild achievements, ids as text
    nlohmann::json sent;                    // for the kit's gold and description dialogs
};

// The data of "api/guild_info".
struct GuildInfoRecord {
    Guild guild;
    std::string master_user_name;          // the `user_name` of the record's `master`
    std::vector<GuildMemberRow> members;   // every member but the master
    std::vector<GuildMemberRow> officers;  // those of the members who are officers
    bool is_master = false;                // the viewer masters this guild
    bool is_guild_master = false;          // the viewer's role flags
    bool is_guild_officer = false;
    std::size_t monsters_active = 0;  // the count of the guild's active jobs
    std::optional<TrophySummary> summary;
    nlohmann::json summary_sent;  // for the kit's trophy-case table
};
// Incomplete without the record `guild`, or with a guild id that is given but not a positive whole
// number.
Read<GuildInfoRecord> readGuildInfo(const nlohmann::json& data);
// True when the player is among the record's officers.
bool isOfficerOf(const GuildInfoRecord& record, Id player);
// The officers of a hall record, also of one that lacks its guild; none for anything else.
std::vector<GuildMemberRow> readGuildOfficers(const nlohmann::json& data);

// One slot of a guild warehouse. A slot is never left out, so its place matches the record's.
struct WarehouseSlot {
    std::optional<Id> id;         // sent back as `slotid`
    std::optional<Id> trinkleid;  // none for an empty slot
    bool for_sale = false;        // `for_sale` 1; any other value: not on sale
    std::int64_t sale_price = 0;
    std::optional<std::string> note;
    std::optional<std::string> created_by;  // the member who donated the slot
};
WarehouseSlot readWarehouseSlot(const nlohmann::json& slot);

using TrinkleHash = std::map<Id, HeldTrinkle>;

// The data of "api/warehouse_get".
struct WarehouseRecord {
    Guild guild;  // name and tag only
    std::string master_user_name;
    std::vector<std::string> officer_names;           // the `user_name`s of the record's `officers`
    std::optional<std::vector<WarehouseSlot>> slots;  // none when the record has no slot list
    TrinkleHash trinklehash;
};
// Incomplete when it is not a record.
Read<WarehouseRecord> readWarehouse(const nlohmann::json& data);
// The slot at that place of the record's JSON, which the sale dialog changes; null when there is
// none.
nlohmann::json* warehouseSlotSent(nlohmann::json& warehouse, std::size_t index);

// One entry of a guild's activity log.
struct RegisterNoteRow {
    std::optional<double> created;  // epoch seconds on the server's clock
    std::string notetype;
    std::string note;
    nlohmann::json sent;  // for the kit's note row
};
Read<RegisterNoteRow> readRegisterNote(const nlohmann::json& record);

// The data of "api/register_get".
struct RegisterPage {
    std::vector<RegisterNoteRow> notes;
    std::int64_t num_total_notes = 0;  // of the filter, over all pages
};
// Incomplete when it is not a record or its notes are not a list.
Read<RegisterPage> readRegisterPage(const nlohmann::json& data);

// An application or invitation of the admissions lists. The guild's side names the players
// (`sourcename`, `targetname`), the player's side the guild (`guildname`) and an application's
// status.
struct GuildSolicitation {
    Id id = 0;
    std::string sourcename;
    std::string targetname;
    std::string guildname;
    std::optional<double> status;  // 0 pending, 2 denied
    bool status_number = false;    // the status came as a number, not as its text
};
// Incomplete without an id.
Read<GuildSolicitation> readGuildSolicitation(const nlohmann::json& record);

// The data of "api/guild_solicitations" and of "api/guild_usersolicitations". A list the reply
// lacks is none, which the overview shows no row for.
struct GuildSolicitationsRecord {
    std::optional<std::vector<GuildSolicitation>> applys;
    std::optional<std::vector<GuildSolicitation>> invites;
};
// Incomplete when it is not a record or a list is not a list.
Read<GuildSolicitationsRecord> readGuildSolicitations(const nlohmann::json& data);

// One match of the for-sale search.
struct ForSaleSlot {
    std::optional<Id> trinkleid;
    std::int64_t sale_price = 0;
    std::optional<Id> ownerid;  // the guild whose warehouse holds it
};

// The data of "api/find_for_sale".
struct ForSaleSearchResult {
    std::vector<ForSaleSlot> slots;
    std::optional<TrinkleHash> trinklehash;  // none when the reply lacks the map
    std::map<Id, std::string> guildhash;     // the guilds' tags by guild id
};
// Incomplete when it is not a record or its slots are not a list.
Read<ForSaleSearchResult> readForSaleSearchResult(const nlohmann::json& data);

}  // namespace records
