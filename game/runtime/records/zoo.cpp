/*
 * Reads the zoo game's records, and the sprite and sound settings, from loose JSON into plain
 * structs. The readers share no state and mostly do not refuse: a member that cannot be read takes
 * a default, so callers get a usable struct. Only the readers of a zoo item and of a sprite can
 * come back incomplete. The player reader hands each owned entry to readZooOwnedItem.
 */
#include "runtime/records/zoo.hpp"

#include "runtime/loose-record.hpp"

namespace records {

namespace {

// Counts and money beyond this are no zoo's; within it they stay exact as doubles too.
constexpr std::int64_t kLargestTally = 1'000'000'000'000'000;
constexpr std::int64_t kLargestFrameCount = 10000;
constexpr std::int64_t kLargestLoop = 10000;

// A count or a sum of money, below 0 too.
std::int64_t count(const nlohmann::json& record, std::string_view key) {
    // The lower bound mirrors the upper one so that a loss, say a profit of -250, is read as sent.
    // The limit of 10^15 lies below 2^53, about 9.007 * 10^15, up to which a double holds whole
    // numbers exactly.
    return member::whole(record, key, -kLargestTally, kLargestTally, 0);
}

}  // namespace

ZooOwnedItem readZooOwnedItem(const nlohmann::json& entry) {
    return {.quantity = count(entry, "quantity"),
            .released = count(entry, "released"),
            .bred = count(entry, "bred")};
}

ZooPlayer readZooPlayer(const nlohmann::json& record) {
    ZooPlayer player;
    player.uid = member::id(record, "uid");
    player.user_name = member::text(record, "user_name");
    player.level = count(record, "level");
    player.visitors = count(record, "visitors");
    player.animals_count = count(record, "animals_count");
    player.species_count = count(record, "species_count");
    player.animals_bred_count = count(record, "animals_bred_count");
    player.species_bred_count = count(record, "species_bred_count");
    player.animals_reintroduced = count(record, "animals_reintroduced");
    player.cash = count(record, "cash");
    player.acclaim = count(record, "acclaim");
    player.alliance = member::text(record, "alliance");
    player.revenue = count(record, "revenue");
    player.overhead = count(record, "overhead");
    player.profit = count(record, "profit");
    player.accelerator_end = member::optionalNumber(record, "accelerator_end");
    player.created_ts = member::number(record, "created_ts");
    player.animal_score = member::number(record, "animal_score");
    player.parking_score = member::number(record, "parking_score");
    player.restroom_score = member::number(record, "restroom_score");
    player.cleaner_score = member::number(record, "cleaner_score");
    player.food_score = member::number(record, "food_score");
    player.shopping_score = member::number(record, "shopping_score");
    player.ticket_score = member::number(record, "ticket_score");
    // Kept optional so that a price of 0 stays distinct from no price sent.
    player.ticket = member::optionalNumber(record, "ticket");
    player.advertising = member::optionalNumber(record, "advertising");
    for (const auto& [key, entry] : member::object(record, "items").items()) {
        // Object keys are text, so "17" has to be read as an id first. A null entry is skipped;
        // otherwise the item would stand in the map with counts of 0 and look like an owned one.
        if (std::optional<Id> id = member::idValue(nlohmann::json(key)); id && !entry.is_null()) {
            // Should two keys read as the same id, the later one replaces the earlier.
            player.items[*id] = readZooOwnedItem(entry);
        }
    }
    return player;
}

Read<ZooItem> readZooItem(const nlohmann::json& record) {
    if (!record.is_object()) {
        return Read<ZooItem>::incomplete("zoo item that is no record");
    }
    // Unlike a trinkle, an item without an id is still accepted; its id is then empty and the
    // caller has to check it.
    return ZooItem{.id = member::id(record, "id"),
                   .item_name = member::text(record, "item_name"),
                   .price = member::optionalNumber(record, "price"),
                   .type = member::text(record, "type"),
                   .incremental_upkeep = member::text(record, "incremental_upkeep")};
}

ZooMessage readZooMessage(const nlohmann::json& record) {
    return {.type = member::text(record, "type"), .user_name = member::text(record, "user_name")};
}

ZooContent readZooContent(const nlohmann::json& content) {
    ZooContent read;
    read.space_id = member::id(member::object(content, "app"), "space_id");
    for (const auto& [key, name] : member::object(content, "categories").items()) {
        // A name sent as the number 3 is kept as text, while null, true, lists and objects are
        // dropped along with their key. The keys stay text here and need not be ids.
        if (name.is_string() || name.is_number()) {
            read.categories[key] = textForm(name);
        }
    }
    return read;
}

Read<SpriteInfo> readSpriteInfo(const nlohmann::json& content, const std::string& name) {
    const nlohmann::json& sprites = member::object(content, "sprite_info");
    const nlohmann::json& entry = field(sprites, name);
    // Covers both a missing entry and one of the wrong kind; the reason carries the name asked
    // for.
    if (!entry.is_object()) {
        return Read<SpriteInfo>::incomplete("no sprite named " + name);
    }
    SpriteInfo sprite;
    // Tested first because member::text yields a string in any case, which would set img and hide
    // that no file was named.
    if (field(entry, "img").is_string()) {
        sprite.img = member::text(entry, "img");
    }
    sprite.frameWidth = member::number(entry, "frameWidth");
    sprite.frameHeight = member::number(entry, "frameHeight");
    // The lower bound and the fallback are both 1, so a sprite has at least one frame.
    sprite.frameCount = member::whole(entry, "frameCount", 1, kLargestFrameCount, 1);
    sprite.time = member::number(entry, "time", 1000);
    sprite.loopParam = member::whole(entry, "loopParam", -1, kLargestLoop, 0);
    sprite.id = member::id(entry, "id");
    return sprite;
}

bool readSoundSwitchedOff(const nlohmann::json& info) {
    // A null record means the player is not loaded and gives false. A record without the member
    // falls back to 1, which is not 0, so it gives false as well; only a value of 0 gives true.
    return !info.is_null() && member::number(info, "audio_enabled", 1) == 0;
}

}  // namespace records
