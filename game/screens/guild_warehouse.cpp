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
#include "runtime/util.hpp"
#include "screens/guild_detail.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kOwnBlock = 64;
constexpr double kVisitorBlock = 54;
constexpr double kBoxWidth = 300;

void openDetail(const json& trinkle) {
    ChangePage("trinkle_detail", std::make_shared<json>(json{{"item", trinkle}}));
}

std::string officerNames(const json& officers) {
    std::string names;
    for (const json& officer : officers) {
        names += (names.empty() ? "" : ", ") + textForm(field(officer, "user_name"));
    }
    return names;
}

void addHeader(display::Group& content, const json& record, double& y) {
    content.insert(centerText(GuildHallTitle(field(record, "guild")), gameWidth() / 2, y, 18, true,
                              cl_infotext, 290));
    y += 26;
    AddNamedHeading(content, y, "Master: ", 15,
                    textForm(field(field(record, "master"), "user_name")), cl_infotext, 290);
    y += 20;
    const json& officers = field(record, "officers");
    if (!officers.is_array() || officers.empty()) {
        return;
    }
    content.insert(leftText("Officers:", 15, y, 12, false, cl_infotext));
    auto names = util::wrappedText(util::wrap(officerNames(officers), 40), 40, 12, {}, cl_infotext,
                                   scale320(80));
    names->setPosition(0, y - 8);
    content.insert(names);
    y += std::max(names->contentHeight(), 16.0) + 4;
}

// A row with a screen listener: its right end opens the trinkle, elsewhere a manager's tap picks
// it for the removal.
std::shared_ptr<display::Group> slotRow(const json& trinkle, bool manager) {
    auto row = GameUtils::GetItemRow(
        trinkle, {.tap = [trinkle](const display::TouchEvent&) { openDetail(trinkle); }});
    std::weak_ptr<display::Group> weak = row;
    row->addEventListener("tap", [weak, trinkle, manager](const display::TouchEvent& event) {
        if (event.x > gameWidth() - 45) {
            openDetail(trinkle);
        } else if (auto self = std::dynamic_pointer_cast<GameUtils::ItemRow>(weak.lock());
                   self && manager) {
            ToggleSelection(kSelected, field(trinkle, "id")) ? self->activate()
                                                             : self->deactivate();
        }
        return true;
    });
    return row;
}

void relabel(display::Group& button, const json& slot) {
    const SlotPrice price = SlotPriceLabel(slot);
    GameUtils::UpdateButton(button, price.text, price.for_sale ? "good" : "");
}

// The price button of slot i; the dialog's changed slot goes back into the params, so the next
// tap and a back navigation see the new price.
void addPriceButton(display::Group& block, const PageParams& params, std::size_t i,
                    const json& trinkle, double y) {
    const SlotPrice price = SlotPriceLabel((*params)["warehouse"]["slots"][i]);
    auto button = GameUtils::GetButton(
        price.text, 110, 24, {.color = price.for_sale ? "good" : "", .shiny_mode = false});
    button->setPosition(gameWidth() - scale320(18) - button->contentWidth(), y);
    display::Handle<display::Group> handle(button);
    button->addEventListener("tap", [params, i, trinkle, handle](const display::TouchEvent&) {
        GameUtils::ShowWarehouseSlotSaleModal(
            (*params)["warehouse"]["slots"][i], trinkle, handle,
            [params, i](const json& changed, const display::Handle<display::Group>& shown) {
                (*params)["warehouse"]["slots"][i] = changed;
                if (auto target = shown.lock()) {
                    relabel(*target, changed);
                }
            });
        return true;
    });
    block.insert(button);
}

void addSaleText(display::Group& block, const json& slot, bool own, double y) {
    const SlotPrice price = SlotPriceLabel(slot);
    if (!price.for_sale) {
        return;
    }
    block.insert(own ? rightText(price.text, 298, y, 13, true, cl_infotext)
                     : centerText(price.text, gameWidth() / 2, y, 13, true, cl_infotext));
}

