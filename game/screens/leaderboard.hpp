#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/conventions.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/opponent.hpp"

// The trophy and guild leaderboards (`leaderboard`): every fresh visit, each strip tap among them,
// and a way back to a board no longer held fetches the board of its mode and rarity and shows only
// the background until the reply reopens it with the ranked rows or the empty-state veil, above
// the leaderboard strip and, for players, the rarity strip.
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
// The board a visit asks for: the type of its mode and its rarity.
records::LeadersAsked LeaderboardAsked(const std::string& mode, const nlohmann::json& params);

// What a visit does (FetchFirstVisit): the page holds its data when the player record holds the
// list fetched for the board asked.
FetchVisit LeaderboardVisit(const nlohmann::json& params, const nlohmann::json& record,
                            const records::LeadersAsked& board);
// The same for the strength board, whose board is the params' rarity alone.
FetchVisit StrengthLeaderboardVisit(const nlohmann::json& params, const nlohmann::json& record);

// "Overall" in the text colour, or the rarity's name in the rarity's colour.
BoardName LeaderboardName(std::optional<int> rarity);

// The empty board's veil, its title in the board's colour.
std::shared_ptr<engine::display::Group> NoLeadersVeil(const BoardName& board);

PageGroup leaderboard(const PageParams& params);

}  // namespace GamePages
