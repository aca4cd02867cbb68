#pragma once

#include "engine/display.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// The tappable title-and-subtitle rows of the menu-like screens, and the lookup of a trade's
// item by id. The rows' reference point is their top left corner.
namespace GameUtils {

struct ActionNugOptions {
    std::string icon;  // image path shown at the row's right end
    std::optional<ColorTriple> icon_color;
    std::string right_subtag;
    std::optional<ColorTriple> subtag_color;  // absent: the default text colour, white
    bool unread = false;
    TapAction tap;  // a tap anywhere on the row
};

std::shared_ptr<engine::display::Group> GetActionNug(const nlohmann::json& title = "",
                                                     const nlohmann::json& subtitle = "",
                                                     const ActionNugOptions& options = {});

struct ActionNugSmallOptions {
    TapAction tap;
    std::optional<ColorTriple> bg_color;
    bool complete_achievement = false;
};

std::shared_ptr<engine::display::Group> GetActionNugSmall(
    const nlohmann::json& title, const nlohmann::json& subtitle = "",
    const ActionNugSmallOptions& options = {});

// The trinkle with this id (number or text) among the trades' items, else the equipped, else
// the stashed items of the player record; none when no list has it.
std::optional<nlohmann::json> FindTradeItem(const nlohmann::json& itemId);

}  // namespace GameUtils
