// The guild hall's record and its members: the guild's info as the hall shows it to its viewer,
// the master's rank changes and boots, and admissions (applications and invitations from both
// sides), on the guild records of the world's "guilds" part.
#include "server/actions.hpp"
#include "server/guilds.hpp"
#include "server/moor.hpp"
#include "server/players.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace devserver {
namespace {

using nlohmann::json;

// A record without "user_data" makes at() throw; a missing id inside it reads as 0.
int idOf(const json& player) {
    return player.at("user_data").value("id", 0);
}

json memberRow(World& world, int id) {
    return {{"id", id}, {"user_name", guilds::nameOf(world, id)}};
}

int trophiesOf(World& world, const json& guild) {
    int total = 0;
    for (const auto& member : guild.value("members", json::array())) {
        // A member with no player record, or with no summary yet, adds nothing to the total.
        if (const json* p = players::find(world, std::to_string(member.value("id", 0)))) {
            total += p->value("summary", json::object()).value("num_total", 0);
        }
    }
    return total;
}

// The members' trophy summaries added up, with the guild's place among all guilds by count.
json summaryOf(World& world, const json& guild) {
    json summary = {{"num_rarity", json::object()}, {"ave_quality", json::object()}};
    for (const auto& member : guild.value("members", json::array())) {
        const json* p = players::find(world, std::to_string(member.value("id", 0)));
        // Empty objects stand in for a missing player or summary, so the tier loop below runs zero
        // times for that member and needs no further checks.
        const json own = p ? p->value("summary", json::object()) : json::object();
        const json counts = own.value("num_rarity", json::object());
        const json qualities = own.value("ave_quality", json::object());
        for (const auto& [tier, count] : counts.items()) {
            double before = summary["num_rarity"].value(tier, 0.0);
            double quality = qualities.value(tier, 0.0);
            double added = count.is_number() ? count.get<double>() : 0;
            // The averages are weighted by count. If two trophies averaging 50 are already in and
            // a member adds six averaging 70, the sum is 50 * 2 + 70 * 6 = 520, and 520 / 8 gives
            // 65. The sum must be taken before the stored average is overwritten.
            double sum = summary["ave_quality"].value(tier, 0.0) * before + quality * added;
            summary["num_rarity"][tier] = before + added;
            // The test avoids dividing by zero when a tier is listed with a count of 0.
            summary["ave_quality"][tier] = before + added > 0 ? sum / (before + added) : 0;
        }
    }
    int mine = trophiesOf(world, guild);
    int ahead = 0;
    for (const auto& [key, other] : world.part("guilds").items()) {
        // Counts guilds with strictly more trophies, so equal guilds share a place and this guild
        // does not count itself. Totals of 9, 7, 7 and 3 rank 1, 2, 2 and 4. Each call goes
        // through the members of all guilds.
        ahead += trophiesOf(world, other) > mine ? 1 : 0;
    }
    summary["num_total"] = mine;
    summary["rank"] = ahead + 1;
    return summary;
}

json guildInfo(Call& call) {
    json* viewer = moor::caller(call);
    if (viewer == nullptr) {
        return moor::notSignedIn();
    }
    // The guild comes from the request and not from the viewer, so a signed-in player can look at
    // a guild without belonging to it.
    json* guild = guilds::find(call.world, call.param("guildid"));
    if (guild == nullptr) {
        return refusal("Guild not found");
    }
    json master = {{"user_name", ""}};
    json members = json::array();
    json officers = json::array();
    for (const auto& member : guild->value("members", json::array())) {
        int id = member.value("id", 0);
        std::string role = member.value("role", "member");
        if (role == "master") {
            master = {{"user_name", guilds::nameOf(call.world, id)}};
            // The master is sent separately and left out of the members list. Officers, by
            // contrast, appear in both members and officers.
            continue;
        }
        members.push_back(memberRow(call.world, id));
        if (role == "officer") {
            officers.push_back(memberRow(call.world, id));
        }
    }
    // The viewer's role in the guild being shown, which sets the flags below. A master or officer
    // of some other guild gets no rights from that here.
    std::string role = guilds::roleIn(*guild, idOf(*viewer));
    return ok({{"guild",
                {{"id", guild->value("id", 0)},
                 {"name", guild->value("name", "")},
                 {"shortname", guild->value("shortname", "")},
                 {"description", guild->value("description", "")},
                 {"money", guild->value("bank", 0)},
                 {"achievements", guild->value("achievements", json::array())}}},
               {"master", master},
               {"members", members},
               {"officers", officers},
               {"is_master", role == "master"},
               {"is_guild_master", role == "master"},
               {"is_guild_officer", role == "officer"},
               {"monsters_active", guilds::activeJobs(call.world, guild->value("id", 0), call.now)},
               {"summary", summaryOf(call.world, *guild)}});
}

// The member of the caller's guild a rank change names, once the caller is its master.
json* targetOf(Call& call, json& player, json*& guild, std::string& problem) {
    // guild is an output that callers use along with the returned member. When the result is
    // nullptr, problem holds the text to answer with.
    guild = guilds::of(call.world, player);
    if (guild == nullptr || guilds::roleIn(*guild, idOf(player)) != "master") {
        problem = "Only the guild master can do that";
        return nullptr;
    }
    for (auto& member : guilds::listOf(*guild, "members")) {
        // The master is passed over, so masters cannot demote or remove themselves and the guild
        // keeps its master through these actions.
        if (std::to_string(member.value("id", 0)) == call.param("targetid") &&
            member.value("role", "member") != "master") {
            return &member;
        }
    }
    problem = "That player is not a member of your guild";
    return nullptr;
}

std::string rankChange(Call& call, json& player, const std::string& from, const std::string& to) {
    json* guild = nullptr;
    std::string problem;
    json* member = targetOf(call, player, guild, problem);
    if (member == nullptr) {
        return problem;
    }
    // Requiring the present role to be exactly the expected one stops a repeated promotion or
    // demotion. As the master is already excluded, a mismatch when promoting means the target is
    // an officer, and the message is chosen on that basis.
    if (member->value("role", "member") != from) {
        return to == "officer" ? "That member is already an officer" : "That member is no officer";
    }
    (*member)["role"] = to;
    // The rank is kept in two places, the guild's member entry and the player's own standing, and
    // both must change together. A member without a player record has just the guild entry to
    // update.
    if (json* target = players::find(call.world, call.param("targetid"))) {
        guilds::setStanding(*target, guild, to);
    }
    return "";
}

std::string promote(Call& call, json& player) {
    return rankChange(call, player, "member", "officer");
}

std::string demote(Call& call, json& player) {
    return rankChange(call, player, "officer", "member");
}

std::string removeMember(Call& call, json& player) {
    json* guild = nullptr;
    std::string problem;
    const json* member = targetOf(call, player, guild, problem);
    if (member == nullptr) {
        return problem;
    }
    // The id is copied out first because member points into the list that dropMember is about to
    // change. Everything after this line uses the copy.
    const int removed = member->value("id", 0);
    guilds::dropMember(*guild, removed, call.now,
                       player["user_data"].value("user_name", "") + " removed " +
                           guilds::nameOf(call.world, removed) + " from the guild");
    if (json* target = players::find(call.world, std::to_string(removed))) {
        // A null guild with an empty role clears the removed player's standing, the counterpart of
        // what rankChange sets.
        guilds::setStanding(*target, nullptr, "");
    }
    return "";
}

// The entry of a guild's list with the id the request names under key, and its guild.
struct Entry {
    // Both pointers are set or both are null, so testing entry is enough before using guild.
    json* guild = nullptr;
    json* entry = nullptr;
};
// The request names an entry without its guild, so all guilds are searched and the first match
// wins. This relies on ids not repeating between guilds within one kind of list.
Entry findEntry(Call& call, const char* list, const char* key) {
    for (auto& [id, guild] : call.world.part("guilds").items()) {
        for (auto& entry : guilds::listOf(guild, list)) {
            // is_object() comes first because value() throws on anything that is not an object.
            if (entry.is_object() && std::to_string(entry.value("id", 0)) == call.param(key)) {
                return {&guild, &entry};
            }
        }
    }
    return {};
}

void dropEntry(Entry found, const char* list) {
    guilds::eraseIf(guilds::listOf(*found.guild, list),
                    [id = found.entry->value("id", 0)](const json& entry) {
                        return entry.is_object() && entry.value("id", 0) == id;
                    });
}

json solicitations(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    json* guild = guilds::find(call.world, call.param("guildid"));
    // An unknown guild and one the caller does not lead get the same refusal.
    if (guild == nullptr || !guilds::leads(*guild, idOf(*player))) {
        return refusal("Only the guild master and officers can see admissions");
    }
    json applys = json::array();
    for (const auto& application : guilds::listOf(*guild, "applications")) {
        // Status 0 means still waiting. Applications set to 2 by applyReject stay stored but are
        // left out of what the leaders see.
        if (application.value("status", 0) == 0) {
            applys.push_back(
                {{"id", application["id"]},
                 {"sourcename", guilds::nameOf(call.world, application.value("userid", 0))}});
        }
    }
    json invites = json::array();
    for (const auto& invite : guilds::listOf(*guild, "invites")) {
        invites.push_back(
            {{"id", invite["id"]},
             {"targetname", guilds::nameOf(call.world, invite.value("userid", 0))},
             {"sourcename", guilds::nameOf(call.world, invite.value("sourceid", 0))}});
    }
    return ok({{"applys", applys}, {"invites", invites}});
}

json userSolicitations(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    json applys = json::array();
    json invites = json::array();
    for (auto& [id, guild] : call.world.part("guilds").items()) {
        for (const auto& application : guilds::listOf(guild, "applications")) {
            // Unlike the leaders' view, this does not filter by status, so applicants can see that
            // an application was turned down.
            if (application.value("userid", 0) == idOf(*player)) {
                applys.push_back({{"id", application["id"]},
                                  {"guildname", guild.value("name", "")},
                                  {"status", application.value("status", 0)}});
            }
        }
        for (const auto& invite : guilds::listOf(guild, "invites")) {
            if (invite.value("userid", 0) == idOf(*player)) {
                invites.push_back({{"id", invite["id"]}, {"guildname", guild.value("name", "")}});
            }
        }
    }
    return ok({{"applys", applys}, {"invites", invites}});
}

// An application or invitation of a guild the caller leads.
Entry ledEntry(Call& call, json& player, const char* list, const char* key, std::string& problem) {
    Entry found = findEntry(call, list, key);
    // Existence is tested before the right to decide, because leads() needs the guild that the
    // search finds. In both failures the result is empty and problem is filled, so callers check
    // entry alone.
    if (found.entry == nullptr) {
        problem = "That is no longer waiting";
    } else if (!guilds::leads(*found.guild, idOf(player))) {
        problem = "Only the guild master and officers can decide that";
        found = {};
    }
    return found;
}

std::string applyAccept(Call& call, json& player) {
    std::string problem;
    Entry found = ledEntry(call, player, "applications", "applyid", problem);
    if (found.entry == nullptr) {
        return problem;
    }
    json* applicant = players::find(call.world, std::to_string(found.entry->value("userid", 0)));
    // The applicant may have joined another guild since applying, and that is checked again here
    // so nobody ends up in two. The stale application is removed along the way, so it does not
    // come up again.
    if (applicant == nullptr || guilds::of(call.world, *applicant) != nullptr) {
        dropEntry(found, "applications");
        return "That player is already in a guild";
    }
    guilds::join(call.world, *found.guild, *applicant, call.now);
    return "";
}

std::string applyReject(Call& call, json& player) {
    std::string problem;
    Entry found = ledEntry(call, player, "applications", "applyid", problem);
    if (found.entry == nullptr) {
        return problem;
    }
    (*found.entry)["status"] = 2;
    return "";
}

std::string inviteCancel(Call& call, json& player) {
    std::string problem;
    Entry found = ledEntry(call, player, "invites", "inviteid", problem);
    if (found.entry == nullptr) {
        return problem;
    }
    // An invitation has no rejected state in these functions, so withdrawing one deletes it and it
    // disappears from both sides' lists.
    dropEntry(found, "invites");
    return "";
}

// An application or invitation of the caller's own.
Entry ownEntry(Call& call, const json& player, const char* list, const char* key) {
    Entry found = findEntry(call, list, key);
    // Someone else's entry is reported as not found, so the answer does not reveal that the id
    // exists.
    if (found.entry != nullptr && found.entry->value("userid", 0) != idOf(player)) {
        return {};
    }
    return found;
}

std::string applyCancel(Call& call, json& player) {
    Entry found = ownEntry(call, player, "applications", "applyid");
    if (found.entry == nullptr) {
        return "You have no such application";
    }
    // The status is not looked at, so an applicant can withdraw a waiting application or clear
    // away a rejected one.
    dropEntry(found, "applications");
    return "";
}

std::string inviteReject(Call& call, json& player) {
    Entry found = ownEntry(call, player, "invites", "inviteid");
    if (found.entry == nullptr) {
        return "You have no such invitation";
    }
    // Deletes the invitation, with the same result as inviteCancel but decided by the invited
    // player; no guild rank is needed.
    dropEntry(found, "invites");
    return "";
}

std::string inviteAccept(Call& call, json& player) {
    Entry found = ownEntry(call, player, "invites", "inviteid");
    if (found.entry == nullptr) {
        return "You have no such invitation";
    }
    // A player belongs to one guild at a time. The invitation is left in place on this refusal, so
    // it can still be accepted after leaving the present guild.
    if (guilds::of(call.world, player) != nullptr) {
        return "You are already in a guild";
    }
    guilds::join(call.world, *found.guild, player, call.now);
    return "";
}

}  // namespace

// Handlers that only read build their own replies and are stored directly. Those that change
// something return a problem text, empty on success, and are wrapped in moor::changing.
void addGuildMembersActions(ActionTable& table) {
    table["api/guild_info"] = guildInfo;
    table["api/guild_promote"] = moor::changing(promote);
    table["api/guild_demote"] = moor::changing(demote);
    table["api/guild_remove_member"] = moor::changing(removeMember);
    table["api/guild_solicitations"] = solicitations;
    table["api/guild_usersolicitations"] = userSolicitations;
    table["api/guild_apply_accept"] = moor::changing(applyAccept);
    table["api/guild_apply_reject"] = moor::changing(applyReject);
    table["api/guild_invite_cancel"] = moor::changing(inviteCancel);
    table["api/guild_apply_cancel"] = moor::changing(applyCancel);
    table["api/guild_invite_reject"] = moor::changing(inviteReject);
    table["api/guild_invite_accept"] = moor::changing(inviteAccept);
}

}  // namespace devserver
