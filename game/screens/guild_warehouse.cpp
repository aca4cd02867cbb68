/*
 * Builds the warehouse page from the record under "warehouse" in the page's params. The page first
 * settles the guild id, then starts its selection list, and shows a bare background while the
 * record has to be fetched. Once it is held, the header and the slots are laid out from top to
 * bottom, each step moving a shared y past what it drew. A view worked out from the guild id and
 * the player decides whether a slot gets a price button, a price text or notes. Row taps and the
 * removal button meet in the kSelected list, while price changes go back through the params.
 */
#include "screens/guild_warehouse.hpp"

#include <memory>

#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/dialogs.hpp"
#include "kit/frame.hpp"
#include "kit/item-rows.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/panels.hpp"
#include "models/model-guild/model-guild.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/record.hpp"
#include "runtime/util.hpp"
#include "screens/guild_detail.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

// Block heights and box width are in design units and go through scale320 before use. The own
// guild's blocks are 10 units taller, which gives the note and donor lines their room under the
// row.
constexpr double kOwnBlock = 64;
constexpr double kVisitorBlock = 54;
constexpr double kBoxWidth = 300;
// The row's room under its block's separator, within the 4 left between the row and the button.
constexpr double kRowTop = 3;

using records::WarehouseRecord;
using records::WarehouseSlot;

// The braced pair becomes an object with the one key "item", holding its own copy of the trinkle,
// so the detail page does not depend on this page's record.
void openDetail(const json& trinkle) {
    ChangePage("trinkle_detail", std::make_shared<json>(json{{"item", trinkle}}));
}

// An officer without a name leaves no gap between the commas.
std::string officerNames(const std::vector<std::string>& officers) {
    std::string names;
    for (const std::string& officer : officers) {
        if (!officer.empty()) {
            // The comma depends on what has been collected so far, not on the position in the
            // list: "", "Ann", "", "Bo" gives "Ann, Bo".
            names += (names.empty() ? "" : ", ") + officer;
        }
    }
    return names;
}

void addHeader(display::Group& content, const WarehouseRecord& record, double& y) {
    content.insert(
        centerText(GuildHallTitle(record.guild), gameWidth() / 2, y, 18, true, cl_infotext, 290));
    y += 26;
    AddNamedHeading(content, y, "Master: ", 15, record.master_user_name, cl_infotext, 290);
    y += 20;
    if (record.officer_names.empty()) {
        return;
    }
    content.insert(leftText("Officers:", 15, y, 12, false, cl_infotext));
    auto names = util::wrappedText(util::wrap(officerNames(record.officer_names), 40), 40, 12, {},
                                   cl_infotext, scale320(80));
    names->setPosition(0, y - 8);
    content.insert(names);
    // The floor of 16 keeps the label's own line free when the names take up less, as when the
    // officers listed are all nameless.
    y += std::max(names->contentHeight(), 16.0) + 4;
}

// A row with a screen listener: its right end opens the trinkle, elsewhere a manager's tap picks
// it for the removal.
std::shared_ptr<display::Group> slotRow(const records::HeldTrinkle& held, bool manager) {
    const json& trinkle = held.sent;
    auto row = GameUtils::GetItemRow(
        trinkle, {.tap = [trinkle](const display::TouchEvent&) { openDetail(trinkle); }});
    // The listener belongs to the row, so a shared pointer captured in it would make the row keep
    // itself alive. The weak one is locked at each tap.
    std::weak_ptr<display::Group> weak = row;
    row->addEventListener(
        "tap", [weak, trinkle, id = held.trinkle.id, manager](const display::TouchEvent& event) {
            // With a game width of 320, a tap beyond x 275 opens the trinkle, and one at 275 or
            // less is a pick. For a viewer who is no manager that pick does nothing.
            if (event.x > gameWidth() - 45) {
                openDetail(trinkle);
            } else if (auto self = std::dynamic_pointer_cast<GameUtils::ItemRow>(weak.lock());
                       self && manager) {
                // The look follows the result of the toggle, so a row is marked exactly when its
                // id has gone into the list that the removal reads.
                ToggleSelection(kSelected, id) ? self->activate() : self->deactivate();
            }
            return true;
        });
    return row;
}

