#pragma once

#include <vector>

#include "engine/store.hpp"

// The "Get More Cash" prompt: the three premium-cash packs of the platform's store and the way
// to the offer wall. It only starts a purchase; the store reports the outcome to
// user::transactionCallback.
namespace GameUtils {

// The built-in packs, in their fixed order, with the store product ids of gen_config.
std::vector<engine::store::Product> GetBuiltInPurchasePacks();

// Opens the prompt. The store's product answer fills it, unless the prompt closed first; without
// product information from the store (or with debug_store on) it offers the built-in packs.
void ShowPurchasesPrompt();

// The store reported a transaction: the wait for it is over (its time-out is cancelled).
void EndPurchaseWait();

// How long the activity indicator waits for the store after a purchase request.
inline constexpr double kPurchaseWaitMs = 60000;

}  // namespace GameUtils
