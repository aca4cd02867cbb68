#include "screens/workbench.hpp"

#include <algorithm>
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

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

// "1001" and 1001 name one type.
std::string typeKey(const json& id) {
    auto number = tonumber(id);
    return number ? idText(numberValue(*number)) : idText(id);
}

void collectOwned(json& owned, const json& items) {
    if (!items.is_structured()) {
        return;
    }
    for (const json& trinkle : items) {
        const std::string key = typeKey(field(trinkle, "trinkletypeid"));
        const json& held = field(owned, key);
        if (!key.empty() &&
            (held.is_null() || num(field(trinkle, "research")) > num(field(held, "research")))) {
            owned[key] = trinkle;
        }
    }
}

void openDetail(const json& trinkle) {
    ChangePage("trinkle_detail", std::make_shared<json>(json{{"item", trinkle}}));
}

void addSet(display::Group& content, double& y, const json& set, const json& owned,
            const json& types) {
    auto title = AddWideImage(content, "images/menu_pages/trinkledetails_titlebox.png", 280, y);
    content.insert(centerText(textForm(field(set, "name")), 160, y + title->contentHeight() / 2, 18,
                              true, cl_infotext, 260));
    y += title->contentHeight() + 4;
    const auto components = WorkbenchComponents(set);
    for (const std::string& typeId : components) {
        const json& trinkle = field(owned, typeId);
        auto row = trinkle.is_null()
                       ? MissingComponentRow(typeId, types)
                       : GameUtils::GetItemRow(
                             trinkle, {.tap = [trinkle](const auto&) { openDetail(trinkle); }});
        row->setPosition(0, y);
        content.insert(row);
        y += RowHeight();
    }
    auto bracket = AddWideImage(content, "images/menu_pages/assemble_bracket_bottom.png", 278, y);
    y += bracket->contentHeight() + 6;
    const json id = field(set, "id");
    auto button = AddImageButton(content, "assemble", 110, 160, y,
                                 [id](const auto&) { user::workbenchCombine(id); });
    y += button->contentHeight() + 14;
    if (WorkbenchReadyCount(set, owned) < static_cast<int>(components.size())) {
        button->disable();
        return;
    }
    for (const auto& image : {title, bracket}) {
        image->setTint(cl_green.color(255));
        GameUtils::PulseAlpha(image, 0.3);
    }
}

}  // namespace

std::vector<std::string> WorkbenchComponents(const json& set) {
    const json& list = field(set, "components");
    std::vector<std::string> ids;
    for (const std::string& piece : explode(',', list.is_null() ? "" : textForm(list))) {
        const auto first = piece.find_first_not_of(' ');
        if (first != std::string::npos) {
            ids.push_back(typeKey(piece.substr(first, piece.find_last_not_of(' ') - first + 1)));
        }
    }
    return ids;
}

json WorkbenchOwned(const json& equipped, const json& stashed) {
    json owned = json::object();
    collectOwned(owned, equipped);
    collectOwned(owned, stashed);
    return owned;
}

std::vector<json> WorkbenchStartedSets(const json& sets, const json& owned) {
    std::vector<json> started;
    if (!sets.is_structured()) {
        return started;
    }
    for (const json& set : sets) {
        const auto components = WorkbenchComponents(set);
        if (std::any_of(components.begin(), components.end(),
                        [&](const std::string& id) { return owned.contains(id); })) {
            started.push_back(set);
        }
    }
    std::stable_sort(started.begin(), started.end(), [](const json& a, const json& b) {
        return num(field(a, "id")) < num(field(b, "id"));
    });
    return started;
}

std::vector<std::string> WorkbenchMissingTypes(const std::vector<json>& sets, const json& types) {
    std::vector<std::string> missing;
    std::set<std::string> seen;
    for (const json& set : sets) {
        for (const std::string& id : WorkbenchComponents(set)) {
            if (field(types, id).is_null() && seen.insert(id).second) {
                missing.push_back(id);
            }
        }
    }
    return missing;
}

bool WorkbenchNeedsFetch(const json& params, const std::vector<std::string>& missing) {
    return !missing.empty() && !isSet(field(params, "api_call"));
}

int WorkbenchReadyCount(const json& set, const json& owned) {
    int ready = 0;
    for (const std::string& id : WorkbenchComponents(set)) {
        const json& trinkle = field(owned, id);
        ready += !trinkle.is_null() && num(field(trinkle, "research")) == 100 ? 1 : 0;
    }
    return ready;
}

WorkbenchOpening OpenWorkbench(const PageParams& params) {
    WorkbenchOpening opening{.owned = WorkbenchOwned(field(user::info, "items_equipped"),
                                                     field(user::info, "items_stashed"))};
    opening.sets = WorkbenchStartedSets(GameTrinkleset::AllHash(), opening.owned);
    if (opening.sets.empty()) {
        return opening;
    }
    json ids = json::array();
    for (const json& set : opening.sets) {
        for (const std::string& id : WorkbenchComponents(set)) {
            ids.push_back(id);
        }
    }
    opening.types = GameTrinkletype::GetByIdlistHash(ids);
    const auto missing = WorkbenchMissingTypes(opening.sets, opening.types);
    if (WorkbenchNeedsFetch(*params, missing)) {
        GameTrinkle::FetchTrinkletypeList(missing);
        opening.fetching = true;
    }
    return opening;
}

std::shared_ptr<display::Group> WorkbenchNothing() {
    return GameUtils::GetNothing("No items to assemble",
                                 "Collect some trinkle, then come back here");
}

std::shared_ptr<display::Group> MissingComponentRow(const std::string& typeId, const json& types) {
    const json& type = field(types, typeId);
    if (type.is_null()) {
        return GameUtils::GetItemRow(
            {{"id", typeId}, {"name", "????"}},
            {.trinkletype = true, .hide_stats = true, .hide_button = true});
    }
    return GameUtils::GetItemRow(type,
                                 {.trinkletype = true, .hide_button = true, .type = "workbench"});
}

PageGroup workbench(const PageParams& params) {
    auto page = display::newGroup();
    const WorkbenchOpening opening = OpenWorkbench(params);
    auto content = display::newGroup();
    if (opening.sets.empty()) {
        FrameListPage(*page, content, {.veil = WorkbenchNothing()});
        return {.group = page, .scroll_group = content};
    }
    if (opening.fetching) {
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
