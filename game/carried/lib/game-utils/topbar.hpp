#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/registry.hpp"

// The framework kit's header: title or logo, a refresh control and a back control whose target
// comes from the framework page table, the page params and the previous page.
namespace carried::framework::GameUtils {

struct TopBarOptions {
    nlohmann::json title;
    // "bad": the title in the alert colour.
    std::string color;
    // Absent: set to false by GetTopBar.
    std::optional<bool> hide_backtrack;
    // The page params' backtrack_function (a record holds no functions, so the page builder hands
    // it over here): runs with the tap instead of the back action.
    TapAction backtrack_function;
};

// The title the header shows: the page table's, else options' title, else the params'
// topbar_title, the last given winning.
std::string TopBarTitle(const TopBarOptions& options = {});

struct TopBarBack {
    std::string page_name;
    // The params the target opens with, `backtracking` set.
    PageParams params;
    std::string label;
};
// Where the back control leads from the page on show, or nothing when it shows none: the row
// does not allow going back, options hide it, or there is no target at all.
std::optional<TopBarBack> GetTopBarBack(const TopBarOptions& options = {});

// The header group: the bar art (swallowing touches), the title or logo, then the controls.
std::shared_ptr<engine::display::Group> GetTopBar(TopBarOptions& options);
std::shared_ptr<engine::display::Group> GetTopBar();

}  // namespace carried::framework::GameUtils
