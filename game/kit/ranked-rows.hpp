#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/records/opponent.hpp"

// The player rows of the ranked lists (the leaderboards and the player list): the rank, the tagged
// name and the totals. A tap on a row opens the player's opponent screen in the list's mode; in
// full mode the row's attack button fights the player.
namespace GamePages {

// The members of a list as the server sends it (an array, or a record keyed by rank or id), in
// its order; nothing for anything else.
std::vector<nlohmann::json> ListEntries(const nlohmann::json& list);

struct PlayerRowsOptions {
    std::string mode;      // the opponent screen's mode a row opens
    bool striped = false;  // every second row on a faint band
};
// Adds one row per entry from y down, ranked from 1, RowHeight() apart, each made as a list comes
// near it (tableView::lazyRows); y moves past the last.
void AddPlayerRows(engine::display::Group& content, double& y,
                   const std::vector<records::OpponentRecord>& entries,
                   const PlayerRowsOptions& options);

// Opens the player's opponent screen in the mode with the entry, as sent, as its record.
void OpenOpponent(const records::OpponentRecord& entry, const std::string& mode);
void OpenOpponent(const nlohmann::json& entry, const std::string& mode);

// Adds the faint band of a striped row at y.
void AddRowStripe(engine::display::Group& content, double y);

}  // namespace GamePages
