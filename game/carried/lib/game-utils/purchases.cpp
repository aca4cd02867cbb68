/*
 * Puts up a modal of purchasable products and starts the purchase of the one tapped.
 * ShowPurchasesPrompt first shows a loading text, then gets its products either at once from the
 * built-in list or later from the store's callback. Both ways end in fillPrompt, which swaps the
 * loading text for rows. The configured ids decide which products appear and in what order,
 * whatever order the products arrive in.
 */
#include "carried/lib/game-utils/purchases.hpp"

#include <array>
#include <map>

#include "carried/lib/game-utils/buttons.hpp"
#include "carried/lib/game-utils/frame.hpp"
#include "carried/lib/game-utils/indicator.hpp"
#include "carried/lib/game-utils/modal.hpp"
#include "carried/lib/game-utils/palette.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/device.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/offerwall.hpp"
#include "runtime/registry.hpp"

namespace carried::framework::GameUtils {
namespace {

namespace display = engine::display;
namespace store = engine::store;

// Matched to the configured ids by position: the first id gets $0.99, the second $4.99, the third
// $19.99.
constexpr std::array<const char*, 3> kBuiltInPrices = {"$0.99", "$4.99", "$19.99"};

bool landscape() {
    return field(game_config, "landscape_mode") == true;
}

std::string currencyName() {
    return textForm(field(gen_config, "currency_name"));
}

nlohmann::json productRecord(const store::Product& product) {
    return {{"productIdentifier", product.productIdentifier},
            {"title", product.title},
            {"localizedPrice", product.localizedPrice}};
}

void buy(const std::string& id) {
    if (auto* platformStore = store::current()) {
        platformStore->purchase(id);
    }
    KillModal();
    ToggleActivityIndicator(true);
}

std::shared_ptr<display::Group> productRow(const store::Product& product, double y) {
    bool wide = landscape();
    double fit = wide ? 250 : 170;
    auto row = display::newGroup();
    auto title = leftText(product.title, 0, y, wide ? 14 : 11, false, cl_modalitemtext, fit);
    row->insert(title);
    // The tap handler keeps its own copy of the id, because the product belongs to a list that may
    // be gone by the time of the tap.
    auto price = GetButton(
        product.localizedPrice, 50, 25,
        {.onTap = [id = product.productIdentifier](const display::TouchEvent&) { buy(id); }});
    price->setAnchor(0, 0.5);
    price->setPosition(scale320(fit - 30), y);
    row->insert(price);
    return row;
}

void fillPrompt(display::Group& prompt, const std::vector<store::Product>& products) {
    if (debug_store) {
        nlohmann::json answer = nlohmann::json::array();
        for (const auto& product : products) {
            answer.push_back(productRecord(product));
        }
        rdump(answer, "Store Callback Event Res");
    }
    // Found through the ref that ShowPurchasesPrompt sets, so that ref has to be in place before
    // this runs.
    killGroup(prompt.ref("loading_text"));
    // The pointers refer into `products`, which is enough because the map lives no longer than
    // this call. If two products share an id, the later one wins.
    std::map<std::string, const store::Product*> byId;
    for (const auto& product : products) {
        byId[product.productIdentifier] = &product;
    }
    auto rows = display::newGroup(&prompt);
    double y = 18;
    // Walks the configured ids, not the answer. With ids a, b, c and an answer of c, a, the rows
    // are a at y 18 and c at y 58; y grows only after a row is added, so a skipped product leaves
    // no gap.
    for (const std::string& id : PurchaseProductIds()) {
        auto it = byId.find(id);
        // A product the store does not know gets no row: a row without a price would sell nothing.
        if (it == byId.end()) {
            continue;
        }
        rows->insert(productRow(*it->second, y));
        y += 40;
    }
    rows->setPosition(scale320(landscape() ? 105 : 65), 145);
}

void addEarnButton(display::Group& prompt) {
    auto earn = GetButton("Earn " + currencyName(), 120, 25,
                          {.color = "good", .onTap = [](const display::TouchEvent&) {
                               ::offerwall::show();
                               KillModal();
                           }});
    earn->setAnchor(0.5, 1);
    earn->setPosition(gameWidth() / 2, 295);
    prompt.insert(earn);
}

}  // namespace

std::vector<std::string> PurchaseProductIds() {
    const auto& listed = field(gen_config, isAndroid() ? "android_product_ids" : "product_ids");
    std::vector<std::string> ids;
    // A missing or non-array setting gives an empty list, and the prompt then has no product rows.
    if (listed.is_array()) {
        for (const auto& id : listed) {
            ids.push_back(textForm(id));
        }
    }
    return ids;
}

std::vector<store::Product> BuiltInPurchaseProducts() {
    std::vector<std::string> ids = PurchaseProductIds();
    const auto& tiers = field(gen_config, "product_tiers");
    std::string game = textForm(field(gen_config, "game_name"));
    std::vector<store::Product> products;
    // Stops at the shorter of the two lists: two configured ids give two products, and a fourth id
    // gets none for want of a price.
    for (std::size_t i = 0; i < kBuiltInPrices.size() && i < ids.size(); ++i) {
        // The tier list may be shorter than the id list; the bounds check gives an empty tier
        // instead of reading past its end.
        std::string tier = tiers.is_array() && i < tiers.size() ? textForm(tiers[i]) : "";
        products.push_back({.productIdentifier = ids[i],
                            .title = tier + " " + game + " Coins",
                            .localizedPrice = kBuiltInPrices[i]});
    }
    return products;
}

void ShowPurchasesPrompt() {
    auto prompt = InitModal(gameWidth() / 1.5, landscape() ? 185 : 250,
                            {.close = true, .title = "Get More " + currencyName()});
    ResizeModalBg(*std::static_pointer_cast<display::Group>(prompt->ref("modal_bg")), 330);
    auto loading =
        centerText("Loading...", 160, gameHeight() / 2 - 40, 20, true, cl_darkpassivetext);
    prompt->insert(loading);
    prompt->setRef("loading_text", loading);
    if (!debug_earn) {
        addEarnButton(*prompt);
    }
    auto* platformStore = store::current();
    // Without a store that can load products no callback would come to replace the loading text,
    // so the rows are filled in here and now.
    if (platformStore == nullptr || !platformStore->canLoadProducts()) {
        fillPrompt(*prompt, BuiltInPurchaseProducts());
        return;
    }
    display::Handle<display::Group> asked = prompt;
    // The answer comes back through fillPrompt, which reads the configured ids afresh and picks
    // out the matching products.
    platformStore->loadProducts(PurchaseProductIds(), [asked](const store::ProductsEvent& event) {
        // The prompt may have closed while the store answered; its rows would land on whatever
        // modal is open then.
        if (auto open = asked.lock()) {
            fillPrompt(*open, event.products);
        }
    });
}

}  // namespace carried::framework::GameUtils
