/*
 * Answers questions about pages by name from one fixed table, and turns player records into
 * display names. GetPageData is the way into the table: it copies a row and fills an empty title
 * from the settings. CheckSlideLeft and CleanTempVariables build on it with the page names in
 * globalRegistry, so those names must be up to date before either is called.
 */
#include "carried/lib/game-utils/pages.hpp"

#include <map>
#include <string_view>

#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-data.hpp"
#include "runtime/registry.hpp"

namespace carried::framework::GameUtils {
namespace {

// Built once, on first use, and constant from then on. Rows without a title_text, such as
// "mainpage" and "categories", leave it empty so that GetPageData asks settingTitle.
const std::map<std::string_view, FrameworkPageRow>& pageTable() {
    static const std::map<std::string_view, FrameworkPageRow> table = {
        {"newuser", {.depth_rank = 0.01}},
        {"emaillogin", {.depth_rank = 0.02}},
        {"mainpage",
         {.depth_rank = 1,
          .allow_backtrack = false,
          .backtrack_title = "Home",
          .allow_purchase = true}},
        {"matchsummary", {"Match", 2, true, "mainpage", {}, true}},
        {"categorysummary", {"Category", 2, true, "mainpage", {}, true}},
        {"newgame", {"New Match", 2, true, "mainpage", {}, true}},
        {"leaders", {"Leaders", 4, true, "leadertypes", {}, true}},
        {"store", {"Store", 2, true, "mainpage", "Store", true}},
        {"help", {"Help", 2, true, "mainpage", "Back", true}},
        {"bundleoffer", {"Special Offer!", 7, false}},
        {"settings", {"Settings", 2, true, "mainpage", "Settings", true}},
        {"leadertypes", {"Leader Types", 3, true, "mainpage", "Types", true}},
        {"setcategory", {.allow_backtrack = true, .allow_purchase = true}},
        {"categories",
         {.depth_rank = 3,
          .allow_backtrack = true,
          .backtrack_page = "store",
          .allow_purchase = true}},
        {"webview", {.depth_rank = 3, .allow_backtrack = true}},
        {"userlist", {"Start a game", 4, true, "mainpage"}},
        {"setavatar", {"Send a Message", 4, true}},
    };
    return table;
}

// The titles that come from settings, read at each lookup.
std::string settingTitle(std::string_view page) {
    if (page == "mainpage") {
        return textForm(field(gen_config, "game_name"));
    }
    if (page == "setcategory") {
        return "Pick a " + capitalize(field(game_config, "category_label"));
    }
    if (page == "categories") {
        return capitalize(field(game_config, "category_label_plural"));
    }
    return {};
}

}  // namespace

// A missing or unknown name gives a default row rather than an error, so callers need no check.
FrameworkPageRow GetPageData(const std::optional<std::string>& pageName) {
    if (!pageName) {
        return {};
    }
    auto it = pageTable().find(*pageName);
    if (it == pageTable().end()) {
        return {};
    }
    // This is a copy: the title from the settings goes into the answer and the table stays as it
    // was, so a changed setting shows at the next lookup.
    FrameworkPageRow row = it->second;
    if (row.title_text.empty()) {
        row.title_text = settingTitle(*pageName);
    }
    return row;
}

// True when the page now open ranks below the one before it. From "leaders" (4) back to "mainpage"
// (1) the difference is -3, so true; the other way it is 3, and equal ranks give 0, both false.
bool CheckSlideLeft() {
    return GetPageData(globalRegistry.current_page_name).depth_rank -
               GetPageData(globalRegistry.previous_page_name).depth_rank <
           0;
}

void CleanTempVariables() {
    FrameworkPageRow row = GetPageData(globalRegistry.current_page_name);
    ::GameUtils::CleanTempVariables({.clean_temp = row.clean_temp,
                                     .save_temp = row.save_temp,
                                     .save_global_temp = row.save_global_temp});
}

// The first non-empty source wins: username, then the first and last names, then email. Either
// name alone is enough for the second step.
std::optional<std::string> DisplayNameOf(const records::MatchPlayer& player) {
    if (!player.username.empty()) {
        return player.username;
    }
    if (std::string name = player.first_name + player.last_name; !name.empty()) {
        return name;
    }
    if (!player.email.empty()) {
        return player.email;
    }
    return std::nullopt;
}

nlohmann::json GetDisplayName(const nlohmann::json& record) {
    const std::optional<std::string> name =
        DisplayNameOf(records::readMatchPlayer(record).valueOr());
    return name ? nlohmann::json(*name) : nlohmann::json();
}

// Anything but a string, null included, gives an empty string. Only a first byte from a to z
// changes, so "category" becomes "Category", while a digit, a capital or the first byte of a
// multi-byte UTF-8 letter stays as it is, whatever the locale.
std::string capitalize(const nlohmann::json& text) {
    std::string result = text.is_string() ? text.get<std::string>() : "";
    if (!result.empty() && result[0] >= 'a' && result[0] <= 'z') {
        result[0] = static_cast<char>(result[0] - 'a' + 'A');
    }
    return result;
}

}  // namespace carried::framework::GameUtils
