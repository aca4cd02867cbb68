#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/records/read.hpp"

// The store's offers, as the player record and the content record keep them (`buyables`).
namespace records {

struct BuyableRecord {
    std::optional<Id> id;  // the trinkle type offered
    std::string name;
    std::string quote;
    int rarity = 0;  // the rarity tier of the name's look
    std::string type;
    std::int64_t cost = 0;          // gold
    std::int64_t cost_premium = 0;  // premium cash
};
// Every offer can be shown: members that are missing or odd read as their defaults.
BuyableRecord readBuyable(const nlohmann::json& record);
// The content record's `buyables`; none when it holds no list.
std::vector<BuyableRecord> readContentBuyables(const nlohmann::json& content);

}  // namespace records
