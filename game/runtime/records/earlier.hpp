#pragma once

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/records/read.hpp"

// The dark map prototype's records: the map the earlier screens generate and the player's place on
// it, which the player record keeps as `darkrakkle`.
namespace records {

struct MapItem {
    std::string name;  // "item1" to "item200"
    std::string type;  // armor, tech, food, animal, vehicle or music
    int rarity = 0;    // the rarity tier
};

struct MapTile {
    std::string ground;  // a floor material or "wall"
    int x = 0;
    int y = 0;
    std::optional<MapItem> item;
    bool hasUser = false;
};

struct DarkMap {
    std::string primary_ground;
    std::string secondary_ground;
    double floor_proportion = 0;           // percent
    std::map<std::string, MapTile> tiles;  // by tile key ("3x12")
    bool has_secondary_ground = false;
    std::optional<int> ambient_channel;
};
// Tiles that are no record are left out, and so is an item that is none.
DarkMap readDarkMap(const nlohmann::json& map);

// The player on the dark map.
struct DarkRakkle {
    DarkMap map;
    int x = 0;
    int y = 0;
    std::string facing;  // "up", "down", "left" or "right"
};
// Of the player record; incomplete off the dark map (no `darkrakkle` record).
Read<DarkRakkle> readDarkRakkle(const nlohmann::json& info);

}  // namespace records
