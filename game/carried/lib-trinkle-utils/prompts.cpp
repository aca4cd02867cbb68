/*
 * Runs the zoo's two shopping prompts: one buys an animal or property with zoo cash, the other
 * lists the platform store's products. ShowBuyPrompt reads item and player once, and its slider
 * rewrites the quantity and cost texts through a shared BuyPrompt; the button then reads the
 * slider and calls modifyItem. ShowPurchasesPrompt opens an empty modal first and fills it when
 * the store answers. GetActionLabels supplies the wording for the first.
 */
#include "carried/lib-trinkle-utils/prompts.hpp"

#include <memory>
#include <vector>

#include "carried/lib-trinkle-utils/controls.hpp"
#include "carried/lib-trinkle-utils/modal.hpp"
#include "carried/lib-trinkle-utils/zoo.hpp"
#include "engine/store.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/zoo.hpp"

namespace carried::trinkle_utils::GameUtils {
namespace {

namespace display = engine::display;
namespace store = engine::store;

// An absent id is never owned. The player record is read anew on each call.
bool owns(const std::optional<records::Id>& id) {
    return id && records::readZooPlayer(userInfo()).items.contains(*id);
}

// An absent price does not equal 0.0, so an item without one is not free here, although
// ShowBuyPrompt counts it as 0.
bool isFreeProperty(const records::ZooItem& item) {
    return item.type == "property" && item.price == 0.0;
}

// The upkeep is compared as text: "0" matches and "0.0" would not. The item whose id is the
// content's space_id is kept out.
bool isBuilding(const records::ZooItem& item) {
    return item.type == "property" && item.incremental_upkeep == "0" &&
           item.id != records::readZooContent(contentInfo()).space_id;
}

}  // namespace

// The order decides. A property with price 0 and upkeep "0" passes both of the first tests and
// gets "Hire", and the building flag counts only when neither applies, so "Upgrade" can come from
// that branch alone.
ActionLabels GetActionLabels(const records::ZooItem& item, bool building) {
    if (isFreeProperty(item)) {
        return {"Hire", "Employed"};
    }
    if (isBuilding(item)) {
        return {"Build", "Built"};
    }
    if (building) {
        return {owns(item.id) ? "Upgrade" : "Build", "Built"};
    }
    if (item.type == "animals") {
        return {"Adopt", "Residing"};
    }
    return {"Buy", "Owned"};
}

// Five acquired, two released and one bred give 4.
double NetItemQuantity(const records::ZooOwnedItem& entry) {
    return static_cast<double>(entry.quantity - entry.released + entry.bred);
}

namespace {

constexpr double kBoxTop = 100;

// "label" in the item text, then its value to the right of it; returns the value's text.
std::shared_ptr<display::Text> labelled(display::Group& modal, const std::string& label,
                                        const std::string& value, double x, double y,
                                        double valueSize, const ColorTriple& colour) {
    auto name = leftText(label, scale320(x, true), y, 12, true, cl_itemtext);
    modal.insert(name);
    // The value starts 4 after the label's measured width, so the pair stays together for labels
    // of any length. x is in screen units and is converted back for the text helper.
    auto shown =
        leftText(value, scale320(x + name->contentWidth() + 4, true), y, valueSize, true, colour);
    modal.insert(shown);
    return shown;
}

std::string costText(double cost) {
    return "$" + number_format(numberValue(cost));
}

// Cash equal to the cost is enough: with 100 in hand a cost of 100 gets cl_itemcost and 101 gets
// cl_requirements. The cash is read at each call, so the colour follows a balance that changes
// while the prompt is open.
const ColorTriple& costColour(double cost) {
    const auto cash = static_cast<double>(records::readZooPlayer(userInfo()).cash);
    return cash < cost ? cl_requirements : cl_itemcost;
}

// Shared with the slider's callback, which can outlast the texts; hence handles that are locked
// before use.
struct BuyPrompt {
    double price = 0;
    display::Handle<display::Text> quantity, cost;

