/*
 * Reads trades, messages and block entries from the server's JSON, writes the first two back to
 * JSON, and answers lookups on the results. Single-record readers refuse a record without a usable
 * id; the list readers built on them drop such entries and fail only when the list itself is of
 * the wrong kind. The readers of the player record turn that failure into an empty result, so
 * screens need no error path.
 */
#include "runtime/records/social.hpp"

#include "runtime/loose-record.hpp"

namespace records {

Read<TradeRecord> readTrade(const nlohmann::json& record) {
    std::optional<Id> id = member::id(record, "id");
    if (!id) {
        return Read<TradeRecord>::incomplete("trade without an id");
    }
    TradeRecord trade;
    trade.id = *id;
    trade.sourceid = member::id(record, "sourceid");
    trade.targetid = member::id(record, "targetid");
    trade.source_username = member::text(record, "source_username");
    trade.target_username = member::text(record, "target_username");
    trade.sourcetrinkleids = member::idList(record, "sourcetrinkleids");
    trade.targettrinkleids = member::idList(record, "targettrinkleids");
    // A negative sum is raised to 0 and one above kLargestAmount is lowered to it, so neither side
    // can offer less than nothing.
    trade.sourcemoney = member::whole(record, "sourcemoney", 0, kLargestAmount, 0);
    trade.targetmoney = member::whole(record, "targetmoney", 0, kLargestAmount, 0);
    trade.created = member::optionalNumber(record, "created");
    return trade;
}

nlohmann::json tradeJson(const TradeRecord& trade) {
    auto ids = [](const std::vector<Id>& list) {
        std::string text;
        for (Id id : list) {
            // The comma is added only once text holds something, so {4, 5} gives "4,5" and an
            // empty list gives "". member::idList reads this form back.
            text += (text.empty() ? "" : ",") + idKey(id);
        }
        return text;
    };
    auto optional = [](const auto& value) {
        // None is written as null, which the member reads treat as absent, so readTrade gets none
        // back rather than 0.
        return value ? nlohmann::json(*value) : nlohmann::json();
    };
    nlohmann::json json = {{"id", trade.id},
                           {"sourceid", optional(trade.sourceid)},
                           {"targetid", optional(trade.targetid)},
                           {"source_username", trade.source_username},
                           {"target_username", trade.target_username},
                           {"sourcetrinkleids", ids(trade.sourcetrinkleids)},
                           {"targettrinkleids", ids(trade.targettrinkleids)},
                           {"sourcemoney", trade.sourcemoney},
                           {"targetmoney", trade.targetmoney},
                           {"created", optional(trade.created)}};
    return json;
}

Read<Trades> readTrades(const nlohmann::json& record) {
    Read<std::vector<TradeRecord>> inbox =
        readList<TradeRecord>(field(record, "inbox"), readTrade, "trade inbox");
    Read<std::vector<TradeRecord>> outbox =
        readList<TradeRecord>(field(record, "outbox"), readTrade, "trade outbox");
    Read<std::vector<TrinkleRecord>> trinkles = readTrinkleMap(field(record, "trinklehash"));
    // The first reason in the order inbox, outbox, trinkles is the one reported. The dereferences
    // after the loop rely on an empty reason meaning that a value is held, so a reader used here
    // must not give an incomplete result with an empty reason.
    for (const std::string* reason : {&inbox.reason(), &outbox.reason(), &trinkles.reason()}) {
        if (!reason->empty()) {
            return Read<Trades>::incomplete(*reason);
        }
    }
    return Trades{*inbox, *outbox, *trinkles};
}

Trades readPlayerTrades(const nlohmann::json& info) {
    // The three parts stand or fall together: if the inbox is a text, say, a good outbox is
    // dropped with it and the result holds no trades.
    return readTrades(member::object(info, "trades")).valueOr();
}

const TradeRecord* findProposalTo(const Trades& trades, Id playerId) {
    for (const TradeRecord& trade : trades.outbox) {
        // A trade whose targetid is none equals no id and is passed over. The first match wins,
        // and the pointer handed back points into trades.outbox, so it is valid only while that
        // list lives unchanged.
        if (trade.targetid == playerId) {
            return &trade;
        }
    }
    return nullptr;
}

Read<MessageRecord> readMessage(const nlohmann::json& record) {
    std::optional<Id> id = member::id(record, "id");
    if (!id) {
        return Read<MessageRecord>::incomplete("message without an id");
    }
    MessageRecord message;
    message.id = *id;
    message.type = member::text(record, "type");
    message.subject = member::text(record, "subject");
    message.content = member::text(record, "content");
    message.created = member::optionalNumber(record, "created");
    // A negative status is held at 0 and so reads as unread, the same as an absent one.
    message.delivery_status = member::whole(record, "delivery_status", 0, 1'000'000, 0);
    message.from_addr = member::id(record, "from_addr");
    return message;
}

}  // namespace records

namespace records {

nlohmann::json messageJson(const MessageRecord& message) {
    nlohmann::json json = {{"id", message.id},
                           {"type", message.type},
                           {"subject", message.subject},
                           {"content", message.content},
                           {"delivery_status", message.delivery_status}};
    // Both optional members are written even when none, as null, so the keys are there in every
    // message and readMessage reads them back as none.
    json["created"] = message.created ? nlohmann::json(*message.created) : nlohmann::json();
    json["from_addr"] = message.from_addr ? nlohmann::json(*message.from_addr) : nlohmann::json();
    return json;
}

std::optional<std::vector<MessageRecord>> readFetchedMessages(const nlohmann::json& info) {
    // None and an empty list mean different things to the caller: a null member counts as not
    // fetched, while [] is a finished fetch without messages.
    if (!member::has(info, "fetched_messages")) {
        return std::nullopt;
    }
    return readList<MessageRecord>(field(info, "fetched_messages"), readMessage, "messages")
        .valueOr();
}

Read<std::vector<BlockEntry>> readBlockList(const nlohmann::json& list) {
    // The return type is spelled out because the two returns differ, a Read and a plain
    // BlockEntry; the latter converts to a complete Read.
    auto read = [](const nlohmann::json& entry) -> Read<BlockEntry> {
        std::optional<Id> id = member::id(entry, "blockid");
        if (!id) {
            return Read<BlockEntry>::incomplete("block without a player id");
        }
        return BlockEntry{*id};
    };
    return readList<BlockEntry>(list, read, "block list");
}

bool isBlocked(const std::vector<BlockEntry>& blocks, Id playerId) {
    for (const BlockEntry& entry : blocks) {
        if (entry.blockid == playerId) {
            return true;
        }
    }
    return false;
}

bool isBlocked(const std::vector<BlockEntry>& blocks, const nlohmann::json& playerId) {
    std::optional<Id> id = member::idValue(playerId);
    // The check on id comes first so that none is never dereferenced. *id is an Id, which selects
    // the overload above and not this one again.
    return id && isBlocked(blocks, *id);
}

}  // namespace records
