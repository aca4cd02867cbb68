/*
 * Builds a shop page: a panel with the player's gold and cash, then a row for each item on sale
 * that buys the item when tapped. store holds back until the items have been fetched and shows a
 * bare background meanwhile. After that a y runs down the page, with the offers starting below
 * wherever the panel ends. Prices, colours and the column edge come from small functions that draw
 * nothing.
 */
#include "screens/store.hpp"

#include "engine/system.hpp"
#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/menu-rows.hpp"
#include "kit/purchase-prompt.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/offerwall.hpp"
#include "runtime/record.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

void addBalance(display::Group& content, double y, const std::string& label, std::int64_t amount,
                double edge) {
    // Held short of the amounts, whose right edge is fixed.
    content.insert(leftText(label, 27, y, 16, true, cl_infotext, 112));
    // The amount is set by its right edge, so longer numbers grow to the left and both lines end
    // flush.
    content.insert(
        rightText(number_format(json(amount)), edge, y, 16, true, StoreBalanceColour(amount)));
}

constexpr double kButtonGap = 6;

// "Buy More" above "Earn More" at the panel's right end; returns the height they take with
// their gaps.
double addMoreCash(display::Group& content, double top) {
    auto buy = GameUtils::GetCustomButton(
        "Buy More", [](const display::TouchEvent&) { GameUtils::ShowPurchasesPrompt(); });
    auto earn = GameUtils::GetCustomButton("Earn More",
                                           [](const display::TouchEvent&) { offerwall::show(); });
    double y = top + kButtonGap;
    for (const auto& button : {buy, earn}) {
        // Subtracting the width puts both right edges at 298, inside the panel, which ends at 310.
        // Two buttons 30 high return 6 + 36 + 36 = 78.
        button->setPosition(scale320(298) - button->contentWidth(), y);
        content.insert(button);
        y += button->contentHeight() + kButtonGap;
    }
    return y - top;
}

double addBalances(display::Group& content, double y) {
    auto panel = scaleWidthTo(
        display::newImage(&content, "images/menu_pages/listbox_empty_large.png"), scale320(300));
    // With the top left corner as anchor, a taller panel grows downwards only and its top stays at
    // y.
    panel->setAnchor(0, 0);
    panel->setPosition(scale320(10), y);
    if (StoreOffersMoreCash(engine::system::current().profile().model)) {
        // The panel grows to hold both buttons, or "Earn More" would hang below it.
        const double buttons = addMoreCash(content, y);
        if (panel->contentHeight() < buttons) {
            // The scale is worked out from the unscaled height, so it replaces the vertical scale
            // set before and does not multiply it. An image 60 high that must hold 78 gets 1.3.
            panel->setYScale(buttons / panel->height());
        }
    }
    const records::PlayerStats stats = user::face().stats;
    const std::int64_t gold = stats.money;
    const std::int64_t cash = stats.money_premium;
    const double edge = StoreBalanceEdge(cash);
    // The middle is taken after the panel may have grown, so the two lines, 28 apart, are centred
    // in its final height.
    const double middle = y + panel->contentHeight() / 2;
    addBalance(content, middle - 14, "Gold remaining:", gold, edge);
    addBalance(content, middle + 14, "Cash Remaining:", cash, edge);
    return y + panel->contentHeight();
}

void addOffers(display::Group& content, double y,
               const std::vector<records::BuyableRecord>& offers) {
    content.insert(leftText("Items for sale", 20, y + 10, 15, true, cl_infotext));
    y += 24;
    for (const records::BuyableRecord& offer : offers) {
        const StorePrice price = StoreOfferPrice(offer);
        // The handler keeps its own id, because `offer` refers into a list that ends with the
        // building of the page.
        const json id = offer.id;
        auto row = GameUtils::GetActionNug(
            offer.name, offer.quote,
            {.icon = "images/icons/store_icon.png",
             .icon_color = cl_orange,
             .right_subtag = price.text,
             .subtag_color = price.colour,
             .tap = [id](const display::TouchEvent&) { user::buySpecial(id); }});
        row->setPosition((gameWidth() - row->contentWidth()) / 2, y);
        content.insert(row);
        // Rows advance by the configured height, not by the measured height of the row just added.
        y += num(field(game_config, "nug_height_full_snug"));
    }
}

}  // namespace

ColorTriple StoreBalanceColour(std::int64_t amount, const BalanceColours& colours) {
    return amount == 0 ? colours.zero : colours.other;
}

double StoreBalanceEdge(std::int64_t cash) {
    // Cash alone decides the edge for both lines: 999 keeps 167, and 1000 moves it to 185 to make
    // room for the longer number.
    return cash > 999 ? 185 : 167;
}

StorePrice StoreOfferPrice(const records::BuyableRecord& offer) {
    // Gold is tested first, so an item with both costs shows its gold price. It is free when
    // neither cost is above zero.
    if (offer.cost > 0) {
        return {number_format(json(offer.cost)) + " Gold", cl_gold};
    }
    if (offer.cost_premium > 0) {
        return {number_format(json(offer.cost_premium)) + " Cash", cl_goodthings};
    }
    return {"Free!", cl_orange};
}

bool StoreOffersMoreCash(const std::string& deviceModel) {
    // The model name has to match exactly, letter case included.
    return deviceModel != "Kindle Fire";
}

PageGroup store(const PageParams& params) {
    const auto held = records::readHeldBuyables(user::info);
    // This check must stay ahead of the use of *held below, which needs the fetched list.
    if (!HoldsFetched(*params, held.has_value(), [] { user::getBuyables(); })) {
        return BackgroundPage();
    }
    auto page = display::newGroup();
    auto content = display::newGroup();
    const double y = addBalances(*content, 10);
    addOffers(*content, y + 10, *held);
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
