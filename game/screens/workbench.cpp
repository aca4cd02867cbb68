/*
 * Lists the trinkle sets the player has begun to collect, each with its components and a button to
 * combine them. OpenWorkbench prepares the data in a fixed order, as each step feeds the next: the
 * best owned copy of each type, the sets those copies start, the type rows of their components,
 * and a fetch for types without a row. The workbench page then shows a veil, a bare background, or
 * one addSet block per set. Owned copies and components are matched by id text.
 */
#include "screens/workbench.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/item-rows.hpp"
#include "kit/rarity.hpp"
#include "models/model-trinkle.hpp"
#include "models/model-trinkleset.hpp"
#include "models/model-trinkletype.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

using records::TrinkleTypeRow;
using TypeRows = std::map<records::Id, TrinkleTypeRow>;

// Keeps one entry per trinkle type, the one with the most research. Successive calls must share
// the same `research` map, or a later list would overwrite better copies from an earlier one.
void collectOwned(json& owned, std::map<std::string, double>& research, const json& items) {
    if (!items.is_structured()) {
        return;
    }
    for (const json& entry : items) {
        const records::TrinkleRecord trinkle = records::trinkleAsShown(entry);
        if (!trinkle.trinkletypeid) {
            continue;
        }
        const std::string key = records::idKey(*trinkle.trinkletypeid);
        const double researched = trinkle.research.value_or(0);
        auto held = research.find(key);
        // A type's first copy is stored even at research 0, because owning it at all is enough to
        // start a set. The comparison is strict, so on a tie the copy seen first stays.
        if (held == research.end() || researched > held->second) {
            owned[key] = entry;
            research[key] = researched;
        }
    }
}

// A component's id text back as the id; the texts come from ids, but a cast of anything else
// out of range would be undefined.
std::optional<records::Id> typeIdOf(const std::string& key) {
    constexpr double kLargestId = 9007199254740992.0;
    const std::optional<double> id = tonumber(key);
    // Up to kLargestId a double holds every whole number exactly, so the cast loses nothing. The
    // trunc test rejects fractions such as 1.5, and also NaN, which is unequal to itself.
    if (!id || *id < 1 || *id > kLargestId || std::trunc(*id) != *id) {
        return std::nullopt;
    }
    return static_cast<records::Id>(*id);
}

void openDetail(const json& trinkle) {
    ChangePage("trinkle_detail", std::make_shared<json>(json{{"item", trinkle}}));
}

void addSet(display::Group& content, double& y, const json& set, const json& owned,
            const TypeRows& types) {
    const records::TrinkleSetRow row = records::readTrinkleSet(set).valueOr();
    auto title = AddWideImage(content, "images/menu_pages/trinkledetails_titlebox.png", 280, y);
    content.insert(
        centerText(row.name, 160, y + title->contentHeight() / 2, 18, true, cl_infotext, 260));
    y += title->contentHeight() + 4;
    const auto components = WorkbenchComponents(set);
    for (const std::string& typeId : components) {
        const json& trinkle = owned.contains(typeId) ? owned.at(typeId) : json();
        // An owned component is drawn from the player's own copy and opens its detail; one the
        // player lacks is drawn from its type row and has no tap handler.
        auto row =
            trinkle.is_null()
                ? MissingComponentRow(typeId, types)
                : GameUtils::GetItemRow(records::trinkleAsShown(trinkle),
                                        {.tap = [trinkle](const auto&) { openDetail(trinkle); }});
        row->setPosition(0, y);
        content.insert(row);
        y += RowHeight();
    }
    auto bracket = AddWideImage(content, "images/menu_pages/assemble_bracket_bottom.png", 278, y);
    y += bracket->contentHeight() + 6;
    // Copied for the handler, because the set's record is gone once addSet returns.
    const json id = row.id;
    auto button = AddImageButton(content, "assemble", 110, 160, y,
                                 [id](const auto&) { user::workbenchCombine(id); });
    y += button->contentHeight() + 14;
    // y is already past the button, so this early return leaves the next set in its right place.
    // With 2 of 3 components ready the button is disabled and the set stays plain; a full count
    // tints and pulses the title and the bracket.
    if (WorkbenchReadyCount(set, owned) < static_cast<int>(components.size())) {
        button->showDisabled();
        return;
    }
    for (const auto& image : {title, bracket}) {
        image->setTint(cl_green.color(255));
        GameUtils::PulseAlpha(image, 0.3);
    }
}

}  // namespace

std::vector<std::string> WorkbenchComponents(const json& set) {
    std::vector<std::string> ids;
    for (records::Id id : records::setComponents(set)) {
        ids.push_back(records::idKey(id));
    }
    return ids;
}

json WorkbenchOwned(const json& equipped, const json& stashed) {
    json owned = json::object();
    std::map<std::string, double> research;
    // Equipped items go first and so win ties: 40 equipped against 40 stashed keeps the equipped
    // copy, while 70 stashed replaces it.
    collectOwned(owned, research, equipped);
    collectOwned(owned, research, stashed);
    return owned;
}