    // Three at a price of 250 show 3 and a cost of 750. The colour is set again each time because
    // a larger quantity can pass the player's cash.
    void changed(int q) const {
        double total = q * price;
        if (auto text = quantity.lock()) {
            changeText(*text, std::to_string(q), "CenterLeft");
        }
        if (auto text = cost.lock()) {
            changeText(*text, costText(total), "CenterLeft");
            text->setColor(costColour(total).color(255));
        }
    }
};

}  // namespace

void ShowBuyPrompt(const std::string& kind, const nlohmann::json& id, int maximum) {
    // Any kind other than "animals" is looked up as a property.
    const records::ZooItem item =
        records::readZooItem(kind == "animals" ? animalById(id) : propertyById(id)).valueOr();
    const records::ZooPlayer player = records::readZooPlayer(userInfo());
    const std::optional<records::Id> itemId = records::readId(id);
    // The iterator points into the local player record, which has to live as long as it is used.
    // An id that cannot be read counts as not owned.
    const auto owned = itemId ? player.items.find(*itemId) : player.items.end();
    ActionLabels words = GetActionLabels(item);
    double width = gameWidth() / 1.5, height = gameHeight() / 2.4;
    auto modal = InitModal(width, height, {.title = words.buy + " " + item.item_name});
    double left = gameWidth() / 2 - width / 2 + 15;
    double y = kBoxTop + 65;
    // The owned row appears only for an item the player has, and moves everything below it down by
    // 25.
    if (owned != player.items.end()) {
        labelled(*modal, words.owned + ": ", std::to_string(owned->second.quantity), left, y, 15,
                 cl_passivetext);
        y += 25;
    }
    const double price = item.price.value_or(0);
    auto prompt = std::make_shared<BuyPrompt>();
    prompt->price = price;
    prompt->quantity =
        labelled(*modal, words.buy + " Quantity: ", "1", left, y, 15, cl_activequantity);
    std::string cost = costText(price);
    // The text size is chosen from the opening cost alone: more than 8 characters, dollar sign
    // included, gives 13.
    prompt->cost = labelled(*modal, "Cost: ", cost, left, y + 25, cost.size() > 8 ? 13 : 15,
                            costColour(price));
    // The slider starts at 1, matching the "1" and the single price already written above; a
    // different start would need those texts changed too.
    auto slider = GetSliderGroup(150, 1, maximum, 1, [prompt](int q) { prompt->changed(q); });
    slider->setPosition(gameWidth() / 2, y + 35);
    modal->insert(slider);
    auto buy = GetButton(words.buy, 50, 25);
    buy->setPosition(gameWidth() / 2 - 25, kBoxTop + height - 35);
    modal->insert(buy);
    display::Handle<display::Group> held = slider;
    const nlohmann::json boughtId = item.id ? nlohmann::json(*item.id) : nlohmann::json();
    // The quantity is taken at the tap, not when the prompt is built, and falls back to 1 if the
    // slider or its value is gone. The id passed on is the item record's own, null when it has
    // none.
    OnSingleTap(*buy, [boughtId, type = item.type, held](const display::TouchEvent&) {
        auto chosen = held.lock();
        int quantity = chosen ? static_cast<int>(num(chosen->data()["value"], 1)) : 1;
        modifyItem(boughtId, quantity, type, "purchase");
    });
}

namespace {

// The prompt closes as soon as the purchase is handed over, without waiting for its outcome. The
// indicator is outside the modal slot, so it is raised after KillModal and stays.
void buy(const std::string& id) {
    if (auto* platformStore = store::current()) {
        platformStore->purchase(id);
    }
    KillModal();
    ToggleActivityIndicator(true);
}

void addProductRows(display::Group& prompt, const std::vector<store::Product>& products) {
    auto rows = display::newGroup(&prompt);
    double y = 18;
    for (const auto& product : products) {
        rows->insert(leftText(product.title, 0, y, 11, false, cl_itemtext));
        // Rows are 40 apart and each button is raised by 12.5, half its height: titles at 18 and
        // 58 have their buttons at 5.5 and 45.5.
        auto price = GetButton(product.localizedPrice, 50, 25);
        price->setPosition(scale320(150), y - 12.5);
        // Unlike the kit's other buttons, any tap buys.
        price->addEventListener("tap",
                                [id = product.productIdentifier](const display::TouchEvent&) {
                                    buy(id);
                                    return true;
                                });
        rows->insert(price);
        y += 40;
    }
    // The box is gameWidth() / 1.5 wide, so half of it is gameWidth() / 3 and the rows begin 15
    // inside its left edge.
    rows->setPosition(gameWidth() / 2 - gameWidth() / 3 + 15, kBoxTop + 50);
}

// A setting that is missing or not an array gives an empty list.
std::vector<std::string> storeProductIds() {
    std::vector<std::string> ids;
    const auto listed = field(kit_config(), "store_product_ids");
    if (listed.is_array()) {
        for (const auto& id : listed) {
            ids.push_back(textForm(id));
        }
    }
    return ids;
}

}  // namespace

void ShowPurchasesPrompt() {
    ToggleActivityIndicator(true);
    auto* platformStore = store::current();
    std::vector<std::string> ids = storeProductIds();
    auto prompt =
        InitModal(gameWidth() / 1.5, gameHeight() / 2.4, {.title = "Get Wildlife Contributions"});
    if (platformStore == nullptr) {
        return;
    }
    display::Handle<display::Group> asked = prompt;
    platformStore->loadProducts(ids, [asked](const store::ProductsEvent& event) {
        // Taken down before the prompt is looked up, so the indicator goes even if the player has
        // closed the prompt meanwhile.
        ToggleActivityIndicator(false);
        // Rows for a prompt closed since would land on whatever modal is open then.
        if (auto open = asked.lock()) {
            addProductRows(*open, event.products);
        }
    });
}

}  // namespace carried::trinkle_utils::GameUtils
