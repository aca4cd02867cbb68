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
// The trade in the server's own form, for page params: the trinkle ids as "4,5" text.
nlohmann::json tradeJson(const TradeRecord& trade);

// The trades of the player record: the received and the proposed, and their trinkles.
struct Trades {
    std::vector<TradeRecord> inbox;
    std::vector<TradeRecord> outbox;
    std::vector<TrinkleRecord> trinklehash;
};
// Absent lists read as empty; a list that is not one is incomplete.
Read<Trades> readTrades(const nlohmann::json& record);
// The player record's `trades`; none held, or of the wrong kind, reads as no trades.
Trades readPlayerTrades(const nlohmann::json& info);
// The proposal the player sent to that player, or none.
const TradeRecord* findProposalTo(const Trades& trades, Id playerId);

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
// The message in the server's own form, for page params.
nlohmann::json messageJson(const MessageRecord& message);

// The player record's `fetched_messages`, the list of the last fetch: none while no list is held
// (the screen fetches first); a value that is not a list reads as an empty one, and messages
// without an id are left out.
std::optional<std::vector<MessageRecord>> readFetchedMessages(const nlohmann::json& info);

// One entry of the block list, the player blocked.
struct BlockEntry {
    Id blockid = 0;
};
// The block list (`user_blocks` of the player model, a reply's `blocks`): absent reads as empty,
// a value that is not a list is incomplete, entries without a player id are left out.
Read<std::vector<BlockEntry>> readBlockList(const nlohmann::json& list);
bool isBlocked(const std::vector<BlockEntry>& blocks, Id playerId);
// The same for a player id as it arrived, a number or its text; false for anything else.
bool isBlocked(const std::vector<BlockEntry>& blocks, const nlohmann::json& playerId);

}  // namespace records
