/*
 * Builds the cash purchase prompt and turns taps on its price buttons into requests to the
 * platform store. ShowPurchasesPrompt opens a modal and fills it either at once from the built-in
 * packs or later from the store's product answer, and both ways end in fillPrompt. A tapped price
 * runs buy, which asks the store, closes the modal and, once the request is accepted, shows the
 * activity indicator. The purchaseWait timer ends that wait unless EndPurchaseWait cancels it
 * first. The product ids in gen_config decide which packs appear and in what order.
 */
#include "kit/purchase-prompt.hpp"

#include "engine/display.hpp"
#include "engine/timer.hpp"
#include "kit/buttons.hpp"
#include "lib-game-utils.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/offerwall.hpp"
#include "runtime/registry.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace GameUtils {
namespace {

namespace display = engine::display;
namespace store = engine::store;

struct BuiltInPack {
    const char* title;
    const char* price;
};
// Matched by position with the ids in store_products, so reordering either list alone would put a
// title and price on the wrong product.
constexpr std::array<BuiltInPack, 3> kBuiltInPacks = {{{"10 Drossmoor Cash", "$0.99"},
                                                       {"70 Drossmoor Cash", "$4.99"},
                                                       {"350 Drossmoor Cash", "$19.99"}}};

constexpr double kPromptTop = 100;  // the panel's top, design units
constexpr double kRowsTop = 45;     // below the panel's top, under the title
constexpr double kRowGap = 40;
constexpr double kSideRoom = 15;
constexpr double kTitleSize = 11;
constexpr double kTitleWidth = 170;
constexpr double kPriceWidth = 50;
constexpr double kButtonHeight = 25;
constexpr double kEarnWidth = 120;

// The single pending time-out, shared by waitForStore and EndPurchaseWait.
engine::timer::TimerHandle purchaseWait;

// A store_products value that is not an array gives no ids, which leaves the prompt with its "Earn
// Cash" button alone.
std::vector<std::string> packIds() {
    std::vector<std::string> ids;
    const auto& listed = field(gen_config, "store_products");
    if (listed.is_array()) {
        for (const auto& id : listed) {
            ids.push_back(textForm(id));
        }
    }
    return ids;
}

nlohmann::json productRecord(const store::Product& product) {
    return {{"productIdentifier", product.productIdentifier},
            {"title", product.title},
            {"description", product.description},
            {"localizedPrice", product.localizedPrice}};
}

void printProducts(const std::vector<store::Product>& products) {
    nlohmann::json listed = nlohmann::json::array();
    for (const auto& product : products) {
        listed.push_back(productRecord(product));
    }
    dump(listed, "product callback");
    for (const auto& product : products) {
        dump(productRecord(product), "PRODDD");
    }
}

// The indicator stays up until the store reports, or until it is plainly not going to.
void waitForStore() {
    // A timer left from an earlier purchase would otherwise hide the indicator while this one is
    // still waiting.
    engine::timer::cancel(purchaseWait);
    purchaseWait = engine::timer::performWithDelay(kPurchaseWaitMs, [](const auto&) {
        purchaseWait.reset();
        ToggleActivityIndicator(false);
    });
}

// The id refers to the copy held by the tapped button's listener, so it is used before KillModal,
// which may destroy that button, and not after.
void buy(const std::string& id) {
    auto* platformStore = store::current();
    const bool open = platformStore != nullptr && platformStore->canMakePurchases();
    const bool asked = open && platformStore->purchase(id);
    // The prompt closes in every case. Without a store, or when purchases are not permitted,
    // nothing else happens and no message is shown.
    KillModal();
    if (asked) {
        ToggleActivityIndicator(true);
        waitForStore();
    } else if (open) {
        // The store keeps a purchase in a file until it is credited; one it cannot keep is not
        // made.
        ShowError("Not enough space to save the purchase. Free some space, then try again.");
    }
}

// A single tap runs the action; a double tap's second tap does nothing.
void onSingleTap(display::Group& button, std::function<void()> action) {
    button.addEventListener("tap", [action = std::move(action)](const display::TouchEvent& e) {
        if (e.numTaps == 1) {
            action();
        }
        return true;
    });
}

// The button is taller than the height it is placed by, so its name follows its drawn middle.
double verticalMiddle(const display::Group& button) {
    const display::Bounds drawn = button.localBounds();
    // For example, a button at y 100 drawn from 0 to 40 at scale 0.5 has its middle at 100 + 20 *
    // 0.5 = 110.
    return button.y() + (drawn.yMin + drawn.yMax) / 2 * button.yScale();
}

// Rows follow the order of packIds, not that of the products given.
void fillPrompt(display::Group& modal, const std::vector<store::Product>& products) {
    if (debug_store) {
        printProducts(products);
    }
    // The same width as the modal made in ShowPurchasesPrompt, so the two divisors have to change
    // together.
    double width = gameWidth() / 1.2;
    double centre = gameWidth() / 2;
    double left = centre - width / 2 + kSideRoom;
    double right = centre + width / 2 - kSideRoom;
    double y = scale320(kPromptTop) + kRowsTop;
    for (const std::string& id : packIds()) {
        auto product = std::find_if(products.begin(), products.end(),
                                    [&](const auto& p) { return p.productIdentifier == id; });
        // A product the store did not return is skipped before y moves, so it leaves no gap
        // between the rows.
        if (product == products.end()) {
            continue;
        }
        auto price = GetButton(product->localizedPrice, kPriceWidth, kButtonHeight);
        price->setPosition(right - scale320(kPriceWidth), y - kButtonHeight / 2);
        onSingleTap(*price, [id] { buy(id); });
        modal.insert(price);
        modal.insert(leftText(product->title, scale320(left, true), verticalMiddle(*price),
                              kTitleSize, false, cl_itemtext, kTitleWidth));
        y += kRowGap;
    }
    auto earn = GetButton("Earn Cash", kEarnWidth, kButtonHeight, {.color = "good"});
    earn->setPosition(centre - scale320(kEarnWidth) / 2, y - kButtonHeight / 2);
    onSingleTap(*earn, [] {
        offerwall::show();
        KillModal();
    });
    modal.insert(earn);
}

}  // namespace

