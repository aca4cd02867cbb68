/*
 * Shows a board of leading players or guilds, chosen by the mode and rarity in the params. The
 * mode is settled first, because the fetch, the strips and the rows all depend on it. If the
 * leaders held in user::info answer a different question, the page asks for new ones and shows
 * only its background; otherwise it draws a heading with ranked rows, or a veil when there are
 * none. The strength board has its own check here, built the same way.
 */
#include "screens/leaderboard.hpp"

#include <memory>
#include <vector>

#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/player-rows.hpp"
#include "kit/ranked-rows.hpp"
#include "kit/rarity.hpp"
#include "kit/subnav.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/opponent.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr const char* kNoLeadersSubtitle = "Put some items in your trophy case to be the first! ";
constexpr double kHeadingWidth = 290;  // design units

void addGuildRows(display::Group& content, double& y,
                  const std::vector<records::GuildLeader>& guilds) {
    // Ranks are simply places in the list, counted from 1, so the order of the entries decides
    // them; even ranks get a stripe.
    int rank = 0;
    for (const records::GuildLeader& entry : guilds) {
        ++rank;
        if (rank % 2 == 0) {
            // Goes in ahead of the row, since what is inserted later is drawn on top.
            AddRowStripe(content, y);
        }
        auto row = GameUtils::GetGuildRow(entry.guild, {.height = RowHeight() - 6, .rank = rank});
        // Without an id the guild page would open the player's own guild instead.
        if (entry.id) {
            row->addEventListener("tap", [id = *entry.id](const display::TouchEvent&) {
                ChangePage("guild_detail", std::make_shared<json>(json{{"guild_id", id}}));
                return true;
            });
        }
        row->setPosition(0, y);
        content.insert(row);
        y += RowHeight();
    }
}

std::shared_ptr<display::Group> strips(const std::string& mode) {
    const bool guilds = mode == "guilds";
    auto group = display::newGroup();
    auto subnav = UserUtils::GetLeaderboardSubnav(guilds);
    group->insert(subnav);
    // Guild boards have no rarity strip; on the player boards the strip is given the mode, and it
    // is placed in relation to the subnav made above.
    if (!guilds) {
        auto rarity = GameUtils::GetRaritySubnav("leaderboard", mode);
        GameUtils::KeepAboveSubnav(*rarity, *subnav);
        group->insert(rarity);
    }
    return group;
}

}  // namespace

std::string LeaderboardMode(json& params) {
    // The default is written into the params, so whatever reads them later finds the same mode.
    // Params that are no object are left alone.
    if (field(params, "mode").is_null() && params.is_object()) {
        params["mode"] = "users";
    }
    return textForm(field(params, "mode"));
}

std::optional<int> LeaderboardRarity(const json& params) {
    // No value means the overall board and is kept apart from rarity 0, which is a board of its
    // own.
    std::optional<double> rarity = tonumber(field(params, "rarity"));
    if (!rarity) {
        return std::nullopt;
    }
    return wholeWithin(*rarity, 0, 1000);
}

records::LeadersAsked LeaderboardAsked(const std::string& mode, const json& params) {
    return {.type = mode, .rarity = LeaderboardRarity(params)};
}

FetchVisit LeaderboardVisit(const json& params, const json& record,
                            const records::LeadersAsked& board) {
    // Both the list and the question it answered must fit. Leaders held for rarity 3 do not serve
    // a page for rarity 4, nor do those of one mode serve another.
    return FetchFirstVisit(
        params, records::readLeaders(record) && records::readLeadersAsked(record) == board);
}

FetchVisit StrengthLeaderboardVisit(const json& params, const json& record) {
    // The type is left at its default, so boards of this kind are told apart by rarity alone.
    const records::LeadersAsked board{.rarity = LeaderboardRarity(params)};
    return FetchFirstVisit(params, records::readStrengthLeaders(record) &&
                                       records::readStrengthLeadersAsked(record) == board);
}

BoardName LeaderboardName(std::optional<int> rarity) {
    if (!rarity) {
        return {"Overall", cl_infotext};
    }
    return {GameUtils::GetRarityName(*rarity),
            GameUtils::GetRarityColor(*rarity).value_or(cl_infotext)};
}

std::shared_ptr<display::Group> NoLeadersVeil(const BoardName& board) {
    return GameUtils::GetNothing("No " + board.text + " leaders yet", kNoLeadersSubtitle,
                                 {.size = 22, .colour = board.colour});
}

PageGroup leaderboard(const PageParams& params) {
    const std::string mode = LeaderboardMode(*params);
    const std::optional<int> rarity = LeaderboardRarity(*params);
    if (!HoldsFetched(LeaderboardVisit(*params, user::info, LeaderboardAsked(mode, *params)),
                      [&] { user::getLeaders(rarity ? json(*rarity) : json(), mode); })) {
        return BackgroundPage();
    }
    auto page = display::newGroup();
    const bool guilds = mode == "guilds";
    // Dereferenced below without a test: that relies on the visit check above, which accepts the
    // record only if this same read succeeds.
    const auto players = records::readLeaders(user::info);
    const BoardName board = LeaderboardName(rarity);
    // Guild entries are read separately, and a list that cannot be read counts as empty, which
    // leads to the veil.
    const std::vector<records::GuildLeader> guildEntries =
        guilds ? records::readGuildLeaders(user::info).value_or(std::vector<records::GuildLeader>{})
               : std::vector<records::GuildLeader>{};
    auto content = display::newGroup();
    ListFrameOptions frame{.bottom = 190, .subnav = strips(mode)};
    if (guilds ? guildEntries.empty() : players->empty()) {
        frame.veil = NoLeadersVeil(board);
    } else {
        AddNamedHeading(*content, 20, "Leaders - ", 18, board.text, board.colour, kHeadingWidth);
        double y = 40;
        if (guilds) {
            addGuildRows(*content, y, guildEntries);
        } else {
            AddPlayerRows(*content, y, *players, {.mode = "leaderboard", .striped = true});
        }
    }
    FrameListPage(*page, content, frame);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
