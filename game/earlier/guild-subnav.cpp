/*
 * Builds the strip's entries from the player's own record and the name of the page on show, then
 * hands them to SetSubnav to draw. Membership and the marked entry are read when the strip is
 * built, so a strip made before a change of guild or page keeps its old state until a new one is
 * built.
 */
#include "earlier/guild-subnav.hpp"

#include <string>

#include "lib-game-utils/dialogs.hpp"
#include "lib/loose-record.hpp"
#include "lib/pages.hpp"
#include "main.hpp"
#include "model-user.hpp"
#include "pages/conventions.hpp"

namespace earlier::UserUtils {
namespace {

using nlohmann::json;

::GameUtils::SubnavEntry textEntry(std::string label, std::function<void()> onPress,
                                   const char* page = "") {
    return {.label = std::move(label),
            .has_button = false,
            .onPress = std::move(onPress),
            .active = globalRegistry.current_page_name == page};
}

}  // namespace

std::vector<::GameUtils::SubnavEntry> GuildSubnavEntries() {
    const json guildId = field(user::data(), "guildid");
    const bool inGuild = ::GamePages::HasText(guildId);
    std::vector<::GameUtils::SubnavEntry> entries;
    if (inGuild) {
        // The press comes after this function has returned, so the entry keeps its own copy of the
        // guild's id.
        entries.push_back(textEntry(
            "My Guild",
            [guildId] {
                ::GamePages::ChangePage("guild_detail",
                                        std::make_shared<json>(json{{"guild_id", guildId}}));
            },
            "guild_detail"));
    }
    // Stands outside both branches, so members and guildless players alike get it, after "My
    // Guild" or before "Create".
    entries.push_back(textEntry(
        "All Guilds", [] { ::GamePages::ChangePage("guild_list"); }, "guild_list"));
    if (!inGuild) {
        entries.push_back(textEntry("Create", [] { ::GameUtils::ShowNewGuildModal(); }));
    }
    return entries;
}

std::shared_ptr<engine::display::Group> GetGuildSubnav() {
    return ::GameUtils::SetSubnav(GuildSubnavEntries());
}

}  // namespace earlier::UserUtils
