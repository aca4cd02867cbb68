/*
 * Shows search results that arrive in the page params, without fetching anything. trinkleforsale
 * leaves for the main page when there are no results at all, shows a veil when ForSaleEmpty finds
 * nothing to list, and otherwise lets drawMatches stack one block of fixed height per sale slot. A
 * slot names its trinkle and its owner by id, and matchBlock looks both up in the tables that came
 * with the results.
 */
#include "screens/trinkleforsale.hpp"

#include <memory>

#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/dialogs.hpp"
#include "kit/frame.hpp"
#include "kit/item-rows.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kBlock = 54;
constexpr double kBoxWidth = 300;

// The button hangs from y by its top edge, and y is not moved, so a caller that draws below it
// must add the button's height itself.
void addSearchAgain(display::Group& group, double y) {
    auto button = GameUtils::GetButton("Search Again", 100, 40, {.color = "important"});
    button->setAnchor(0.5, 0);
    button->setPosition(gameWidth() / 2, y);
    button->addEventListener("tap", [](const display::TouchEvent&) {
        GameUtils::ShowTrinkleForSaleSearchModal();
        return true;
    });
    group.insert(button);
}

using records::ForSaleSearchResult;

std::shared_ptr<display::Group> matchBlock(const ForSaleSearchResult& results,
                                           const records::ForSaleSlot& slot) {
    auto block = display::newGroup();
    block->insert(GameUtils::GetBreak(scale320(10), 0, scale320(kBoxWidth)));
    // A slot without a trinkle id ends up as end(), just like an id the table lacks. Dereferencing
    // trinklehash relies on ForSaleEmpty having turned away results that have none.
    const auto held =
        slot.trinkleid ? results.trinklehash->find(*slot.trinkleid) : results.trinklehash->end();
    if (held == results.trinklehash->end()) {
        // Only the break is drawn, but the slot keeps its place in the box, whose height was
        // counted from all the slots.
        return block;
    }
    const json& trinkle = held->second.sent;
    // The tap handler holds its own copy of the trinkle, because the results are local to the page
    // function and gone by the time of a tap.
    auto row = GameUtils::GetItemRow(
        trinkle, {.tap = [trinkle](const display::TouchEvent&) {
            ChangePage("trinkle_detail", std::make_shared<json>(json{{"item", trinkle}}));
        }});
    block->insert(row);
    const double under = RowHeight() + scale320(9);
    block->insert(centerText(number_format(json(slot.sale_price)) + " Gold", gameWidth() / 2, under,
                             13, true, cl_infotext));
    // An absent owner, or one the guild table lacks, leaves the price standing without a tag.
    const auto guild =
        slot.ownerid ? results.guildhash.find(*slot.ownerid) : results.guildhash.end();
    if (guild != results.guildhash.end()) {
        block->insert(leftText("[" + guild->second + "]", 20, under, 12, true, cl_infotext));
    }
    return block;
}

std::shared_ptr<display::Group> drawMatches(const ForSaleSearchResult& results) {
    auto content = display::newGroup();
    double y = 15;
    addSearchAgain(*content, y);
    y += scale320(40) + 18;
    content->insert(leftText("Trinkle For Sale:", 15, y, 18, true, cl_infotext));
    y += 22;
    content->insert(leftText("contact guild masters or officers to negotiate or buy", 15, y, 15,
                             false, cl_infotext, 290));
    y += 16;
    const std::vector<records::ForSaleSlot>& slots = results.slots;
    const double height = scale320(kBlock);
    // The box and the block offsets use the same step: for three slots the box is 3 times
    // scale320(54) tall, and the blocks start 0, 1 and 2 steps below its top.
    auto box =
        GameUtils::GetItemsSubBG(height * static_cast<double>(slots.size()), scale320(kBoxWidth));
    box->setPosition(scale320(10), y);
    content->insert(box);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        auto block = matchBlock(results, slots[i]);
        block->setPosition(0, y + height * static_cast<double>(i));
        content->insert(block);
    }
    return content;
}

}  // namespace

bool ForSaleEmpty(const ForSaleSearchResult& results) {
    return !results.trinklehash || results.slots.empty();
}

PageGroup trinkleforsale(const PageParams& params) {
    auto page = display::newGroup();
    // Absent results are told apart from empty ones before anything is read, since valueOr() could
    // blur the two. The bare group is returned because the function must still hand back a page
    // after ChangePage.
    if (field(*params, "results").is_null()) {
        ChangePage("mainpage");
        return {.group = page};
    }
    const ForSaleSearchResult results =
        records::readForSaleSearchResult(field(*params, "results")).valueOr();
    if (ForSaleEmpty(results)) {
        auto content = display::newGroup();
        auto veil = GameUtils::GetNothing("No trinkle found",
                                          "No matching trinkle found for sale in any warehouses");
        addSearchAgain(*veil, scale320(90));
        FrameListPage(*page, content, {.veil = veil});
        return {.group = page, .scroll_group = content};
    }
    auto content = drawMatches(results);
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
