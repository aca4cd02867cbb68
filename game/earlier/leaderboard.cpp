#include "earlier/leaderboard.hpp"

#include "earlier/frame.hpp"
#include "earlier/list-rows.hpp"
#include "kit/frame.hpp"
#include "kit/player-rows.hpp"
#include "kit/ranked-rows.hpp"
#include "kit/subnav.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/subnav.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "screens/leaderboard.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kTitleBoxWidth = 130;  // design units

// "Leaders -" and the board's name centred in its dark box; returns where the frame starts.
double addHeading(display::Group& content, const ::GamePages::BoardName& board) {
    const double top = GameUtils::AddListHeader(content, "Leaders -");
    auto box = display::newRect(&content, (gameWidth() - scale320(kTitleBoxWidth)) / 2, 2,
                                scale320(kTitleBoxWidth), 20);
    box->setFillColor({0, 0, 0, 100});
    content.insert(centerText(board.text, 160, 12, 15, true, board.colour, kTitleBoxWidth - 4));
    return top;
}

display::ObjectPtr guildRow(const json& entry, std::size_t index) {
    const json& guild = field(entry, "guild");
    auto row = ::GameUtils::GetGuildRow(
        guild, {.height = GameUtils::kListRowHeight, .rank = index + 1, .show_button = true});
    row->addEventListener("tap", [id = field(guild, "id")](const display::TouchEvent&) {
        ::GamePages::ChangePage("guild_detail", std::make_shared<json>(json{{"guild_id", id}}));
        return true;
    });
    return row;
}

// The ranked rows of players, each scouting its player in the mode.
GameUtils::RowBuilder playerRows(const std::string& mode) {
    return [mode](const json& entry, std::size_t index) {
        return GameUtils::PlayerRow(entry, {.mode = mode, .rank = index + 1});
    };
}

void addBoard(display::Group& content, const std::string& mode, const ::GamePages::BoardName& board,
              const std::vector<json>& entries) {
    const double top = addHeading(content, board);
    const GameUtils::RowBuilder makeRow =
        mode == "guilds" ? GameUtils::RowBuilder(guildRow) : playerRows("leaderboard");
    GameUtils::AddListFrame(content, top, entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        GameUtils::AddListRow(content, makeRow(entries[i], i), top, i);
    }
}

}  // namespace

std::string RarityStripPage(const std::string& mode) {
    return mode == "guilds" ? "leaderboard_guild" : "leaderboard";
}

PageGroup ShowLeaderboardPage(const PageParams& params) {
    auto page = display::newGroup();
    const std::string mode = ::GamePages::LeaderboardMode(*params);
    const std::optional<int> rarity = ::GamePages::LeaderboardRarity(*params);
    if (::GamePages::LeadersNeedFetch(*params, user::info, "leaders")) {
        page->insert(::GameUtils::GetBG());
        user::getLeaders(rarity ? json(*rarity) : json(), mode);
        return {.group = page};
    }
    const ::GamePages::BoardName board = ::GamePages::LeaderboardName(rarity);
    const json& leaders = field(user::info, "leaders");
    const std::vector<json> entries =
        mode == "guilds" ? ::GamePages::GuildLeaders(leaders) : ::GamePages::ListEntries(leaders);
    auto content = display::newGroup();
    GameUtils::ListScreen screen = GameUtils::UnderStrip(160);
    if (entries.empty()) {
        screen.veil = ::GamePages::NoLeadersVeil(board);
    } else {
        addBoard(*content, mode, board, entries);
    }
    screen.strips = {::GameUtils::GetRaritySubnav(RarityStripPage(mode)),
                     ::UserUtils::GetLeaderboardSubnav()};
    GameUtils::FrameListScreen(*page, content, screen);
    return {.group = page, .scroll_group = content};
}

PageGroup ShowLeaderboardStrengthPage(const PageParams& params) {
    auto page = display::newGroup();
    if (::GamePages::LeadersNeedFetch(*params, user::info, "strength_leaders")) {
        page->insert(::GameUtils::GetBG());
        user::getStrengthLeaders(field(*params, "rarity"));
        return {.group = page};
    }
    const auto entries = ::GamePages::ListEntries(field(user::info, "strength_leaders"));
    auto content = display::newGroup();
    GameUtils::ListScreen screen = GameUtils::UnderStrip(170);
    if (entries.empty()) {
        screen.veil = ::GamePages::NoLeadersVeil(
            ::GamePages::LeaderboardName(::GamePages::LeaderboardRarity(*params)));
    } else {
        GameUtils::AddList(*content, "Current strength leaders", entries, playerRows("scouting"));
    }
    screen.strips = {::GameUtils::GetHillKingSubnav(), ::UserUtils::GetLeaderboardSubnav()};
    GameUtils::FrameListScreen(*page, content, screen);
    return {.group = page, .scroll_group = content};
}

}  // namespace earlier::GamePages
