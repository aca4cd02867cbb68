/*
 * Shows the outcome of a trinkle search across guild warehouses. The results arrive in the page's
 * params, so nothing is fetched here: null results send the player on to another page, empty ones
 * give a veil, and the rest go to drawMatches. That function stacks one block per slot, and
 * addBlock looks up the slot's trinkle and guild by id in the tables that came with the results.
 * Both the veil and the list carry the button that reopens the search dialog.
 */
#include "earlier/trinkleforsale.hpp"

#include "earlier/frame.hpp"
#include "earlier/lists.hpp"
#include "kit/buttons.hpp"
#include "kit/dialogs.hpp"
#include "kit/frame.hpp"
#include "kit/item-rows.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "screens/trinkleforsale.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

// The height of one slot's block, used both for the step between blocks and for the size of the
// box behind them, so the two stay in line.
constexpr double kBlock = 54;

void addSearchAgain(display::Group& group, double y) {
    auto button = ::GameUtils::GetButton("Search Again", 120, 30);
    button->setAnchor(0.5, 0);
    button->setPosition(gameWidth() / 2, y);
    button->addEventListener("tap", [](const display::TouchEvent&) {
        ::GameUtils::ShowTrinkleForSaleSearchModal();
        return true;
    });
    group.insert(button);
}

// Needs results.trinklehash to be present. A slot with no trinkle id, or with an id the table
// lacks, gets its dividing line and nothing more.
void addBlock(display::Group& content, const records::ForSaleSearchResult& results,
              const records::ForSaleSlot& slot, double y) {
    content.insert(::GameUtils::GetBreak(scale320(15), y, gameWidth() - scale320(30)));
    // Using end() for a missing id lets one test below cover both ways of having no trinkle.
    const auto held =
        slot.trinkleid ? results.trinklehash->find(*slot.trinkleid) : results.trinklehash->end();
    if (held == results.trinklehash->end()) {
        return;
    }
    const json& trinkle = held->second.sent;
    auto row = display::newGroup();
    row->insert(::GameUtils::GetItemRow(trinkle));
    // The listener holds its own copy of the trinkle, since the results are a local of the page
    // function and are gone by the time of a tap.
    row->addEventListener(
        "tap", GameUtils::DetailZoneTap([trinkle] {
            ChangePage("trinkle_detail",
                       std::make_shared<json>(
                           json{{"item", trinkle}, {"backtrack_page", "trinkleforsale"}}));
        }));
    row->setPosition(0, y + 3);
    content.insert(row);
    // Price and guild tag share this line, 42 below the block's top: for the first block, at 92,
    // that is 134.
    const double under = y + kBlock - 12;
    content.insert(centerText(number_format(json(slot.sale_price)) + " Gold", gameWidth() / 2,
                              under, 13, true, cl_infotext));
    // A slot without an owner, or whose owner is not in the guild table, still shows its price but
    // no tag.
    const auto guild =
        slot.ownerid ? results.guildhash.find(*slot.ownerid) : results.guildhash.end();
    if (guild != results.guildhash.end()) {
        content.insert(leftText("[" + guild->second + "]", 25, under, 12, true, cl_infotext));
    }
}

std::shared_ptr<display::Group> drawMatches(const records::ForSaleSearchResult& results) {
    auto content = display::newGroup();
    addSearchAgain(*content, 10);
    double y = 56;
    content->insert(leftText("Trinkle For Sale:", 15, y, 18, true, cl_infotext));
    content->insert(leftText("contact guild masters or officers to negotiate or buy", 15, y + 20,
                             12, false, cl_infotext, 290));
    y += 36;
    // The height counts all slots, also those that end up blank: three slots make 162.
    auto box = ::GameUtils::GetBubbleBG(kBlock * static_cast<double>(results.slots.size()));
    box->setY(y);
    content->insert(box);
    for (const records::ForSaleSlot& slot : results.slots) {
        addBlock(*content, results, slot, y);
        y += kBlock;
    }
    return content;
}

}  // namespace

// The More menu of this generation is "main", which the router also opens by "mainpage".
PageGroup ShowTrinkleForSalePage(const PageParams& params) {
    // The page change is asked for first, and the empty group is there because a page still has to
    // be returned.
    if (field(*params, "results").is_null()) {
        ChangePage("mainpage");
        return {.group = display::newGroup()};
    }
    const records::ForSaleSearchResult results =
        records::readForSaleSearchResult(field(*params, "results")).valueOr();
    if (::GamePages::ForSaleEmpty(results)) {
        auto veil = ::GameUtils::GetNothing("No trinkle found",
                                            "No matching trinkle found for sale in any warehouses");
        addSearchAgain(*veil, num(field(gen_config, "scroll_offset")) + 10);
        return GameUtils::FrameMenuPage(display::newGroup(), {.veil = veil});
    }
    return GameUtils::FrameMenuPage(drawMatches(results));
}

}  // namespace earlier::GamePages
