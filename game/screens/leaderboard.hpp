#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/config-trinkle.hpp"
#include "runtime/pages.hpp"

// The trophy and guild leaderboards (`leaderboard`): every fresh visit, each strip tap among them,
// fetches the board of its mode and rarity and shows only the background until the reply reopens
// it with the ranked rows or the empty-state veil, above the leaderboard strip and, for players,
// the rarity strip.
namespace GamePages {

// The board's mode: "users" when absent, written back into the params so a back navigation keeps
// it.
std::string LeaderboardMode(nlohmann::json& params);

// The board's rarity, read as a number whether it arrives as text or as a number; none for the
// overall board.
std::optional<int> LeaderboardRarity(const nlohmann::json& params);

struct BoardName {
    std::string text;
    ColorTriple colour;
};
// "Overall" in the text colour, or the rarity's name in the rarity's colour.
BoardName LeaderboardName(std::optional<int> rarity);

// The empty board's veil, its title in the board's colour.
std::shared_ptr<engine::display::Group> NoLeadersVeil(const BoardName& board);

PageGroup leaderboard(const PageParams& params);

}  // namespace GamePages
