/*
 * Builds the button lists of the leaderboard, guild log and arena strips from shared state: the
 * registry's page name, params and guild log type, the game mode and the player's role flags.
 * Nothing is stored or changed, so a list is right for the page on show at the time of the call
 * and has to be built again after a page change.
 */
#include "models/model-user/subnav.hpp"

#include "models/model-content.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/content.hpp"
#include "runtime/records/store.hpp"
#include "runtime/registry.hpp"

#include <string>
#include <string_view>
#include <utility>

namespace {

using nlohmann::json;

// Role flags come as booleans or as 1 and 0; absent is neither true nor false.
bool flagIs(const json& flag, bool value) {
    if (flag.is_boolean()) {
        return flag.get<bool>() == value;
    }
    // 1 answers true to flagIs(flag, true) and 0 to flagIs(flag, false). Null or text answers
    // false to both, so flagIs(flag, false) is not the opposite of flagIs(flag, true).
    return flag.is_number() && (flag.get<double>() != 0) == value;
}

bool pageIs(std::string_view page) {
    return globalRegistry.current_page_name == page;
}

std::string currentMode() {
    const auto& params = globalRegistry.current_page_params;
    return params ? textForm(field(*params, "mode")) : std::string();
}

UserUtils::SubnavLink entry(std::string label, std::string page, json params, bool active) {
    return {.label = std::move(label),
            .page = std::move(page),
            .params = std::move(params),
            .active = active};
}

std::string guildLogLabel(const std::string& notetype, bool plainMember) {
    // The member wording is tried first because both types are in the table below too: "moneyin"
    // gives guildbank_viewdeposit to a plain member and guildlog_cashin to others.
    if (plainMember) {
        if (notetype == "moneyin") {
            return "guildbank_viewdeposit";
        }
        if (notetype == "moneyout") {
            return "guildbank_viewwithdrw";
        }
    }
    static const std::pair<std::string_view, std::string_view> labels[] = {
        {"salechange", "guildlog_sale"},
        {"warehouseadd", "guildlog_add"},
        {"warehouseremove", "guildlog_remove"},
        {"moneyin", "guildlog_cashin"},
        {"moneyout", "guildlog_cashout"}};
    for (const auto& [type, label] : labels) {
        if (notetype == type) {
            return std::string(label);
        }
    }
    // A type without a label shows under its own name, so a new one from the content record still
    // gets a button.
    return notetype;
}

std::vector<std::string> guildNoteTypes(bool masterOrOfficer) {
    if (!masterOrOfficer) {
        return {"moneyin", "moneyout"};
    }
    // The strip keeps the order of the content record's list.
    return records::readContentFace(GameContent::info).register_notetypes;
}

}  // namespace

namespace UserUtils {

std::vector<SubnavLink> LeaderboardSubnavEntries() {
    // Trophies and guilds share the page `leaderboard` and differ by `mode` alone, so the trophies
    // entry must exclude guild mode or both would be active.
    bool guilds = pageIs("leaderboard") && currentMode() == "guilds";
    std::vector<SubnavLink> entries = {entry("leaderbrd_strength", "leaderboard_strength",
                                             json::object(), pageIs("leaderboard_strength")),
                                       entry("leaderbrd_trophies", "leaderboard", json::object(),
                                             pageIs("leaderboard") && !guilds)};
    if (user::isFullMode()) {
        entries.push_back(entry("leaderbrd_guild", "leaderboard", {{"mode", "guilds"}}, guilds));
    }
    return entries;
}

std::vector<SubnavLink> GuildRegistrySubnavEntries() {
    const json& master = field(user::info, "is_guild_master");
    const json& officer = field(user::info, "is_guild_officer");
    // Both flags must be present and false. With the flags absent the player gets the two money
    // types, but under the guildlog labels.
    bool plainMember = flagIs(master, false) && flagIs(officer, false);
    std::vector<SubnavLink> entries;
    for (const std::string& type : guildNoteTypes(flagIs(master, true) || flagIs(officer, true))) {
        entries.push_back(entry(guildLogLabel(type, plainMember), "guild_registry",
                                {{"notetype", type}},
                                type == globalRegistry.current_registry_subnav));
    }
    return entries;
}

std::vector<SubnavLink> ArenaSubnavEntries() {
    return {entry("arena_arena", "arena", json::object(), pageIs("arena")),
            entry("arena_favorite", "favorites", json::object(), pageIs("favorites")),
            entry("arena_history", "fight_history", json::object(), pageIs("fight_history"))};
}

}  // namespace UserUtils
