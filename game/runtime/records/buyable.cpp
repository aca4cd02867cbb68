/*
 * Reads store offers leniently, one at a time or as the content record's whole collection, so an
 * odd member costs an offer that member and not its place in the store.
 */
#include "runtime/records/buyable.hpp"

#include "runtime/loose-record.hpp"

namespace records {

namespace {

// Prices beyond 2^53 are no amount a double carries exactly.
constexpr std::int64_t kLargestAmount = 9'007'199'254'740'992;

}  // namespace

BuyableRecord readBuyable(const nlohmann::json& record) {
    BuyableRecord offer;
    offer.id = member::id(record, "id");
    offer.name = member::text(record, "name");
    offer.quote = member::text(record, "quote");
    // The ceiling of 1000 keeps the value well within int, so the cast loses nothing.
    offer.rarity = static_cast<int>(member::whole(record, "rarity", 0, 1000, 0));
    offer.type = member::text(record, "type");
    offer.cost = member::whole(record, "cost", -kLargestAmount, kLargestAmount, 0);
    offer.cost_premium = member::whole(record, "cost_premium", -kLargestAmount, kLargestAmount, 0);
    return offer;
}

std::vector<BuyableRecord> readContentBuyables(const nlohmann::json& content) {
    // readMap wants a reader that can fail, while readBuyable always gives an offer; the lambda
    // only wraps its result.
    auto offer = [](const nlohmann::json& record) -> Read<BuyableRecord> {
        return readBuyable(record);
    };
    return readMap<BuyableRecord>(field(content, "buyables"), offer, "buyables").valueOr();
}

}  // namespace records
