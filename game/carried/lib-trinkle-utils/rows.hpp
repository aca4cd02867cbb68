#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "carried/lib/game-utils/rows.hpp"
#include "engine/display.hpp"
#include "kit/lib-game-utils.hpp"

// The zoo game's kit: the friend card, the category header row, the difficulty words, the list
// scroll mark, the reload button, the page background and the splash cover.
namespace carried::trinkle_utils::GameUtils {

// relation "unknown": an "Add +" button asking for the alliance; "friend": "More", the friend
// actions; any other: no button.
std::shared_ptr<engine::display::Group> GetUserInfogroup(const nlohmann::json& player,
                                                         const nlohmann::json& number,
                                                         const std::string& relation);

struct CategoryRowOptions {
    std::optional<double> width;
};
// No label: the content's category name at the key. Without a width option, the toggle box at
// the screen's right edge; collapsible, it shows "[ - ]" or "[ + ]" and, with a context, a
// single tap hands the key and the context to the zoo game's HideCategory.
std::shared_ptr<engine::display::Group> GetCategoryRow(const std::string& label,
                                                       const nlohmann::json& key,
                                                       const nlohmann::json& context,
                                                       bool collapsible, bool collapsed,
                                                       const CategoryRowOptions& options = {});

// The framework kit's: identical.
using framework::GameUtils::GetReloadButton;
using framework::GameUtils::TranslateDifficulty;

// The live scroll mark: identical.
using ::GameUtils::CheckDoScroll;
using ::GameUtils::LockTableScroll;

// The zoo picture with the image flag, else a green rectangle over the usable screen.
engine::display::ObjectPtr GetMainBG(bool image);
// Any show but false puts up the cover with the text, replacing one standing; false takes it
// away, clears `splashed`, hides the indicator and answers true.
std::optional<bool> SetSplash(const nlohmann::json& show, const std::string& text);

}  // namespace carried::trinkle_utils::GameUtils
