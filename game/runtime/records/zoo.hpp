#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/records/read.hpp"

// The records the carried modules read: the zoo game's player, items, messages and content,
// which its kit reaches through hooks, and what the older utilities read of this game's content
// and player records (sprites, the sound switch).
namespace records {

// What the player owns of one animal or property (`items` of the zoo player, by item id).
struct ZooOwnedItem {
    std::int64_t quantity = 0;
    std::int64_t released = 0;
    std::int64_t bred = 0;
};
ZooOwnedItem readZooOwnedItem(const nlohmann::json& entry);

// A zoo player: the player's own record or another player's (a friend card, a friend's actions).
struct ZooPlayer {
    std::optional<Id> uid;
    std::string user_name;
    std::int64_t level = 0;
    std::int64_t visitors = 0;
    std::int64_t animals_count = 0;
    std::int64_t species_count = 0;
    std::int64_t animals_bred_count = 0;
    std::int64_t species_bred_count = 0;
    std::int64_t animals_reintroduced = 0;
    std::int64_t cash = 0;  // may be below 0
    std::int64_t acclaim = 0;
    std::string alliance;
    std::int64_t revenue = 0;
    std::int64_t overhead = 0;
    std::int64_t profit = 0;
    std::optional<double> accelerator_end;  // clock seconds; the zero time when no term runs
    double created_ts = 0;                  // clock seconds the zoo was established
    // The scorecard's scores, fractions from 0 to 1.
    double animal_score = 0;
    double parking_score = 0;
    double restroom_score = 0;
    double cleaner_score = 0;
    double food_score = 0;
    double shopping_score = 0;
    double ticket_score = 0;
    std::optional<double> ticket;       // the ticket price
    std::optional<double> advertising;  // the advertising spend
    std::map<Id, ZooOwnedItem> items;
};
// Members that are missing or odd read as their defaults; an owned entry under a key that is no
// id is left out.
ZooPlayer readZooPlayer(const nlohmann::json& record);

// An animal or a property for sale.
struct ZooItem {
    std::optional<Id> id;
    std::string item_name;
    std::optional<double> price;
    std::string type;                // "animals" or "property"
    std::string incremental_upkeep;  // compared as text: "0" adds no upkeep
};
// Incomplete when the record is none (an id the zoo game does not know).
Read<ZooItem> readZooItem(const nlohmann::json& record);

// An alliance message: a request ("friend_add") or a text ("text").
struct ZooMessage {
    std::string type;
    std::string user_name;  // the asking player
};
ZooMessage readZooMessage(const nlohmann::json& record);

// What the zoo kit reads of the zoo game's content record.
struct ZooContent {
    std::optional<Id> space_id;  // `space_id` of `app`: the one property without upkeep not built
    std::map<std::string, std::string> categories;  // names by key
};
ZooContent readZooContent(const nlohmann::json& content);

// One entry of the content record's `sprite_info`.
struct SpriteInfo {
    std::optional<std::string> img;  // the file under "images/sprite_sheets/"; none when no text
    double frameWidth = 0;
    double frameHeight = 0;
    std::int64_t frameCount = 1;
    double time = 1000;  // ms of one run
    std::int64_t loopParam = 0;
    std::optional<Id> id;
};
// The entry of the name; incomplete when the content has none for it.
Read<SpriteInfo> readSpriteInfo(const nlohmann::json& content, const std::string& name);

// True only when the player record is loaded and its `audio_enabled` is 0: a record without the
// member plays sound.
bool readSoundSwitchedOff(const nlohmann::json& info);

}  // namespace records
