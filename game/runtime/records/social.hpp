#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/records/read.hpp"
#include "runtime/records/trinkle.hpp"

// The trade and message records the player model keeps and the screens show.
namespace records {

struct TradeRecord {
    Id id = 0;
    std::optional<Id> sourceid;
    std::optional<Id> targetid;  // the other player of a trade the player proposed
    std::string source_username;
    std::string target_username;
    std::vector<Id> sourcetrinkleids;
    std::vector<Id> targettrinkleids;
    std::int64_t sourcemoney = 0;
    std::int64_t targetmoney = 0;
    std::optional<double> created;  // seconds since the epoch
};
// Incomplete without an id.
Read<TradeRecord> readTrade(const nlohmann::json& record);

// The trades of the player record: the received and the proposed, and their trinkles.
struct Trades {
    std::vector<TradeRecord> inbox;
    std::vector<TradeRecord> outbox;
    std::vector<TrinkleRecord> trinklehash;
};
// Absent lists read as empty; a list that is not one is incomplete.
Read<Trades> readTrades(const nlohmann::json& record);

struct MessageRecord {
    Id id = 0;
    std::string type;  // "direct", "attack", "tradepropose", ...
    std::string subject;
    std::string content;
    std::optional<double> created;     // seconds since the epoch
    std::int64_t delivery_status = 0;  // 0 for unread
    std::optional<Id> from_addr;       // the sender's player id
};
// Incomplete without an id.
Read<MessageRecord> readMessage(const nlohmann::json& record);

}  // namespace records
