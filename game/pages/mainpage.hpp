#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/pages.hpp"

// The More menu behind the "more" tab: everything without a tab of its own, in four groups.
namespace GamePages {

// What a row of the menu opens.
enum class MoreTarget {
    Store,
    ForSaleSearch,
    Leaders,
    Achievements,
    Howto,
    UserSearch,
    Favorites,
    Facebook,
    Login,
    Password,
    Settings,
};

struct MoreRow {
    std::string group;  // the group it starts when it is the group's first row
    std::string title;
    std::string subtitle;
    std::string icon;
    MoreTarget target;
};

// The rows on show for the player's record, in order: for-sale search in full mode only, the
// how-to page among the gameplay rows up to level 5 and at the end from level 6, "Connect" or
// "Friends" by the Facebook link, the password row's title by `password_set`.
std::vector<MoreRow> MoreRows(const nlohmann::json& record, bool fullMode);

// Links the Facebook account (the log-in, the profile sent to the game server), then lists the
// friends who play.
void FacebookFriends();

// Runs a row's target: a page, a dialog, or the Facebook link and friends list.
void OpenMoreTarget(MoreTarget target);

PageGroup mainpage(const PageParams& params);

}  // namespace GamePages