// Takes text and colour from SlotPriceLabel, as the first drawing does, so a button changed by the
// dialog looks the same as one built from the changed record.
void relabel(display::Group& button, const WarehouseSlot& slot) {
    const SlotPrice price = SlotPriceLabel(slot);
    GameUtils::UpdateButton(button, price.text, price.for_sale ? "good" : "");
}

// The price button of slot i; the dialog's changed slot goes back into the params, so the next
// tap and a back navigation see the new price.
void addPriceButton(display::Group& block, const PageParams& params, std::size_t i,
                    const WarehouseSlot& slot, const json& trinkle, double y) {
    const SlotPrice price = SlotPriceLabel(slot);
    auto button = GameUtils::GetButton(
        price.text, 110, 24, {.color = price.for_sale ? "good" : "", .shiny_mode = false});
    button->setPosition(gameWidth() - scale320(18) - button->contentWidth(), y);
    display::Handle<display::Group> handle(button);
    button->addEventListener("tap", [params, i, trinkle, handle](const display::TouchEvent&) {
        // The slot is looked up at the tap because the reference passed in points into a record
        // that lives only while the page is built. When the params hold no slot at i, no dialog
        // opens.
        const json* sent = records::warehouseSlotSent((*params)["warehouse"], i);
        if (!sent) {
            return true;
        }
        GameUtils::ShowWarehouseSlotSaleModal(
            *sent, trinkle, handle,
            [params, i](const json& changed, const display::Handle<display::Group>& shown) {
                // The callback runs later than the tap, so the slot is found again instead of
                // reusing the earlier pointer, which a replaced warehouse would leave dangling.
                if (json* held = records::warehouseSlotSent((*params)["warehouse"], i)) {
                    *held = changed;
                }
                // The button may be gone by now; the new price is already stored, and only the
                // relabelling is skipped.
                if (auto target = shown.lock()) {
                    relabel(*target, records::readWarehouseSlot(changed));
                }
            });
        return true;
    });
    block.insert(button);
}

void addSaleText(display::Group& block, const WarehouseSlot& slot, bool own, double y) {
    const SlotPrice price = SlotPriceLabel(slot);
    // Viewers without the price button see nothing for an unsold slot; "Not for Sale" appears on
    // the manager's button alone.
    if (!price.for_sale) {
        return;
    }
    block.insert(own ? rightText(price.text, 298, y, 13, true, cl_infotext)
                     : centerText(price.text, gameWidth() / 2, y, 13, true, cl_infotext));
}

// The note hangs from the row's bottom and the donor line from the block's bottom, so the height
// passed in must be that of the block being filled. A missing text and an empty one both leave
// their line out.
void addSlotNotes(display::Group& block, const WarehouseSlot& slot, double height) {
    const double rowBottom = RowHeight();
    if (slot.note && !slot.note->empty()) {
        block.insert(leftText(*slot.note, 15, rowBottom + 8, 11, false, cl_infotext, 150));
    }
    if (slot.created_by && !slot.created_by->empty()) {
        block.insert(leftText("slot donated by " + *slot.created_by, 15, height - 7, 11, false,
                              cl_passivetext, 150));
    }
}

std::shared_ptr<display::Group> slotBlock(const PageParams& params, const WarehouseRecord& record,
                                          std::size_t i, const WarehouseView& view, double height) {
    // Needs record.slots to be present and i to be within it; addSlots checks the one and counts
    // up to the other.
    const WarehouseSlot& slot = (*record.slots)[i];
    auto block = display::newGroup();
    block->insert(GameUtils::GetBreak(scale320(10), 0, scale320(kBoxWidth)));
    // A slot without a trinkle id and one whose id is not in the hash both end at end(), and both
    // are drawn as an empty row.
    const auto held =
        slot.trinkleid ? record.trinklehash.find(*slot.trinkleid) : record.trinklehash.end();
    const bool holds = held != record.trinklehash.end();
    auto row = holds ? slotRow(held->second, view.manager)
                     : GameUtils::GetEmptyRow({.height = RowHeight()});
    // A row right at the block's top would have its separator run along the row's picture.
    row->setY(scale320(kRowTop));
    block->insert(row);
    const double under = RowHeight() + scale320(4);
    if (holds && view.manager) {
        addPriceButton(*block, params, i, slot, held->second.sent, under);
    } else if (holds) {
        addSaleText(*block, slot, view.own, under + scale320(4));
    }
    // Notes do not depend on a trinkle being there: an empty slot of the own guild still shows its
    // note and donor.
    if (view.own) {
        addSlotNotes(*block, slot, height);
    }
    return block;
}