std::vector<json> WorkbenchStartedSets(const json& sets, const json& owned) {
    std::vector<json> started;
    if (!sets.is_structured()) {
        return started;
    }
    for (const json& set : sets) {
        const auto components = WorkbenchComponents(set);
        // One owned component is enough. A set without components is left out, since any_of over
        // nothing is false.
        if (std::any_of(components.begin(), components.end(),
                        [&](const std::string& id) { return owned.contains(id); })) {
            started.push_back(set);
        }
    }
    auto idOf = [](const json& set) { return records::readTrinkleSet(set).valueOr().id; };
    // Sets with equal ids keep the order in which they were found.
    std::stable_sort(started.begin(), started.end(),
                     [&](const json& a, const json& b) { return idOf(a) < idOf(b); });
    return started;
}

std::vector<std::string> WorkbenchMissingTypes(const std::vector<json>& sets,
                                               const TypeRows& types) {
    std::vector<std::string> missing;
    std::set<std::string> seen;
    for (const json& set : sets) {
        for (const std::string& id : WorkbenchComponents(set)) {
            const auto typeId = typeIdOf(id);
            // An id text that typeIdOf rejects counts as missing too. insert reports true only the
            // first time, so a component shared by several sets is listed once, where it first
            // appears.
            if ((!typeId || !types.contains(*typeId)) && seen.insert(id).second) {
                missing.push_back(id);
            }
        }
    }
    return missing;
}

FetchVisit WorkbenchVisit(const json& params, const std::vector<std::string>& missing) {
    if (missing.empty()) {
        return FetchVisit::show;
    }
    // Types named in the params count as asked for, so one that still has no row does not by
    // itself make the data unheld. If 7 and 9 are missing, asking for 7 alone is not enough, while
    // 7, 9 and 12 is. The comparison is by text, so idText must spell an id the same way as idKey.
    std::set<std::string> asked;
    if (const json& ids = field(params, "trinkletype_ids"); ids.is_array()) {
        for (const json& id : ids) {
            asked.insert(idText(id));
        }
    }
    const bool held = std::all_of(missing.begin(), missing.end(),
                                  [&](const std::string& id) { return asked.contains(id); });
    return FetchFirstVisit(params, held);
}

int WorkbenchReadyCount(const json& set, const json& owned) {
    int ready = 0;
    for (const std::string& id : WorkbenchComponents(set)) {
        // Ready means research of exactly 100; an absent value compares unequal and does not
        // count.
        if (owned.contains(id) && records::trinkleAsShown(owned.at(id)).research == 100) {
            ++ready;
        }
    }
    return ready;
}

WorkbenchOpening OpenWorkbench(const PageParams& params) {
    WorkbenchOpening opening{
        .owned = WorkbenchOwned(records::equippedMap(user::info), records::stashedMap(user::info))};
    opening.sets = WorkbenchStartedSets(GameTrinkleset::AllHash(), opening.owned);
    // The visit keeps its initial value here, so a caller has to test for empty sets before it
    // looks at the visit.
    if (opening.sets.empty()) {
        return opening;
    }
    std::vector<records::Id> ids;
    for (const json& set : opening.sets) {
        for (records::Id id : records::setComponents(set)) {
            ids.push_back(id);
        }
    }
    opening.types = GameTrinkletype::GetRowsByIdlist(ids);
    const auto missing = WorkbenchMissingTypes(opening.sets, opening.types);
    opening.visit = WorkbenchVisit(*params, missing);
    // Called for the fetch it may start; the result is dropped because the page goes by
    // opening.visit.
    HoldsFetched(opening.visit, [&] { GameTrinkle::FetchTrinkletypeList(missing); });
    return opening;
}

std::shared_ptr<display::Group> WorkbenchNothing() {
    return GameUtils::GetNothing("No items to assemble",
                                 "Collect some trinkle, then come back here");
}

std::shared_ptr<display::Group> MissingComponentRow(const std::string& typeId,
                                                    const TypeRows& types) {
    const std::optional<records::Id> id = typeIdOf(typeId);
    const auto type = id ? types.find(*id) : types.end();
    if (type == types.end()) {
        // The id 0 only fills the record when the text gave no usable id; the row shows question
        // marks for a name either way.
        TrinkleTypeRow unknown{.id = id.value_or(0), .name = "????"};
        return GameUtils::GetItemRow(unknown, {.hide_stats = true, .hide_button = true});
    }
    return GameUtils::GetItemRow(type->second, {.hide_button = true, .type = "workbench"});
}

PageGroup workbench(const PageParams& params) {
    auto page = display::newGroup();
    const WorkbenchOpening opening = OpenWorkbench(params);
    auto content = display::newGroup();
    if (opening.sets.empty()) {
        FrameListPage(*page, content, {.veil = WorkbenchNothing()});
        return {.group = page, .scroll_group = content};
    }
    // No set is drawn yet, because MissingComponentRow would show question marks for components
    // whose types are still to be fetched.
    if (opening.visit != FetchVisit::show) {
        page->insert(GameUtils::GetBG());
        return {.group = page, ._tutorial_not_allowed = true};
    }
    double y = 10;
    for (const json& set : opening.sets) {
        addSet(*content, y, set, opening.owned, opening.types);
    }
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
