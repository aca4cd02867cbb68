/*
 * Shows one fetched page of guilds, or a bare background when that page has to be fetched first.
 * The content group is filled with the paginator, the heading and the rows, and FrameListScreen
 * then sets it into the page. An empty result uses the same frame with a veil and a start button
 * in place of the rows and the strip.
 */
#include "earlier/guild_list.hpp"

#include "earlier/frame.hpp"
#include "earlier/list-rows.hpp"
#include "earlier/user-utils.hpp"
#include "kit/frame.hpp"
#include "kit/player-rows.hpp"
#include "kit/ranked-rows.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "screens/guild_list.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

display::ObjectPtr guildRow(const records::GuildRow& guild) {
    auto row = ::GameUtils::GetGuildRow(guild.sent, {.height = GameUtils::kListRowHeight});
    // Keeps a copy of the id, because the list the row was drawn from is local to the page
    // function and gone by the time of a tap.
    row->addEventListener("tap", [id = guild.id](const display::TouchEvent&) {
        ::GamePages::ChangePage("guild_detail", std::make_shared<json>(json{{"guild_id", id}}));
        return true;
    });
    return row;
}

void addGuilds(display::Group& content, const json& params, const records::GuildListPage& result) {
    const std::vector<records::GuildRow>& guilds = result.list;
    auto paginator = ::GamePages::GuildListPaginator(params, result);
    // The paginator's width is known only once it is built; subtracting it makes the right edge
    // stand at 305 scaled units.
    paginator->setPosition(scale320(305) - paginator->contentWidth(), 0);
    content.insert(paginator);
    const double top = GameUtils::AddListHeader(content, "Guilds", 8);
    // The header row takes slot 0 and is counted in the frame, so 30 guilds need 31 slots and
    // guild i stands in slot i + 1.
    GameUtils::AddListFrame(content, top, guilds.size() + 1);
    GameUtils::AddListRow(
        content, ::GameUtils::GetGuildHeaderRow({.height = GameUtils::kListRowHeight}), top, 0);
    for (std::size_t i = 0; i < guilds.size(); ++i) {
        GameUtils::AddListRow(content, guildRow(guilds[i]), top, i + 1);
    }
}

}  // namespace

PageGroup ShowGuildListPage(const PageParams& params) {
    if (::GamePages::FetchGuildListFirst(*params)) {
        return GameUtils::BackgroundPage();
    }
    auto page = display::newGroup();
    const records::GuildListPage result =
        records::readGuildListPage(field(*params, "result")).valueOr();
    auto content = display::newGroup();
    GameUtils::ListScreen screen = GameUtils::UnderStrip(130);
    if (result.list.empty()) {
        screen.veil = ::GameUtils::GetNothing("No Guilds Found", "");
        GameUtils::FrameListScreen(*page, content, screen);
        auto start = ::GamePages::GuildStartButton();
        start->setPosition((gameWidth() - start->contentWidth()) / 2, gameHeight() / 2 + 20);
        // Inserted after the framing, so the button lies in front of the veil, and into the page
        // instead of the content, so it does not scroll.
        page->insert(start);
        return {.group = page, .scroll_group = content};
    }
    addGuilds(*content, *params, result);
    // Has to be set before the framing, which is what puts the strips into the page.
    screen.strips = {UserUtils::GetGuildSubnav()};
    GameUtils::FrameListScreen(*page, content, screen);
    return {.group = page, .scroll_group = content};
}

}  // namespace earlier::GamePages
