#include "runtime/records/social.hpp"

#include "runtime/loose-record.hpp"

namespace records {

namespace {

// Gold beyond 2^53 is no amount a double carries exactly.
constexpr std::int64_t kLargestAmount = 9'007'199'254'740'992;

}  // namespace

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
    trade.sourcemoney = member::whole(record, "sourcemoney", 0, kLargestAmount, 0);
    trade.targetmoney = member::whole(record, "targetmoney", 0, kLargestAmount, 0);
    trade.created = member::optionalNumber(record, "created");
    return trade;
}

Read<Trades> readTrades(const nlohmann::json& record) {
    Read<std::vector<TradeRecord>> inbox =
        readList<TradeRecord>(field(record, "inbox"), readTrade, "trade inbox");
    Read<std::vector<TradeRecord>> outbox =
        readList<TradeRecord>(field(record, "outbox"), readTrade, "trade outbox");
    Read<std::vector<TrinkleRecord>> trinkles = readTrinkleMap(field(record, "trinklehash"));
    for (const std::string* reason : {&inbox.reason(), &outbox.reason(), &trinkles.reason()}) {
        if (!reason->empty()) {
            return Read<Trades>::incomplete(*reason);
        }
    }
    return Trades{*inbox, *outbox, *trinkles};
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
    message.delivery_status = member::whole(record, "delivery_status", 0, 1'000'000, 0);
    message.from_addr = member::id(record, "from_addr");
    return message;
}

}  // namespace records
