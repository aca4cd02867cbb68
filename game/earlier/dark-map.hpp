#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/records/earlier.hpp"

// The dark map prototype's tile map: a hidden grid of floors, walls and items, and the sound cues
// a player hears on it. The generator builds a map as the record the player record keeps
// (primary_ground, secondary_ground, floor_proportion, tiles by tile key, has_secondary_ground,
// ambiance_coords and ambient_channel); what hears it takes the map as read (records::DarkMap).
// Its sizes, floors and sounds are game_config's.
namespace earlier::GameUtils {

// A tile's side on the map overlay, whose tile (x, y) has its top left corner at (x, y) tiles.
inline constexpr double kMapTile = 22;

// The map's random draws; one starting number makes the same map again.
class MapRandom {
  public:
    explicit MapRandom(std::uint32_t start) : engine_(start) {}
    // A whole number from low to high, both included.
    int between(int low, int high);

  private:
    std::mt19937 engine_;
};

// The draws the dark map's page makes, from one generator started at random until a caller
// fixes its starting number.
MapRandom& MapDraws();
void SeedMapDraws(std::uint32_t start);

// A new map, its ambient sound started looping.
nlohmann::json GenerateMap(MapRandom& random = MapDraws());
// One pass of mode ("init", "secondary_ground", "walls", "items") over the map. "backward" walks
// x and y upwards, any other direction downwards.
nlohmann::json& AlterMap(nlohmann::json& map, const std::string& mode, const std::string& direction,
                         MapRandom& random);

// "<x>x<y>".
std::string tile_string(int x, int y);
// A uniformly drawn position's key, or {x, y} with asCoords; with notWall drawn again until the
// tile is no wall.
nlohmann::json random_coords(const nlohmann::json& map, MapRandom& random, bool notWall,
                             bool asCoords);
// The keys of the tiles up, left, right and down of (x, y); a side off the map is absent.
nlohmann::json surrounding_tiles(int x, int y);
// forward, backward, left and right of a facing, each {tile (absent off the map), direction}.
nlohmann::json orient_coordinates(int x, int y, const std::string& facing);

// The first item on the walk from (x, y) in the direction, with its distance in steps from 0;
// nothing once the walk meets a wall or the edge.
struct ItemAhead {
    records::MapItem item;
    int distance = 0;
};
std::optional<ItemAhead> whats_ahead(const records::DarkMap& map, int x, int y,
                                     const std::string& direction);
// The cues of (x, y) facing a direction: the item ahead, the floor underfoot, the items to the
// left and to the right, and the item behind at half the loudness.
void play_sounds(const records::DarkMap& map, int x, int y, const std::string& facing);

// The configured sound of a ground, an item type or a wall, with "_left" or "_right" for a side.
std::string MapSound(const std::string& key);

// Stops the map's ambient loop, if it plays.
void StopAmbient(const nlohmann::json& map);

}  // namespace earlier::GameUtils
