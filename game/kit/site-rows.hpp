#pragma once

#include "engine/display.hpp"
#include "runtime/records/rakkle.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Small builders the screens share: a rakkle site's row, the More menu's section header, and the
// order every trinkle list is shown in.
namespace GameUtils {

// What a site offers the player: the current site (`siteid` of the player's stats) is where
// they are, another site is open to travel, or locked. Without an unlock map (the live site
// row) every site is unlocked; with one (the unlocked ids of records::RakkleSites), a site is
// unlocked when its id is among them.
enum class SiteState { Here, Open, Locked };
SiteState GetSiteState(const records::RakkleSiteRow& site, std::optional<records::Id> currentSiteId,
                       const std::set<records::Id>* unlocked = nullptr);

// The row of one rakkle site; the site screen's unlock and type maps are not its business:
// every site is offered for travel.
std::shared_ptr<engine::display::Group> GetSiteNug(const records::RakkleSiteRow& site);
// The site's level as its rows show it; 0 when the site names none.
std::string SiteLevelText(const records::RakkleSiteRow& site);

// A tab-shaped section header with its top left corner at (x, y).
std::shared_ptr<engine::display::Group> GetMiniMenuHeader(const nlohmann::json& title, double x,
                                                          double y);

// The records of a map from trinkle id to trinkle in display order: by `_position` when both
// records have one (those with one before those without), then weakest (attack plus defense)
// first, then by id; the map is unchanged. Only its first records::kLongestList entries show.
std::vector<nlohmann::json> TrinkleForShow(const nlohmann::json& trinkles);

}  // namespace GameUtils
