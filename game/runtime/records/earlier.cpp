/*
 * Turns the stored dark map and the player's place on it into plain structs, working inwards from
 * the player's record to its map, the map's tiles and each tile's item. Only a missing player
 * record makes the result incomplete. Below that level, odd tiles and items are dropped and odd
 * members fall back to defaults.
 */
#include "runtime/records/earlier.hpp"

#include "runtime/loose-record.hpp"

namespace records {

namespace {

// Far beyond any map the configuration sizes, and within an int.
constexpr std::int64_t kLargestCoordinate = 100000;
constexpr std::int64_t kLargestChannel = 100000;

// The bounds keep the value well within an int, so the narrowing cast cannot change it.
int coordinate(const nlohmann::json& record, std::string_view key) {
    return static_cast<int>(member::whole(record, key, -kLargestCoordinate, kLargestCoordinate, 0));
}

std::optional<MapItem> readMapItem(const nlohmann::json& item) {
    // None means that the tile holds no item. An empty record is still an item, with blank texts
    // and rarity 0.
    if (!item.is_object()) {
        return std::nullopt;
    }
    return MapItem{.name = member::text(item, "name"),
                   .type = member::text(item, "type"),
                   .rarity = static_cast<int>(member::whole(item, "rarity", 0, 1000, 0))};
}

}  // namespace

DarkMap readDarkMap(const nlohmann::json& map) {
    DarkMap read;
    read.primary_ground = member::text(map, "primary_ground");
    read.secondary_ground = member::text(map, "secondary_ground");
    read.floor_proportion = member::number(map, "floor_proportion");
    read.has_secondary_ground = member::flag(map, "has_secondary_ground");
    // The range admits -1 as well as 0 and up, so a channel that cannot be read has to stay none;
    // no number could stand for it.
    if (std::optional<std::int64_t> channel =
            member::optionalWhole(map, "ambient_channel", -1, kLargestChannel)) {
        read.ambient_channel = static_cast<int>(*channel);
    }
    for (const auto& [key, tile] : member::object(map, "tiles").items()) {
        if (!tile.is_object()) {
            continue;
        }
        // The key is kept as sent and not compared with x and y: a tile keyed "3x12" that lacks
        // coordinates stays under that key at 0, 0.
        read.tiles[key] = MapTile{.ground = member::text(tile, "ground"),
                                  .x = coordinate(tile, "x"),
                                  .y = coordinate(tile, "y"),
                                  .item = readMapItem(field(tile, "item")),
                                  .hasUser = member::flag(tile, "hasUser")};
    }
    return read;
}

Read<DarkRakkle> readDarkRakkle(const nlohmann::json& info) {
    const nlohmann::json& record = field(info, "darkrakkle");
    if (!record.is_object()) {
        return Read<DarkRakkle>::incomplete("no place on the dark map");
    }
    return DarkRakkle{.map = readDarkMap(member::object(record, "map")),
                      .x = coordinate(record, "x"),
                      .y = coordinate(record, "y"),
                      .facing = member::text(record, "facing")};
}

}  // namespace records
