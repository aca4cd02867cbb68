#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"
#include "runtime/records/player.hpp"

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
    bool warn = false;  // drawn as a warning where the menu does that (no password yet)
};

// The live menu, or the earlier one behind its tab bar.
enum class MoreMenu { Live, Earlier };

// The rows on show for the player's record, in order: the how-to page among the gameplay rows up
// to level 5 and at the end from level 6, "Connect" or "Friends" by the Facebook link, the
// password row's title by `password_set`. The live menu shows the for-sale search in full mode
// only; the earlier one shows it to all, gives its last how-to row a group of its own and leaves
// the store, achievements and account rows without a subtitle.
std::vector<MoreRow> MoreRows(const records::PlayerFace& player, bool facebookLinked, bool fullMode,
                              MoreMenu menu = MoreMenu::Live);

// Links the Facebook account (the log-in, the profile sent to the game server), then lists the
// friends who play.
void FacebookFriends();

// Runs a row's target: a page, a dialog, or the Facebook link and friends list.
void OpenMoreTarget(MoreTarget target);

PageGroup mainpage(const PageParams& params);

}  // namespace GamePages
