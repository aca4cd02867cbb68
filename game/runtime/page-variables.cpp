/*
 * Reads and writes what the page on show keeps under names in
 * globalRegistry.registeredPageVariables: JSON values in one store and handles to display objects
 * in another. The selections and trade gold are built on the values, the swap control and info
 * ribbon on the objects. Tearing a page down replaces the whole record, so everything here ends
 * with the page, and a reference or pointer into it must not be kept past that.
 */
#include "runtime/page-variables.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"

namespace GamePages {
namespace {

using nlohmann::json;

constexpr const char* kSwapGroup = "swap_group";
constexpr const char* kInfoRibbon = "info_ribbon";

json& values() {
    return globalRegistry.registeredPageVariables.values;
}

bool holdsEntries(std::string_view name) {
    const json& list = PageVariable(name);
    return list.is_array() && !list.empty();
}

void light(const engine::display::Object& swapGroup, const char* arrow, bool lit) {
    if (auto highlight = swapGroup.ref(arrow)) {
        highlight->setAlpha(lit ? 1 : 0);
    }
}

// A side without a gold entry counts as 0.
double gold(std::string_view side) {
    const json* amount = TradeGold(side);
    return amount ? num(*amount) : 0;
}

}  // namespace

const json& PageVariable(std::string_view name) {
    return field(values(), name);
}

void SetPageVariable(std::string_view name, json value) {
    values()[std::string(name)] = std::move(value);
}

engine::display::ObjectPtr PageObject(std::string_view name) {
    const auto& objects = globalRegistry.registeredPageVariables.objects;
    auto found = objects.find(std::string(name));
    // An object that was never set and one destroyed since both come back as null, so callers need
    // one check for the two.
    return found == objects.end() ? nullptr : found->second.lock();
}

void SetPageObject(std::string_view name, const engine::display::ObjectPtr& object) {
    globalRegistry.registeredPageVariables.objects[std::string(name)] = object;
}

// Replaces earlier selections with empty lists. This also makes the names present, which
// LightSwapArrows tests for the stash.
void NewSelections(std::initializer_list<std::string_view> names) {
    for (auto name : names) {
        values()[std::string(name)] = json::array();
    }
}

// Merges the selections in the order first seen: lists of 3, 5 and 5, 7 give 3, 5, 7. Ids are
// compared by their text, and one whose text is empty is left out. A variable holding a single
// value counts as a list of one.
std::vector<json> SelectedIds(std::initializer_list<std::string_view> names) {
    std::vector<json> ids;
    std::set<std::string> seen;
    auto take = [&](const json& id) {
        std::string text = idText(id);
        if (!text.empty() && seen.insert(std::move(text)).second) {
            ids.push_back(id);
        }
    };
    for (auto name : names) {
        const json& list = PageVariable(name);
        if (list.is_array() || list.is_object()) {
            for (const json& id : list) {
                take(id);
            }
        } else {
            take(list);
        }
    }
    return ids;
}

bool ToggleSelection(std::string_view name, const json& id) {
    json& list = values()[std::string(name)];
    // A missing variable, or one that holds something other than a list, starts again as an empty
    // list.
    if (!list.is_array()) {
        list = json::array();
    }
    auto equal = [&](const json& entry) { return idEq(entry, id); };
    // With 4 and 9 selected, toggling 9 leaves 4 and returns false; toggling it again appends 9
    // and returns true. Removal takes out every equal entry, so a duplicate can't stay selected.
    if (std::any_of(list.begin(), list.end(), equal)) {
        list.erase(std::remove_if(list.begin(), list.end(), equal), list.end());
        return false;
    }
    list.push_back(id);
    return true;
}

engine::display::ObjectPtr SwapGroup() {
    return PageObject(kSwapGroup);
}

void SetSwapGroup(const engine::display::ObjectPtr& control) {
    SetPageObject(kSwapGroup, control);
}

void LightSwapArrows(bool equippedOnLeft) {
    auto swapGroup = SwapGroup();
    if (!swapGroup) {
        return;
    }
    light(*swapGroup, equippedOnLeft ? "left_highlight" : "right_highlight",
          holdsEntries(kSelectedEquipped));
    // The presence of the stash list decides, even when it is empty: a page that has one uses the
    // left arrow for it, and a page without one lights the right arrow from the rakkled selection.
    if (values().contains(kSelectedStash)) {
        light(*swapGroup, "left_highlight", holdsEntries(kSelectedStash));
    } else {
        light(*swapGroup, "right_highlight", holdsEntries(kSelectedRakkled));
    }
}

// The side "requested" is looked up as "requested_gold". The pointer leads into the stored value,
// so writing through it changes the page's variable; null means there is no such entry.
json* TradeGold(std::string_view side) {
    auto found = values().find(std::string(side) + "_gold");
    return found == values().end() ? nullptr : &*found;
}

double RequestedGold() {
    return gold("requested");
}

double OfferedGold() {
    return gold("offered");
}

std::shared_ptr<engine::display::Group> InfoRibbon() {
    // The store holds objects of any kind, so the cast gives null when the one under this name is
    // not a group.
    return std::dynamic_pointer_cast<engine::display::Group>(PageObject(kInfoRibbon));
}

void SetInfoRibbon(const std::shared_ptr<engine::display::Group>& ribbon) {
    auto& objects = globalRegistry.registeredPageVariables.objects;
    if (ribbon) {
        objects[kInfoRibbon] = engine::display::ObjectPtr(ribbon);
    } else {
        // A null ribbon removes the entry instead of storing an empty handle.
        objects.erase(kInfoRibbon);
    }
}

}  // namespace GamePages
