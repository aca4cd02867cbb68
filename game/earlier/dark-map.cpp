/*
 * Generates a random tile map and turns a position on it into sound cues. Generation works on
 * JSON, in passes that build on each other: ground first, then walls written over it, then items
 * that avoid the walls. The cue side reads the typed DarkMap and looks along straight lines from
 * the player. Both use keys such as "3x7", count from 1 and have y grow downward. Map choices draw
 * from the MapRandom passed in, so the order of draws is part of what a seed produces.
 */
#include "earlier/dark-map.hpp"

#include <array>
#include <map>
#include <stdexcept>
#include <utility>

#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/earlier.hpp"

namespace earlier::GameUtils {
namespace {

using nlohmann::json;

constexpr int kMostWalls = 25;
constexpr int kItemNumbers = 200;
constexpr int kRarities = 8;
constexpr std::array kItemTypes = {"armor", "tech", "food", "animal", "vehicle", "music"};

int mapWidth() {
    return static_cast<int>(num(field(game_config, "map_width")));
}

int mapHeight() {
    return static_cast<int>(num(field(game_config, "map_height")));
}

bool onMap(int x, int y) {
    return x >= 1 && x <= mapWidth() && y >= 1 && y <= mapHeight();
}

const json& tileAt(const json& map, const std::string& key) {
    return field(field(map, "tiles"), key);
}

bool isWall(const json& map, const std::string& key) {
    return field(tileAt(map, key), "ground") == "wall";
}

// Every position in the pass's order.
template <typename Visit>
void walk(const std::string& direction, Visit visit) {
    // "backward" climbs from 1x1 and any other direction descends from the far corner, column by
    // column. On a 3 by 3 map "forward" visits 3x3, 3x2, 3x1, then 2x3.
    const bool up = direction == "backward";
    for (int i = 1; i <= mapWidth(); ++i) {
        for (int j = 1; j <= mapHeight(); ++j) {
            visit(up ? i : mapWidth() + 1 - i, up ? j : mapHeight() + 1 - j);
        }
    }
}

// Draws from 1 and shifts to an index: a list of 3 gives 1 to 3, then 0 to 2. The list must not be
// empty.
const json& drawnFrom(const json& list, MapRandom& random) {
    return list.at(static_cast<std::size_t>(random.between(1, static_cast<int>(list.size())) - 1));
}

void chooseFloors(json& map, MapRandom& random) {
    const json& materials = field(game_config, "floor_materials");
    map["primary_ground"] = drawnFrom(materials, random);
    // Leaving out the primary material keeps the two grounds different, so the configuration needs
    // at least two distinct materials.
    json others = json::array();
    for (const json& material : materials) {
        if (material != map["primary_ground"]) {
            others.push_back(material);
        }
    }
    map["secondary_ground"] = drawnFrom(others, random);
}

bool besideSecondary(const json& map, int x, int y) {
    const json around = surrounding_tiles(x, y);
    for (const auto& [side, key] : around.items()) {
        if (field(tileAt(map, key), "ground") == map["secondary_ground"]) {
            return true;
        }
    }
    return false;
}

// Grows a patch of the secondary ground. The first tile to pass the draw starts it, later ones
// must also touch secondary ground. Changes count at once within the same pass, so the patch can
// spread along the direction of the walk.
void spreadSecondary(json& map, const std::string& direction, MapRandom& random) {
    const double proportion = num(field(map, "floor_proportion"));
    walk(direction, [&](int x, int y) {
        // A proportion of 30 lets draws 1 to 30 through. The draw comes before the other tests, so
        // every tile uses exactly one number.
        if (random.between(1, 100) > proportion) {
            return;
        }
        if (!isSet(field(map, "has_secondary_ground")) || besideSecondary(map, x, y)) {
            map["tiles"][tile_string(x, y)]["ground"] = map["secondary_ground"];
            map["has_secondary_ground"] = true;
        }
    });
}

void placeWalls(json& map, MapRandom& random) {
    const int walls = random.between(1, kMostWalls);
    // Walls may land on the same tile, so the number drawn is an upper limit. Only the ground
    // changes; the tile keeps its x and y.
    for (int i = 0; i < walls; ++i) {
        map["tiles"][random_coords(map, random, false, false).get<std::string>()]["ground"] =
            "wall";
    }
}

void placeItems(json& map, MapRandom& random) {
    for (const char* type : kItemTypes) {
        json item = {{"name", "item" + std::to_string(random.between(1, kItemNumbers))},
                     {"type", type},
                     {"rarity", random.between(1, kRarities)}};
        // Needs the walls in place to avoid them. Two types can draw the same tile, and the later
        // item then replaces the earlier.
        map["tiles"][random_coords(map, random, true, false).get<std::string>()]["item"] =
            std::move(item);
    }
}

void startAmbient(json& map, MapRandom& random) {
    const json& sounds = field(game_config, "ambient_sounds");
    // Generating a map therefore also starts a sound; its channel is kept in the map for
    // StopAmbient.
    map["ambient_channel"] = playSound(drawnFrom(sounds, random).get<std::string>(), 1, -1).channel;
}

// A cue of the item found on the walk, at the loudness its distance gives.
void cue(const std::optional<ItemAhead>& found, const std::string& suffix, int weight, int offset) {
    if (!found) {
        return;
    }
    // With weight 1 and offset 0, distances 0 and 1 both play at 1 and distance 4 at 0.25. With
    // weight 2 and offset 1, used for items behind, distance 1 gives a third and distance 4 a
    // ninth.
    const int divisor = weight * found->distance + offset;
    playSound(MapSound(found->item.type + suffix), divisor == 0 ? 1 : 1.0 / divisor);
}

const records::MapTile* tileOf(const records::DarkMap& map, const std::string& key) {
    auto tile = map.tiles.find(key);
    return tile == map.tiles.end() ? nullptr : &tile->second;
}

// A side of the orientation, as orient_coordinates gives it.
std::optional<ItemAhead> beyond(const records::DarkMap& map, const json& side) {
    const json& key = field(side, "tile");
    // A side off the map carries no tile string.
    if (!key.is_string()) {
        return std::nullopt;
    }
    const records::MapTile* tile = tileOf(map, key.get<std::string>());
    // A tile without a record becomes 0, 0, which is off the map, so the search ends at once with
    // nothing found.
    return whats_ahead(map, tile ? tile->x : 0, tile ? tile->y : 0,
                       textForm(field(side, "direction")));
}

}  // namespace

int MapRandom::between(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(engine_);
}

MapRandom& MapDraws() {
    static MapRandom draws{std::random_device{}()};
    return draws;
}

void SeedMapDraws(std::uint32_t start) {
    MapDraws() = MapRandom(start);
}

json GenerateMap(MapRandom& random) {
    json map = {{"floor_proportion", field(game_config, "floor_proportion")},
                {"tiles", json::object()},
                {"has_secondary_ground", false}};
    chooseFloors(map, random);
    AlterMap(map, "init", "forward", random);
    AlterMap(map, "secondary_ground", "forward", random);
    // Clearing the flag lets the backward pass start a patch of its own instead of only extending
    // the first.
    map["has_secondary_ground"] = false;
    AlterMap(map, "secondary_ground", "backward", random);
    AlterMap(map, "walls", "", random);
    AlterMap(map, "items", "", random);
    map["ambiance_coords"] = random_coords(map, random, false, true);
    startAmbient(map, random);
    return map;
}

json& AlterMap(json& map, const std::string& mode, const std::string& direction,
               MapRandom& random) {
    if (mode == "init") {
        // Replaces whole tiles, so this mode must run before walls and items, which it would
        // erase.
        walk(direction, [&](int x, int y) {
            map["tiles"][tile_string(x, y)] = {
                {"ground", map["primary_ground"]}, {"x", x}, {"y", y}};
        });
    } else if (mode == "secondary_ground") {
        spreadSecondary(map, direction, random);
    } else if (mode == "walls") {
        placeWalls(map, random);
    } else if (mode == "items") {
        placeItems(map, random);
    }
    return map;
}

std::string tile_string(int x, int y) {
    return std::to_string(x) + "x" + std::to_string(y);
}

json random_coords(const json& map, MapRandom& random, bool notWall, bool asCoords) {
    // Draws again until a tile fits, so notWall needs at least one free tile. At most 25 walls are
    // placed, so a map of 26 tiles or more has one.
    while (true) {
        const int x = random.between(1, mapWidth());
        const int y = random.between(1, mapHeight());
        if (notWall && isWall(map, tile_string(x, y))) {
            continue;
        }
        return asCoords ? json{{"x", x}, {"y", y}} : json(tile_string(x, y));
    }
}

json surrounding_tiles(int x, int y) {
    const std::pair<const char*, std::array<int, 2>> sides[] = {
        {"up", {x, y - 1}}, {"left", {x - 1, y}}, {"right", {x + 1, y}}, {"down", {x, y + 1}}};
    json tiles = json::object();
    // Sides off the map are left out: 1x1 has only right, 2x1, and down, 1x2.
    for (const auto& [side, at] : sides) {
        if (onMap(at[0], at[1])) {
            tiles[side] = tile_string(at[0], at[1]);
        }
    }
    return tiles;
}

json orient_coordinates(int x, int y, const std::string& facing) {
    // forward, backward, left and right of each facing.
    static const std::map<std::string, std::array<const char*, 4>> kSides = {
        {"up", {"up", "down", "left", "right"}},
        {"down", {"down", "up", "right", "left"}},
        {"left", {"left", "right", "down", "up"}},
        {"right", {"right", "left", "up", "down"}}};
    // An unknown facing throws here.
    const auto& sides = kSides.at(facing);
    const json around = surrounding_tiles(x, y);
    json oriented = json::object();
    const std::array<const char*, 4> relative = {"forward", "backward", "left", "right"};
    for (std::size_t i = 0; i < relative.size(); ++i) {
        // Facing left at 1x1, the player's left is down with tile 1x2, while forward has no tile
        // but still names its direction.
        oriented[relative[i]] = {{"tile", field(around, sides[i])}, {"direction", sides[i]}};
    }
    return oriented;
}

std::optional<ItemAhead> whats_ahead(const records::DarkMap& map, int x, int y,
                                     const std::string& direction) {
    const int dx = direction == "left" ? -1 : direction == "right" ? 1 : 0;
    const int dy = direction == "up" ? -1 : direction == "down" ? 1 : 0;
    // The loop below ends only because each step moves towards an edge, so a direction without a
    // step is refused.
    if (dx == 0 && dy == 0) {
        throw std::invalid_argument("no map direction '" + direction + "'");
    }
    for (int steps = 0; onMap(x, y); ++steps) {
        const records::MapTile* tile = tileOf(map, tile_string(x, y));
        // Walls are tested before items and hide what lies behind. From 2x5 going right, an item
        // on 5x5 is found at distance 3, but a wall on 4x5 gives nothing.
        if (tile && tile->ground == "wall") {
            return std::nullopt;
        }
        if (tile && tile->item) {
            return ItemAhead{*tile->item, steps};
        }
        x += dx;
        y += dy;
    }
    return std::nullopt;
}

void play_sounds(const records::DarkMap& map, int x, int y, const std::string& facing) {
    const json sides = orient_coordinates(x, y, facing);
    // Looks from the player's own tile, so an item underfoot is found at distance 0 and masks
    // those ahead. The other three start on the neighbouring tile, where distance 0 means one step
    // away.
    cue(whats_ahead(map, x, y, facing), "", 1, 0);
    const records::MapTile* here = tileOf(map, tile_string(x, y));
    playSound(MapSound(here ? here->ground : std::string()));
    cue(beyond(map, field(sides, "left")), "_left", 1, 0);
    cue(beyond(map, field(sides, "right")), "_right", 1, 0);
    cue(beyond(map, field(sides, "backward")), "", 2, 1);
}

std::string MapSound(const std::string& key) {
    return textForm(field(field(game_config, "sounds"), key));
}

void StopAmbient(const json& map) {
    stopSound(records::readDarkMap(map).ambient_channel.value_or(0));
}

}  // namespace earlier::GameUtils
