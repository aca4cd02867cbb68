/*
 * Puts three guild rooms into the earlier frame along one path: decide whether data must be
 * fetched, return a bare background if so, and otherwise build the room's content and frame it.
 * What stands before the fetch check also runs on a draw that ends in the background: the
 * warehouse starts its selections anew and the log stores its filter.
 */
#include "earlier/guild_rooms.hpp"

#include "earlier/frame.hpp"
#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/subnav.hpp"
#include "models/model-guild/model-guild.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/subnav.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/record.hpp"
#include "runtime/registry.hpp"
#include "screens/guild_bank.hpp"
#include "screens/guild_registry.hpp"
#include "screens/guild_warehouse.hpp"

namespace earlier::GamePages {
namespace {

using nlohmann::json;

constexpr double kListBottom = 150;
constexpr double kUnderStrip = 60;

}  // namespace

PageGroup ShowGuildBankPage(const PageParams& params) {
    if (::GamePages::FetchBankFirst(*params)) {
        return GameUtils::BackgroundPage();
    }
    const records::Read<records::GuildInfoRecord> record =
        records::readGuildInfo(field(*params, "guild"));
    return GameUtils::FrameMenuPage(::GamePages::GuildBankContent(*record),
                                    {.bottom = kListBottom});
}

PageGroup ShowGuildWarehousePage(const PageParams& params) {
    const records::PlayerFace player = user::face();
    // Settled once and used for both the fetch check and the view, so the two cannot speak of
    // different guilds.
    const json guildId = ::GamePages::WarehouseGuild(*params, player);
    ::GamePages::NewSelections({::GamePages::kSelected});
    if (::GamePages::FetchWarehouseFirst(*params, guildId)) {
        return GameUtils::BackgroundPage();
    }
    const auto view = ::GamePages::GuildWarehouseView(guildId, player);
    return GameUtils::FrameMenuPage(::GamePages::GuildWarehouseContent(params, view),
                                    {.bottom = kListBottom});
}

PageGroup ShowGuildRegistryPage(const PageParams& params) {
    const json notetype = field(*params, "notetype");
    // Written on each draw, with a null type clearing it, so the filter of an earlier visit does
    // not linger.
    globalRegistry.current_registry_subnav = notetype.is_null() ? "" : textForm(notetype);
    if (::GamePages::FetchRegistryFirst(*params)) {
        return GameUtils::BackgroundPage();
    }
    const double offset = num(field(gen_config, "subnav_offset"));
    auto content = ::GamePages::RegistryContent(
        *params, records::readRegisterPage(field(*params, "registry")).valueOr());
    PageGroup page = GameUtils::FrameMenuPage(
        content, {.bottom = kListBottom + offset, .subnav = ::UserUtils::GetGuildRegistrySubnav()});
    // Must follow FrameMenuPage, which is what sets the `scroll_table` ref. The list is moved down
    // to clear the strip, and the larger bottom padding makes up for it: an offset of 40 gives a
    // top of 100 and a padding of 190.
    content->ref("scroll_table")->setY(kUnderStrip + offset);
    return page;
}

}  // namespace earlier::GamePages
