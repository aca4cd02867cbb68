/*
 * Builds the entries of two navigation strips and hands them to SetSubnav. Entries that lead to a
 * page come from one helper, which sets the label, the press action and whether the entry is
 * marked active. The guild entries depend on the player record passed in, so the list is built
 * anew on each call and follows a change of guild.
 */
#include "earlier/user-utils.hpp"

#include <optional>
#include <string>

#include "kit/conventions.hpp"
#include "kit/dialogs.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/player.hpp"
#include "runtime/registry.hpp"

namespace earlier::UserUtils {
namespace {

using ::GameUtils::SubnavEntry;
using nlohmann::json;

SubnavEntry opening(std::string label, std::string page, json params) {
    // Must come before the lambda below, which moves `page` away. The mark is fixed when the entry
    // is built and does not follow later page changes.
    const bool active = globalRegistry.current_page_name == page;
    auto open = [page = std::move(page), params = std::move(params)] {
        ::GamePages::ChangePage(page, std::make_shared<json>(params));
    };
    return {.label = std::move(label), .has_button = false, .onPress = open, .active = active};
}

}  // namespace

std::vector<SubnavEntry> RakkleSubnavEntries() {
    SubnavEntry rakkle = opening("Rakkle", "rakkle", {{"no_rakkle", false}});
    // A rakkle is the point of the strip's first entry, also on the rakkle page itself.
    rakkle.active = false;
    return {rakkle, opening("Travel", "rakkle_travel", json::object())};
}

std::shared_ptr<engine::display::Group> GetRakkleSubnav() {
    return ::GameUtils::SetSubnav(RakkleSubnavEntries());
}

std::vector<SubnavEntry> GuildSubnavEntries(const json& player) {
    const std::optional<records::Id> guildId = records::readPlayerFace(player).stats.guildid;
    const bool inGuild = guildId.has_value();
    std::vector<SubnavEntry> entries;
    if (inGuild) {
        entries.push_back(opening("My Guild", "guild_detail", {{"guild_id", *guildId}}));
    }
    entries.push_back(opening("All Guilds", "guild_list", json::object()));
    if (!inGuild) {
        // Opens a dialog and no page, so it is built without the helper and has no active state to
        // set.
        entries.push_back({.label = "Create", .has_button = false, .onPress = [] {
                               ::GameUtils::ShowNewGuildModal();
                           }});
    }
    return entries;
}

std::shared_ptr<engine::display::Group> GetGuildSubnav() {
    return ::GameUtils::SetSubnav(GuildSubnavEntries(user::info));
}

}  // namespace earlier::UserUtils
