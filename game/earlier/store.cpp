/*
 * Shows the player's gold and cash above the offers for sale, once the offers are held. Until then
 * the page is a bare background, with the fetch passed along as a callback. The balance panel is
 * drawn first and returns its lower edge, from which the offer list is placed. Each offer travels
 * as a pair: the raw JSON draws the row, and the record read from it supplies the id to buy.
 */
#include "earlier/store.hpp"

#include <algorithm>

#include "earlier/frame.hpp"
#include "earlier/lists.hpp"
#include "engine/system.hpp"
#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/item-rows.hpp"
#include "kit/panels.hpp"
#include "kit/purchase-prompt.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/offerwall.hpp"
#include "runtime/record.hpp"
#include "runtime/records/store.hpp"
#include "screens/store.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kPanelHeight = 80;
constexpr double kButtonWidth = 90;
constexpr double kButtonHeight = 30;
constexpr double kArtMargin = 1;

// Label and amount share one line: the label starts at 20 and the amount ends at 200, so a longer
// number grows to the left, towards the label.
void addBalance(display::Group& content, double y, const std::string& label, std::int64_t amount) {
    content.insert(leftText(label, 20, y, 14, true, cl_infotext));
    auto shown = rightText(
        number_format(json(amount)), 200, y, 14, true,
        ::GamePages::StoreBalanceColour(amount, {.zero = cl_badthings, .other = cl_goodthings}));
    content.insert(shown);
    // The red of a zero balance is too dark for the panel's backdrop.
    ::GameUtils::PlateBehind(shown, ::GameUtils::Plate::dark);
}

void addMoreCashButton(display::Group& content, const std::string& label, const std::string& colour,
                       double y, display::Listener tap) {
    auto button = ::GameUtils::GetButton(label, kButtonWidth, kButtonHeight, {.color = colour});
    button->setAnchor(1, 0);
    button->setPosition(gameWidth() - scale320(18), y);
    button->addEventListener("tap", std::move(tap));
    content.insert(button);
}

void addMoreCash(display::Group& content, double top) {
    addMoreCashButton(content, "Buy More", "good", top + 6, [](const display::TouchEvent& event) {
        // Further taps of a quick series are swallowed without opening the prompt again.
        if (event.numTaps == 1) {
            ::GameUtils::ShowPurchasesPrompt();
        }
        return true;
    });
    // The two buttons keep 6 from the panel's edges: the first covers top + 6 to top + 36, this
    // one top + 44 to top + 74.
    addMoreCashButton(content, "Earn More", "cool", top + kPanelHeight - 6 - kButtonHeight,
                      [](const display::TouchEvent&) {
                          offerwall::show();
                          return true;
                      });
}

double addBalances(display::Group& content, double top) {
    auto panel = ::GameUtils::GetBubbleBG(kPanelHeight);
    panel->setY(top);
    content.insert(panel);
    const records::PlayerStats stats = user::face().stats;
    addBalance(content, top + 28, "Gold remaining:", stats.money);
    addBalance(content, top + 52, "Cash Remaining:", stats.money_premium);
    if (::GamePages::StoreOffersMoreCash(engine::system::current().profile().model)) {
        addMoreCash(content, top);
    }
    return top + kPanelHeight;
}

// The kit's art is 28 high for a pitch of its own; at this pitch it grows to hold the name above
// and the quote below, within the row.
void artAroundTexts(display::Group& shown) {
    // The art has to be the row's first child, and the row must already have its final y, because
    // the limits below are worked out from it.
    auto art = shown.child(0);
    // Bounds are in screen coordinates while the art's y is local, so subtracting this origin
    // turns each text's bounds into the row's own coordinates. It is taken before the art is
    // moved.
    const double origin = art->contentBounds().yMin - art->y();  // the row's top on the screen
    double top = 0;
    double bottom = art->contentHeight();
    for (const auto& child : shown.children()) {
        if (std::dynamic_pointer_cast<display::Text>(child)) {
            top = std::min(top, child->contentBounds().yMin - origin - kArtMargin);
            bottom = std::max(bottom, child->contentBounds().yMax - origin + kArtMargin);
        }
    }
    // The row stands 3 down in its box, so the art may reach up to -3 at most. Texts that ask for
    // -5 to 40 give -3 to 40, if the box is tall enough, and the art is stretched by 43 over its
    // present height.
    top = std::max(top, -shown.y());
    bottom = std::min(bottom, GameUtils::kBoxRowHeight - shown.y());
    // The present scale is multiplied, not replaced, because the content height already includes
    // it.
    art->setYScale(art->yScale() * (bottom - top) / art->contentHeight());
    art->setY(top);
}

// The kit's offer row takes the offer as the server sent it.
void addOffers(display::Group& content, double y,
               const std::vector<std::pair<json, records::BuyableRecord>>& list) {
    content.insert(leftText("Items for sale", 20, y + 12, 15, true, cl_infotext));
    y += 26;
    // The backdrop is added ahead of the rows so that they are drawn over it.
    GameUtils::AddRowBackdrop(content, y, list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The id is copied into the closure, as the tap comes long after this loop and its list
        // are gone.
        const json id = list[i].second.id;
        auto buy = [id] { user::buySpecial(id); };
        auto row = GameUtils::BoxRow(content, y, i % 2 == 1, GameUtils::DetailZoneTap(buy));
        // The detail button marks the zone at the right end that buys.
        auto shown = ::GameUtils::GetSpecialItemRow(
            list[i].first, {.tap = [buy](const display::TouchEvent&) { buy(); }});
        shown->setPosition(0, 3);
        row->insert(shown);
        artAroundTexts(*shown);
        y += GameUtils::kBoxRowHeight;
    }
}

}  // namespace

PageGroup ShowStorePage(const PageParams& params) {
    const bool held = records::readHeldBuyables(user::info).has_value();
    if (!::GamePages::HoldsFetched(*params, held, [] { user::getBuyables(); })) {
        return GameUtils::BackgroundPage();
    }
    auto content = display::newGroup();
    const double y = addBalances(*content, 10);
    // The panel runs from 10 to 90, so the offers begin at 96: their heading at 108 and the first
    // row at 122.
    addOffers(*content, y + 6, records::heldBuyableRows(user::info));
    return GameUtils::FrameMenuPage(content);
}

}  // namespace earlier::GamePages