void addSlotNotes(display::Group& block, const json& slot, double height) {
    const double rowBottom = RowHeight();
    if (HasText(field(slot, "note"))) {
        block.insert(leftText(field(slot, "note"), 15, rowBottom + 8, 11, false, cl_infotext, 150));
    }
    if (HasText(field(slot, "created_by"))) {
        block.insert(leftText("slot donated by " + textForm(field(slot, "created_by")), 15,
                              height - 7, 11, false, cl_passivetext, 150));
    }
}

std::shared_ptr<display::Group> slotBlock(const PageParams& params, std::size_t i,
                                          const WarehouseView& view, double height) {
    const json& record = (*params)["warehouse"];
    const json slot = record["slots"][i];
    auto block = display::newGroup();
    block->insert(GameUtils::GetBreak(scale320(10), 0, scale320(kBoxWidth)));
    const json& trinkle = field(field(record, "trinklehash"), idText(field(slot, "trinkleid")));
    const bool holds = HasText(field(slot, "trinkleid")) && trinkle.is_object();
    auto row =
        holds ? slotRow(trinkle, view.manager) : GameUtils::GetEmptyRow({.height = RowHeight()});
    block->insert(row);
    const double under = RowHeight() + scale320(4);
    if (holds && view.manager) {
        addPriceButton(*block, params, i, trinkle, under);
    } else if (holds) {
        addSaleText(*block, slot, view.own, under + scale320(4));
    }
    if (view.own) {
        addSlotNotes(*block, slot, height);
    }
    return block;
}

void addSlots(display::Group& content, const PageParams& params, const WarehouseView& view,
              double& y) {
    const json& slots = field(field(*params, "warehouse"), "slots");
    if (!slots.is_array()) {
        return;
    }
    const double height = scale320(view.own ? kOwnBlock : kVisitorBlock);
    auto box = GameUtils::GetItemsSubBG(std::max(height * static_cast<double>(slots.size()), 1.0),
                                        scale320(kBoxWidth));
    box->setPosition(scale320(10), y);
    content.insert(box);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        auto block = slotBlock(params, i, view, height);
        block->setPosition(0, y + height * static_cast<double>(i));
        content.insert(block);
    }
    y += height * static_cast<double>(slots.size()) + scale320(12);
    if (view.manager) {
        AddTextButton(content, "Remove From Warehouse", "bad", 160, y, 180,
                      [] { GameGuild::WarehouseRemove(json(SelectedIds(kSelected))); });
        y += 40;
    }
}

}  // namespace

WarehouseView GuildWarehouseView(const json& guildId, const json& player) {
    WarehouseView view;
    view.own = idEq(field(field(player, "data"), "guildid"), guildId);
    view.manager = view.own && (isSet(field(player, "is_guild_master")) ||
                                isSet(field(player, "is_guild_officer")));
    return view;
}

json WarehouseGuild(json& params, const json& player) {
    if (params.is_object() && field(params, "guild_id").is_null()) {
        params["guild_id"] = field(field(player, "data"), "guildid");
    }
    return field(params, "guild_id");
}

SlotPrice SlotPriceLabel(const json& slot) {
    if (num(field(slot, "for_sale")) != 1) {
        return {"Not for Sale", false};
    }
    return {number_format(num(field(slot, "sale_price"))) + " Gold", true};
}

std::shared_ptr<display::Group> GuildWarehouseContent(const PageParams& params,
                                                      const WarehouseView& view) {
    auto content = display::newGroup();
    double y = 20;
    addHeader(*content, (*params)["warehouse"], y);
    addSlots(*content, params, view, y);
    return content;
}

PageGroup guild_warehouse(const PageParams& params) {
    const json guildId = WarehouseGuild(*params, user::info);
    NewSelections({kSelected});
    auto page = display::newGroup();
    if (!field(*params, "warehouse").is_object()) {
        page->insert(GameUtils::GetBG());
        GameGuild::GetWarehouse(guildId);
        return {.group = page};
    }
    auto content = GuildWarehouseContent(params, GuildWarehouseView(guildId, user::info));
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
