#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"

// What the page on show keeps by name: its selection lists, the swap control, the trade's gold,
// the info ribbon and plain values. The router clears them all on every page change.
namespace GamePages {

// The selection lists of the trinkle and trade screens.
inline constexpr std::string_view kSelectedEquipped = "selected_equipped";
inline constexpr std::string_view kSelectedStash = "selected_stash";
inline constexpr std::string_view kSelectedRakkled = "selected_rakkled";
inline constexpr std::string_view kSelectedOpponent = "selected_opponent";

// A page variable by name; null when the page keeps none.
const nlohmann::json& PageVariable(std::string_view name);
void SetPageVariable(std::string_view name, nlohmann::json value);
// A display object the page keeps by name (a highlighted row); null when gone or never kept.
engine::display::ObjectPtr PageObject(std::string_view name);
void SetPageObject(std::string_view name, const engine::display::ObjectPtr& object);

// Sets each named selection list of the page to an empty list.
void NewSelections(std::initializer_list<std::string_view> names);
// The ids the named selections hold, in order, each once (5 and "5" are one id); gaps and
// missing lists give nothing, and a value that is not a list counts as one id.
std::vector<nlohmann::json> SelectedIds(std::initializer_list<std::string_view> names);
inline std::vector<nlohmann::json> SelectedIds(std::string_view name) {
    return SelectedIds({name});
}
// Adds the id to the selection list when the list lacks it, else removes every entry equal to
// it; true when the id is now selected.
bool ToggleSelection(std::string_view name, const nlohmann::json& id);

// The swap control, which the swappable rows light; null when the page has none.
engine::display::ObjectPtr SwapGroup();
void SetSwapGroup(const engine::display::ObjectPtr& control);
// Lights each arrow of the swap control whose selection holds entries. The equipped trinkles
// light the left arrow with equippedOnLeft, else the right; the other arrow follows the bag where
// the page keeps one, else the found trinkles.
void LightSwapArrows(bool equippedOnLeft);

// The trade's gold of side "requested" (asked of the other player) or "offered": the variable
// `<side>_gold`, or nullptr when the page keeps none.
nlohmann::json* TradeGold(std::string_view side);
// The gold as a number; 0 when unset.
double RequestedGold();
double OfferedGold();

// The info ribbon on show, or null; setting null forgets it.
std::shared_ptr<engine::display::Group> InfoRibbon();
void SetInfoRibbon(const std::shared_ptr<engine::display::Group>& ribbon);

}  // namespace GamePages
