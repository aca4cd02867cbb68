#pragma once

#include "engine/display.hpp"
#include "models/model-user/subnav.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Sub-navigation strips: rows of buttons just above the bottom menu bar that switch between
// sibling screens or filter one.
namespace GameUtils {

struct SubnavEntry {
    // The image pair "images/buttons/<label>_UP.png" and "_DN.png" when has_button; else the text.
    std::string label;
    bool has_button = true;
    std::function<void()> onPress;
    // The entry of the screen on show: drawn pressed, and it ignores touches.
    bool active = false;
};

// The rarity tiers the filter strip offers, in order.
const std::vector<int>& SubnavRarities();

// Entries that open their links' pages with the links' params.
std::vector<SubnavEntry> SubnavEntries(const std::vector<UserUtils::SubnavLink>& links);

// A strip of equal columns, one button per entry; its reference point is its top left.
std::shared_ptr<engine::display::Group> SetSubnav(const std::vector<SubnavEntry>& entries,
                                                  bool framed = false);
// The rarity filter for the page: swatches that reopen it with `rarity` and the mode.
std::shared_ptr<engine::display::Group> GetRaritySubnav(
    const std::string& page, const std::optional<std::string>& mode = {});
// The king-of-the-hill holders of the player record's `hill_kings`.
std::shared_ptr<engine::display::Group> GetHillKingSubnav();

// Raises a strip that shares the sub-navigation strip's parent until its bottom meets the
// sub-navigation's top, where it would cover the buttons' row.
void KeepAboveSubnav(engine::display::Object& strip, const engine::display::Object& subnav);

// A new strip that swallows every tap and touch on it, with its background.
std::shared_ptr<engine::display::Group> SubnavInit(bool framed = false);
// Adds the strip's frame at its top, titled when a title is given.
void SubnavChrome(engine::display::Group& strip, const std::optional<std::string>& title = {});

}  // namespace GameUtils

// The strips of the player's pages (SetSubnav of their entries, with the framed flag).
namespace UserUtils {

std::shared_ptr<engine::display::Group> GetLeaderboardSubnav(bool framed = false);
std::shared_ptr<engine::display::Group> GetGuildRegistrySubnav(bool framed = false);
std::shared_ptr<engine::display::Group> GetArenaSubnav(bool framed = false);

}  // namespace UserUtils
