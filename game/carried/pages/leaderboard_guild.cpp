/*
 * Draws the ranked strength leaders from the player's record, or fetches them first. Unless the
 * leaders can be read and the params carry `api_call`, the page function starts the fetch and
 * returns the bare background. Otherwise it adds the rows or an empty-state message, the
 * navigation strips, the list and the two bars, each later piece of the page lying over the
 * earlier ones. A row's tap opens the opponent screen, which is also told how to come back here.
 */
#include "carried/pages/leaderboard_guild.hpp"

#include <memory>
#include <optional>
#include <string>

#include "kit/frame.hpp"
#include "kit/menubar.hpp"
#include "kit/player-rows.hpp"
#include "kit/rarity.hpp"
#include "kit/subnav.hpp"
#include "kit/table-list.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/subnav.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/opponent.hpp"

namespace carried::pages::leaderboard_guild {

namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kFirstRowY = 35;
constexpr double kRowSpacing = 28;

struct Heading {
    std::string word;
    ColorTriple colour;
};

// A rarity that does not convert to a number gives "Overall"; one without a colour of its own
// keeps its name and falls back to the same dark text colour.
Heading heading(const json& rarity) {
    std::optional<double> tier = tonumber(rarity);
    if (!tier) {
        return {"Overall", cl_infotextdark};
    }
    const int number = static_cast<int>(*tier);
    return {::GameUtils::GetRarityName(number),
            ::GameUtils::GetRarityColor(number).value_or(cl_infotextdark)};
}

// The way back carries `api_call`, so the return draws the stored leaders instead of fetching them
// again.
void openLeader(const json& leader) {
    GamePages::ChangePage("opponent_detail",
                          std::make_shared<json>(json{{"opponent", leader},
                                                      {"mode", "scouting"},
                                                      {"backtrack_page", "leaderboard_strength"},
                                                      {"backtrack_params", {{"api_call", true}}}}));
}

void addRows(display::Group& content, const std::vector<records::OpponentRecord>& leaders) {
    content.insert(leftText("Current strength leaders", 25, 20, 15, false, cl_infotext, {},
                            {.font = "Miso-Bold"}));
    double y = kFirstRowY;
    int rank = 0;
    for (const records::OpponentRecord& leader : leaders) {
        // Ranks start at 1 and rows at y 35 in steps of 28, so the third row is rank 3 at 91. The
        // tap holds its own copy of the record, because the leaders vector ends with the page
        // function.
        auto row = ::GameUtils::GetUserRow(
            leader, {.rank = ++rank,
                     .tap = [sent = leader.sent.record](const auto&) { openLeader(sent); }});
        row->setPosition(0, y);
        content.insert(row);
        y += kRowSpacing;
    }
    // Made last because its height follows from the rows already placed, yet inserted at index 0
    // so that it lies behind them.
    auto panel = ::GameUtils::GetItemsBG(content.contentBounds().yMax - 30);
    content.insert(0, panel);
    panel->setPosition(4, 0);
}

void addList(display::Group& page, const std::shared_ptr<display::Group>& content) {
    auto list = tableList({{{"content", content}}}, {.padding = 0, .top = 0, .bottom = 120});
    list->setPosition(0, num(field(gen_config, "scroll_offset")));
    page.insert(list);
}

}  // namespace

GamePages::PageGroup leaderboard_strength(const PageParams& params) {
    auto page = display::newGroup();
    page->insert(::GameUtils::GetBG());
    const json& rarity = field(*params, "rarity");
    const auto leaders = records::readStrengthLeaders(user::info);
    if (!leaders || !isSet(field(*params, "api_call"))) {
        user::getStrengthLeaders(rarity);
        return {.group = page};
    }
    auto content = display::newGroup();
    if (leaders->empty()) {
        const Heading board = heading(rarity);
        page->insert(::GameUtils::GetNothing("No " + board.word + " leaders yet",
                                             "Put some items in your trophy case to be the first! ",
                                             {.size = 22, .colour = board.colour}));
    } else {
        addRows(*content, *leaders);
    }
    page->insert(::GameUtils::GetHillKingSubnav());
    page->insert(::UserUtils::GetLeaderboardSubnav());
    addList(*page, content);
    page->insert(::GameUtils::GetTopBar());
    page->insert(::GameUtils::GetButtonBar());
    return {.group = page, .scroll_group = content};
}

void registerPage() {
    GamePages::registerPage("leaderboard_strength", leaderboard_strength);
}

}  // namespace carried::pages::leaderboard_guild
