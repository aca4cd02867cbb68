#pragma once

#include "engine/display.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/records/catalogue.hpp"
#include "runtime/records/store.hpp"
#include "runtime/records/trinkle.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

// The trinkle row every trinkle list shows, the column header above such a list and the rows of
// a trinkle's ownership history. Each builder returns a group the caller positions and inserts.
namespace GameUtils {

struct ItemRowOptions {
    bool trinkletype = false;  // a trinkle type row: greyed, darkened, no quality
    bool hide_info = false;    // name, attack and defense masked
    bool hide_stats = false;   // no quality, attack or defense
    bool hide_button = false;
    TapAction tap;       // the detail button's handler; no button without it
    std::string button;  // suffix of the detail button's image names
    // A tap on the row left of the detail button; true stops the tap.
    engine::display::Listener row_tap;
    std::string mode;  // "swappable": a tap selects or deselects the trinkle for a swap
    std::string type;  // "workbench" with hide_button: the wanted-item post icon
};

// A row of an item, selectable: `active_mask` is its highlight, alpha 0 until activated.
class ItemRow : public engine::display::Group {
  public:
    ItemRow();
    void activate();
    void deactivate();
    bool selected() const;
};

// What the rows call in the modules above the kit, linked by those modules at start-up; an
// unlinked isSpecial counts as false.
struct RowLinks {
    std::function<bool(const nlohmann::json& typeId)> isSpecial;
    std::function<void(const std::string& message, const nlohmann::json& post)>
        ShowFacebookPostingModal;
    std::function<void(const nlohmann::json& siteId)> rakkleFly;
};
RowLinks& rowLinks();
// Unlinks them all, for tests.
void resetItemRows();

// The row of a trinkle. A swappable row keeps the screen's selection lists in the page
// variables.
std::shared_ptr<engine::display::Group> GetItemRow(const records::TrinkleRecord& item,
                                                   const ItemRowOptions& options = {});
// The row of a trinkle type (a missing set component), in the type row's look.
std::shared_ptr<engine::display::Group> GetItemRow(const records::TrinkleTypeRow& type,
                                                   ItemRowOptions options = {});
// The row of an empty slot: a plain group with the art and " - Nothing - ".
std::shared_ptr<engine::display::Group> GetEmptyItemRow();
// A record as it came: null gives the empty slot's row; with `trinkletype` it is read as a type
// row, else as a trinkle.
std::shared_ptr<engine::display::Group> GetItemRow(const nlohmann::json& item,
                                                   const ItemRowOptions& options = {});

// The picture of a trinkle kind: "images/icons/<type>_icon.png", the type trimmed and in lower
// case, when it is made of a-z, 0-9, "_" and "-" and the picture exists; else the misc icon.
std::string TypeIconPathFor(const std::string& type);
// The same for a record's kind, as it came.
std::string TypeIconPath(const nlohmann::json& item);

// The bracket and column headers above an item list, at height y.
std::shared_ptr<engine::display::Group> GetItemHeaderRow(double y);

// One entry of a trinkle's ownership history, anchored at its top left corner.
std::shared_ptr<engine::display::Group> GetItemHistoryRow(
    const records::TrinkleHistoryEntry& entry);
std::shared_ptr<engine::display::Group> GetItemHistoryRow(const nlohmann::json& entry);

// A store offer row: the name in its rarity's look, the quote under it and the price at the
// right; the detail button only with a tap.
struct SpecialItemRowOptions {
    TapAction tap;
};
std::shared_ptr<engine::display::Group> GetSpecialItemRow(
    const records::BuyableRecord& offer, const SpecialItemRowOptions& options = {});
std::shared_ptr<engine::display::Group> GetSpecialItemRow(
    const nlohmann::json& offer, const SpecialItemRowOptions& options = {});
// An offer's price: the gold cost and " Gold", or the cash cost and " Cash" when only it is above
// 0.
std::string SpecialItemPrice(const records::BuyableRecord& offer);
std::string SpecialItemPrice(const nlohmann::json& offer);

// The social wall post that asks for the missing item (a trinkle type row), all fields text.
nlohmann::json WantedItemPost(const records::TrinkleTypeRow& type);
nlohmann::json WantedItemPost(const nlohmann::json& item);

}  // namespace GameUtils