std::vector<store::Product> GetBuiltInPurchasePacks() {
    std::vector<store::Product> packs;
    std::vector<std::string> ids = packIds();
    // Stops at the shorter list: two configured ids give two packs, and a fourth id gets none.
    for (std::size_t i = 0; i < kBuiltInPacks.size() && i < ids.size(); ++i) {
        packs.push_back({.productIdentifier = ids[i],
                         .title = kBuiltInPacks[i].title,
                         .localizedPrice = kBuiltInPacks[i].price});
    }
    return packs;
}

void ShowPurchasesPrompt() {
    auto modal = InitModal(gameWidth() / 1.2, gameHeight() / 2.2,
                           {.title = "Get More Cash", .modal_y = kPromptTop});
    auto* platformStore = store::current();
    if (debug_store || platformStore == nullptr || !platformStore->canLoadProducts()) {
        fillPrompt(*modal, GetBuiltInPurchasePacks());
        return;
    }
    // The callback holds a handle instead of the modal itself, so a slow store answer does not
    // keep a closed prompt alive.
    display::Handle<display::Group> prompt = modal;
    platformStore->loadProducts(packIds(), [prompt](const store::ProductsEvent& event) {
        // An answer for a prompt that has closed is dropped; one still waiting for the slot
        // is filled.
        if (auto open = prompt.lock()) {
            fillPrompt(*open, event.products);
        }
    });
}

void EndPurchaseWait() {
    // This stops only the timer. The activity indicator stays as it is, because the hiding was the
    // cancelled callback's work.
    engine::timer::cancel(purchaseWait);
    purchaseWait.reset();
}

}  // namespace GameUtils
