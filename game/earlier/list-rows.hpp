#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"

// How the earlier screens draw a list: a header, an outlined frame of 35-unit rows under it and
// the rows in it, every second one stroked; and the player rows whose taps they handle on the
// whole row.
namespace earlier::GameUtils {

inline constexpr double kListRowHeight = 35;

// The list heading (earlier/frame) 12 below y; returns where the frame under it starts.
double AddListHeader(engine::display::Group& content, const std::string& text, double y = 0);
// The outlined frame of the rows from top.
void AddListFrame(engine::display::Group& content, double top, std::size_t rows);
// Puts the row at its place in the frame from top, outlined when its index is odd.
void AddListRow(engine::display::Group& content, const engine::display::ObjectPtr& row, double top,
                std::size_t index);

using RowBuilder = std::function<engine::display::ObjectPtr(const nlohmann::json&, std::size_t)>;
// The header, its frame and one row per entry; returns the y under the frame.
double AddList(engine::display::Group& content, const std::string& header,
               const std::vector<nlohmann::json>& entries, const RowBuilder& makeRow);

struct PlayerRowOptions {
    bool attack = false;  // a tap at the row's right end fights the player
    // The picture the row asks for; the kit draws none for a row given no handler.
    std::string button;
    std::string mode = "scouting";  // the opponent screen any other tap opens
    nlohmann::json rank;            // null: none
    std::string tagline;            // "": none
    std::function<void()> beforeOpen;
};
// A player row (::GameUtils::GetUserRow) whose taps the row handles itself.
std::shared_ptr<engine::display::Group> PlayerRow(const nlohmann::json& entry,
                                                  const PlayerRowOptions& options);
// True when a tap at design x lies on the row's right end, where the attack is.
bool OnAttackEnd(double x);

}  // namespace earlier::GameUtils
