#pragma once

#include <string>
#include <vector>

#include "engine/store.hpp"

// The framework kit's buy-currency prompt: the currency's three store products and the way to
// the offer wall. It only starts a purchase; the purchase listener registered at start credits it.
namespace carried::framework::GameUtils {

// gen_config's product_ids, or android_product_ids on Android.
std::vector<std::string> PurchaseProductIds();
// The products the prompt offers when the store cannot load any: one per configured id, at most
// three, titled by product_tiers and game_name.
std::vector<engine::store::Product> BuiltInPurchaseProducts();

// Opens the prompt as the one open modal; the store's answer fills the rows of the prompt it was
// asked for, and is dropped when that prompt has closed.
void ShowPurchasesPrompt();

}  // namespace carried::framework::GameUtils
