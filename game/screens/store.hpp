#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/config-trinkle.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/store.hpp"

// The general store: the player's gold and cash, the ways to more cash, and the offers, each
// bought with one tap. The offers are fetched on every fresh visit.
namespace GamePages {

// A balance in the zero colour when it is 0, else in the other: red and green on the live page,
// the bad and good things' colours on the earlier one.
struct BalanceColours {
    ColorTriple zero = cl_red;
    ColorTriple other = cl_green;
};
ColorTriple StoreBalanceColour(std::int64_t amount, const BalanceColours& colours = {});
// The design x of the balances' common right edge: 185 once the cash passes 999, else 167.
double StoreBalanceEdge(std::int64_t cash);

// An offer's price: in gold when it has one, else in cash, else free.
struct StorePrice {
    std::string text;
    ColorTriple colour;
};
StorePrice StoreOfferPrice(const records::BuyableRecord& offer);

// The "Buy More" and "Earn More" buttons show on every device but a Kindle Fire.
bool StoreOffersMoreCash(const std::string& deviceModel);

PageGroup store(const PageParams& params);

}  // namespace GamePages
