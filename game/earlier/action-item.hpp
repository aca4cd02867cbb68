#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/display.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"

// The earlier screens' icon-and-label rows.
namespace earlier::GameUtils {

struct ActionItemOptions {
    std::string tag_line;  // empty: the title alone
    std::optional<ColorTriple> bg_color;
    std::optional<ColorTriple> text_color;
    TapAction tap;  // a tap anywhere on the row; the tap goes no further
    double height = 60;
};

// A row across the game width less 20, its top left corner its anchor: the icon at the left (at
// most 40 high), the bold title and the tag line under it.
std::shared_ptr<engine::display::Group> GetActionItem(const std::string& label,
                                                      const std::string& icon,
                                                      const ActionItemOptions& options = {});

}  // namespace earlier::GameUtils
