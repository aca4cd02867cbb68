/*
 * Builds the row of a rakkle site and a menu section header, and puts trinkle records into display
 * order. GetSiteNug asks GetSiteState whether the player is at the site, then adds either a tag
 * and a tap that opens the rakkle page, or a travel button. TrinkleForShow pairs each record with
 * a key from showKey, sorts the pairs and copies the records out.
 */
#include "kit/site-rows.hpp"

#include "kit/buttons.hpp"
#include "kit/item-rows.hpp"
#include "kit/plates.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/record.hpp"
#include "runtime/records/trinkle.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

namespace GameUtils {
namespace display = engine::display;
namespace {

const TextOptions kMiso{.font = "Miso"};

// Takes the right edge from the background's width, so the background must have its final scale
// before this is called. The same holds for addTravelButton.
void addHereTag(display::Group& row, const display::Image& background) {
    auto tag = scaleWidthTo(display::newImage(&row, "images/menu_pages/rakkle_travel_HereTag.png"),
                            scale320(70));
    tag->setAnchor(1, 0);
    tag->setPosition(background.contentWidth(), 0);
}

void addTravelButton(display::Group& row, const display::Image& background, records::Id siteId) {
    auto button = GetButtonizedButton(
        "travel",
        [siteId](const display::TouchEvent&) { rowLinks().rakkleFly(nlohmann::json(siteId)); },
        ButtonizedOptions{.width = 50});
    row.insert(button);
    button->setAnchor(1, 0);
    button->setPosition(background.contentWidth(), 0);
}

// The sort key. Positioned records come before the others, so a map in which only some records
// carry `_position` still gets a strict total order and the sort stays well defined.
// A record without an id sorts as id 0.
auto showKey(const nlohmann::json& record) {
    const records::TrinkleRecord trinkle = records::readTrinkle(record).valueOr();
    const bool positioned = trinkle._position.has_value();
    // False sorts before true, so positioned records lead. A record at position 5 gives (false, 5,
    // ...), ahead of (true, 0, 30, ...) and (true, 0, 45, ...). Unpositioned records share the 0,
    // which leaves their order to the strength sum and then the id.
    return std::make_tuple(!positioned, positioned ? *trinkle._position : 0,
                           trinkle.attack + trinkle.defense, trinkle.id);
}

}  // namespace

SiteState GetSiteState(const records::RakkleSiteRow& site, std::optional<records::Id> currentSiteId,
                       const std::set<records::Id>* unlocked) {
    // The lock is tested first, so the player's current site still counts as Locked when its id is
    // not in the set.
    if (unlocked != nullptr && !unlocked->contains(site.id)) {
        return SiteState::Locked;
    }
    // An empty currentSiteId equals no id, so the site is then Open.
    return currentSiteId == site.id ? SiteState::Here : SiteState::Open;
}

std::shared_ptr<display::Group> GetSiteNug(const records::RakkleSiteRow& site) {
    auto row = display::newGroup();
    auto background = display::newImage(row.get(), "images/menu_pages/listbox_empty_large.png");
    background->setAnchor(0, 0);
    background->setPosition(0, 0);
    scaleWidthTo(*background, num(field(game_config, "nug_width_full")));
    // Measured after the scaling above and converted back to design units, in which the text
    // builders take their x.
    double right = scale320(background->contentWidth(), true);
    row->insert(leftText(site.name, 10, 13, 16, false, cl_infotext, {}, kMiso));
    row->insert(leftText(site.description, 10, 30, 13, false, cl_infotext, {}, kMiso));
    auto level = rightText("Level " + SiteLevelText(site) + "+", right - 8,
                           background->contentHeight() - 8, 12, false, cl_orange, {}, kMiso);
    row->insert(level);
    PlateBehind(level, Plate::dark);
    // No unlock set is passed, so the answer here is Here or Open and the else branch covers just
    // the open sites.
    if (GetSiteState(site, user::face().stats.siteid) == SiteState::Here) {
        addHereTag(*row, *background);
        background->setTint({250, 100, 0, 255});
        background->addEventListener("tap", [](const display::TouchEvent&) {
            GamePages::ChangePage(
                "rakkle", std::make_shared<nlohmann::json>(nlohmann::json{{"no_rakkle", false}}));
            return true;
        });
    } else {
        addTravelButton(*row, *background, site.id);
    }
    return row;
}

std::string SiteLevelText(const records::RakkleSiteRow& site) {
    // A site that names no level is open from the start.
    return std::to_string(site.level.value_or(0));
}

std::shared_ptr<display::Group> GetMiniMenuHeader(const nlohmann::json& title, double x, double y) {
    auto header = display::newGroup();
    auto tab = scaleWidthTo(display::newImage(header.get(), "images/menu_pages/menu_tab.png"),
                            scale320(100));
    tab->setAnchor(0, 0);
    tab->setPosition(0, 0);
    // The x of 50 is the middle of the 100 unit wide tab. The y comes from the tab's height, which
    // is right only after it has been scaled.
    header->insert(centerText(title, 50, tab->contentHeight() / 2, 16, false, cl_infotextdark, 100,
                              TextOptions{.font = "Miso-Bold"}));
    header->setAnchor(0, 0);
    // Only x is scaled here; y has to arrive in the units of the parent group.
    header->setPosition(scale320(x), y);
    return header;
}

// Each record is read once for its key, not at every comparison of the sort.
std::vector<nlohmann::json> TrinkleForShow(const nlohmann::json& trinkles) {
    using Keyed = std::pair<decltype(showKey(trinkles)), const nlohmann::json*>;
    // Holds pointers into trinkles, so sorting moves small pairs instead of whole records. The
    // list must stay unchanged until the loop at the end has copied them.
    std::vector<Keyed> keyed;
    // Null or a plain value gives an empty result.
    if (trinkles.is_object() || trinkles.is_array()) {
        records::forEachEntry(trinkles, "trinkle list", [&](auto trinkle) {
            keyed.emplace_back(showKey(*trinkle), &*trinkle);
        });
    }
    // Compares keys alone, since comparing whole pairs would go on to the addresses. std::sort
    // does not keep the order of equal keys, so the id at the end of the key is what settles ties.
    std::sort(keyed.begin(), keyed.end(),
              [](const Keyed& a, const Keyed& b) { return a.first < b.first; });
    std::vector<nlohmann::json> shown;
    shown.reserve(keyed.size());
    for (const auto& [key, trinkle] : keyed) {
        shown.push_back(*trinkle);
    }
    return shown;
}

}  // namespace GameUtils
