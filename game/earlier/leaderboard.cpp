/*
 * Draws the trophy boards and the strength board along the same course: read the parameters, work
 * out the visit, and let HoldsFetched decide between the held board and a fetch. Until the board
 * is held, a page returns only its background and builds no rows. Once it is held, the leaders are
 * read from the player record and become rows under a heading, or a veil when there are none. The
 * strips are set last, and FrameListScreen puts content, veil and strips together on the page.
 */
#include "earlier/leaderboard.hpp"

#include "earlier/frame.hpp"
#include "earlier/list-rows.hpp"
#include "kit/conventions.hpp"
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
#include "runtime/records/opponent.hpp"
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

// Ranks count from 1 while the index counts from 0, so the first guild shows rank 1. A guild
// without an id still gets its row, but no tap listener.
display::ObjectPtr guildRow(const records::GuildLeader& entry, std::size_t index) {
    auto row = ::GameUtils::GetGuildRow(
        entry.guild, {.height = GameUtils::kListRowHeight, .rank = index + 1, .show_button = true});
    // Without an id the guild page would open the player's own guild instead.
    if (entry.id) {
        // The id is copied because the entry belongs to a vector that lives only while the page is
        // being built.
        row->addEventListener("tap", [id = *entry.id](const display::TouchEvent&) {
            ::GamePages::ChangePage("guild_detail", std::make_shared<json>(json{{"guild_id", id}}));
            return true;
        });
    }
    return row;
}

// The ranked rows of players, each scouting its player in the mode.
GameUtils::RowBuilder playerRows(const std::string& mode) {
    // The mode is captured by value, since the builder outlives the string it was made from.
    // Attack stays at its default of false, so a tap anywhere on the row opens the opponent
    // screen.
    return [mode](const json& entry, std::size_t index) {
        return GameUtils::PlayerRow(entry, {.mode = mode, .rank = index + 1});
    };
}

// Draws heading, frame and rows in that order, each placed from the heading's returned y. makeRow
// is called right here and not kept, which is why callers may hand in functions that refer to
// their own local lists.
void addBoard(display::Group& content, const ::GamePages::BoardName& board, std::size_t count,
              const std::function<display::ObjectPtr(std::size_t)>& makeRow) {
    const double top = addHeading(content, board);
    GameUtils::AddListFrame(content, top, count);
    for (std::size_t i = 0; i < count; ++i) {
        GameUtils::AddListRow(content, makeRow(i), top, i);
    }
}

// The held board's rows under its heading, or the empty board's veil.
void addLeaders(display::Group& content, GameUtils::ListScreen& screen, bool guilds,
                const ::GamePages::BoardName& board) {
    // An absent guild board is treated like an empty one. Both end in a count of 0 and so in the
    // veil. In player mode the guild list is not read.
    const std::vector<records::GuildLeader> guildEntries =
        guilds ? records::readGuildLeaders(user::info).value_or(std::vector<records::GuildLeader>{})
               : std::vector<records::GuildLeader>{};
    const std::vector<json> sent = records::sentRecords(
        records::readLeaders(user::info).value_or(std::vector<records::OpponentRecord>{}));
    const std::size_t count = guilds ? guildEntries.size() : sent.size();
    if (count == 0) {
        // The veil is only stored on the screen here, so this has to run before FrameListScreen
        // uses it. No heading or frame is drawn in this case.
        screen.veil = ::GamePages::NoLeadersVeil(board);
    } else if (guilds) {
        addBoard(content, board, count,
                 [&guildEntries](std::size_t i) { return guildRow(guildEntries[i], i); });
    } else {
        // The mode handed to the rows is "leaderboard", whereas the strength board passes
        // "scouting". PlayerRow passes it on to the opponent screen.
        addBoard(content, board, count, [&sent, rows = playerRows("leaderboard")](std::size_t i) {
            return rows(sent[i], i);
        });
    }
}

}  // namespace

// Any mode other than "guilds" leads to the player board, so a swatch changes the rarity without
// switching between players and guilds.
std::string RarityStripPage(const std::string& mode) {
    return mode == "guilds" ? "leaderboard_guild" : "leaderboard";
}

PageGroup ShowLeaderboardPage(const PageParams& params) {
    const std::string mode = ::GamePages::LeaderboardMode(*params);
    const std::optional<int> rarity = ::GamePages::LeaderboardRarity(*params);
    // The visit is worked out from the parameters, the player record and what this mode asks for,
    // so the mode must be known first.
    const auto visit = ::GamePages::LeaderboardVisit(*params, user::info,
                                                     ::GamePages::LeaderboardAsked(mode, *params));
    // The callback asks for the same mode and rarity that are drawn below. A missing rarity is
    // sent as JSON null, not as 0.
    if (!::GamePages::HoldsFetched(
            visit, [&] { user::getLeaders(rarity ? json(*rarity) : json(), mode); })) {
        return GameUtils::BackgroundPage();
    }
    auto page = display::newGroup();
    auto content = display::newGroup();
    GameUtils::ListScreen screen = GameUtils::UnderStrip(160);
    addLeaders(*content, screen, mode == "guilds", ::GamePages::LeaderboardName(rarity));
    // The rarity strip gets the page for the current mode, because both leaderboard pages are
    // drawn by this one function.
    screen.strips = {::GameUtils::GetRaritySubnav(RarityStripPage(mode)),
                     ::UserUtils::GetLeaderboardSubnav()};
    GameUtils::FrameListScreen(*page, content, screen);
    return {.group = page, .scroll_group = content};
}

PageGroup ShowLeaderboardStrengthPage(const PageParams& params) {
    const std::optional<int> rarity = ::GamePages::LeaderboardRarity(*params);
    // This board has no mode: its visit and its request depend on the rarity at most, and a
    // missing one again goes out as null.
    if (!::GamePages::HoldsFetched(::GamePages::StrengthLeaderboardVisit(*params, user::info), [&] {
            user::getStrengthLeaders(rarity ? json(*rarity) : json());
        })) {
        return GameUtils::BackgroundPage();
    }
    auto page = display::newGroup();
    const auto leaders = records::readStrengthLeaders(user::info);
    const std::vector<json> entries = records::sentRecords(*leaders);
    auto content = display::newGroup();
    GameUtils::ListScreen screen = GameUtils::UnderStrip(170);
    if (entries.empty()) {
        screen.veil = ::GamePages::NoLeadersVeil(::GamePages::LeaderboardName(rarity));
    } else {
        // AddList does heading, frame and rows in one go, as this heading is plain text without
        // the coloured board name.
        GameUtils::AddList(*content, "Current strength leaders", entries, playerRows("scouting"));
    }
    screen.strips = {::GameUtils::GetHillKingSubnav(), ::UserUtils::GetLeaderboardSubnav()};
    GameUtils::FrameListScreen(*page, content, screen);
    return {.group = page, .scroll_group = content};
}

}  // namespace earlier::GamePages