void addSlots(display::Group& content, const PageParams& params, const WarehouseRecord& record,
              const WarehouseView& view, double& y) {
    // An absent slot list draws nothing at all, while a present but empty one still gets its box
    // and, for a manager, the removal button.
    if (!record.slots) {
        return;
    }
    const std::size_t count = record.slots->size();
    const double height = scale320(view.own ? kOwnBlock : kVisitorBlock);
    // The minimum of 1 keeps the box from being asked for with no height when the list is empty.
    auto box = GameUtils::GetItemsSubBG(std::max(height * static_cast<double>(count), 1.0),
                                        scale320(kBoxWidth));
    box->setPosition(scale320(10), y);
    content.insert(box);
    for (std::size_t i = 0; i < count; ++i) {
        auto block = slotBlock(params, record, i, view, height);
        block->setPosition(0, y + height * static_cast<double>(i));
        content.insert(block);
    }
    y += height * static_cast<double>(count) + scale320(12);
    if (view.manager) {
        // The ids are read when the button is pressed, so they are the picks of that moment and
        // not those from when the page was built.
        AddTextButton(content, "Remove From Warehouse", "bad", 160, y, 180,
                      [] { GameGuild::WarehouseRemove(json(SelectedIds(kSelected))); });
        y += 40;
    }
}

}  // namespace

WarehouseView GuildWarehouseView(const json& guildId, const records::PlayerFace& player) {
    WarehouseView view;
    const std::optional<records::Id> shown = records::readId(guildId);
    // The check on shown matters: two absent ids compare equal, and a player without a guild would
    // otherwise own a page whose id cannot be read.
    view.own = shown && player.stats.guildid == shown;
    view.manager = view.own && (player.account.is_guild_master || player.account.is_guild_officer);
    return view;
}

// Writes the default into the params themselves, so the fetch, the view and a later visit with the
// same params agree on the guild. A player without a guild gets null.
json WarehouseGuild(json& params, const records::PlayerFace& player) {
    if (params.is_object() && field(params, "guild_id").is_null()) {
        params["guild_id"] = player.stats.guildid ? json(*player.stats.guildid) : json();
    }
    return field(params, "guild_id");
}

// A warehouse that is present but cannot be read counts as not held. The fetch callback refers to
// the caller's guildId and must not be kept beyond this call.
bool FetchWarehouseFirst(const json& params, const json& guildId) {
    const bool held = records::readWarehouse(field(params, "warehouse")).ok();
    return !HoldsFetched(
        params, held, [&guildId] { GameGuild::GetWarehouse(guildId); }, "guild_list");
}

SlotPrice SlotPriceLabel(const WarehouseSlot& slot) {
    if (!slot.for_sale) {
        return {"Not for Sale", false};
    }
    return {number_format(json(slot.sale_price)) + " Gold", true};
}

std::shared_ptr<display::Group> GuildWarehouseContent(const PageParams& params,
                                                      const WarehouseView& view) {
    // A record that cannot be read falls back to a default one instead of stopping the page.
    const WarehouseRecord record = records::readWarehouse(field(*params, "warehouse")).valueOr();
    auto content = display::newGroup();
    double y = 20;
    addHeader(*content, record, y);
    addSlots(*content, params, record, view, y);
    return content;
}

PageGroup guild_warehouse(const PageParams& params) {
    const records::PlayerFace player = user::face();
    const json guildId = WarehouseGuild(*params, player);
    // Must come before the content is built, since the rows and the removal button work on this
    // list.
    NewSelections({kSelected});
    if (FetchWarehouseFirst(*params, guildId)) {
        return BackgroundPage();
    }
    auto page = display::newGroup();
    auto content = GuildWarehouseContent(params, GuildWarehouseView(guildId, player));
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
