#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"

// The player on the dark map: where the player stands (user::info.darkrakkle: map, x, y, facing),
// the steps and turns of the movement pad, the cues after each and the console's lines. The views
// are the page's (darkRakkleState().darkrakkle).
namespace earlier::user {

// The dark map's page: its darkness layer, its console of three lines and, with the map
// overlay on, the overlay's squares by tile key, the player's mark and the facing mark.
struct DarkRakkleViews {
    unsigned long visit = 0;  // which visit of the page made them
    engine::display::Handle<engine::display::Rect> bg;
    engine::display::Handle<engine::display::Group> console;
    std::map<std::string, engine::display::Handle<engine::display::Rect>> tiles;
    engine::display::Handle<engine::display::Rect> user;
    engine::display::Handle<engine::display::Rect> user_direction;
};

struct DarkRakkleState {
    // Absent off the page.
    std::optional<DarkRakkleViews> darkrakkle;
};
DarkRakkleState& darkRakkleState();

// Takes the new map and stands the player on a random tile that is no wall, facing "up".
void setDarkRakkle(nlohmann::json map);
// Darkens the layer the page stored over the game area: opaque black, hiding the map.
void setDarkRakkleBG();
// The console the page stored says where the player stands.
void setDarkRakkleConsole();
// A step ("forward", "backward", "left", "right") relative to the facing, or with no direction a
// turn ("backward", "left", "right"). A wall or the map's edge stops a step with the wall's sound;
// otherwise the cues of the new place or facing play. Does nothing off the dark map.
void darkRakkleMove(const std::optional<std::string>& direction,
                    const std::optional<std::string>& turn = std::nullopt);

// The overlay's player and facing marks on the player's tile, the facing mark a quarter tile
// towards the facing.
void placeDarkRakkleMarks();

}  // namespace earlier::user

namespace earlier::GameUtils {

// The movement pad: a cross of steps around the centre of the game area ("Use" in the middle,
// which does nothing) and the three turns at its ends, each tap a move of the player.
std::shared_ptr<engine::display::Group> GetMovementControls();

}  // namespace earlier::GameUtils
