/*
 * Builds the More menu as plain data first and draws it second: MoreRows settles which rows exist
 * and what they say, addRows lays them out from the top, and a tap hands the row's MoreTarget to
 * OpenMoreTarget. Rows appear in the order they are pushed, and a group lasts until the next row
 * that names one. The page works from the player record as it stands, so a changed level, password
 * or Facebook link shows once the page is built again. The two menus share this path and part in a
 * MoreLook.
 */
#include "screens/mainpage.hpp"

#include <memory>

#include "kit/conventions.hpp"
#include "kit/dialogs.hpp"
#include "kit/site-rows.hpp"
#include "models/facebook-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/profile.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/store.hpp"
#include "screens/webview.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kLastBeginnerLevel = 5;
// Added to y after a group header: a header at 10 puts the group's first row at 36.
constexpr double kHeaderRoom = 26;

// Where the two menus' rows part.
struct MoreLook {
    // Or-ed with full mode in MoreRows, so true shows the for-sale search whatever the mode.
    bool forSaleForAll;
    bool ownSubtitles;  // the store, achievements and account rows
    const char* favoritesIcon;
    const char* facebookIcon;
    // An empty group leaves the late how-to row under the settings header; a name gives it a
    // header of its own.
    const char* lateHowtoGroup;
    const char* lateHowtoTitle;
};

const MoreLook kLiveLook = {.forSaleForAll = false,
                            .ownSubtitles = true,
                            .favoritesIcon = "images/icons/star_icon.png",
                            .facebookIcon = "images/icons/facebook_icon.png",
                            .lateHowtoGroup = "",
                            .lateHowtoTitle = "How To"};
const MoreLook kEarlierLook = {.forSaleForAll = true,
                               .ownSubtitles = false,
                               .favoritesIcon = "images/icons/leaders_icon.png",
                               .facebookIcon = "images/icons/facebook_block_icon.png",
                               .lateHowtoGroup = "More Info",
                               .lateHowtoTitle = "Howto"};

// An empty string stands for no subtitle. Rows worded alike in both menus do not come through
// here.
std::string subtitle(const MoreLook& look, const char* own) {
    return look.ownSubtitles ? own : "";
}

MoreRow howtoRow(const std::string& group, const std::string& title) {
    return {group, title, "", "images/icons/info_block_icon.png", MoreTarget::Howto};
}

void addGameplay(std::vector<MoreRow>& rows, const MoreLook& look, bool early) {
    rows.push_back({"Gameplay", "Leaders", "How do you stack up?", "images/icons/leaders_icon.png",
                    MoreTarget::Leaders});
    rows.push_back({"", "Achievements", subtitle(look, "Your stripes"),
                    "images/icons/achievements_icon.png", MoreTarget::Achievements});
    // The early how-to row reads the same in both menus; the look's group and title apply to the
    // late one.
    if (early) {
        rows.push_back(howtoRow("", "Howto"));
    }
}

void addUsers(std::vector<MoreRow>& rows, const MoreLook& look, bool facebookLinked) {
    rows.push_back({"Users", "Search Users", "Find a user by username",
                    "images/icons/search_icon.png", MoreTarget::UserSearch});
    rows.push_back(
        {"", "Favorites", "Your bookmarked users", look.favoritesIcon, MoreTarget::Favorites});
    // The row keeps its place, icon and target either way; the link changes its words.
    if (facebookLinked) {
        rows.push_back({"", "Friends", "", look.facebookIcon, MoreTarget::Facebook});
    } else {
        rows.push_back({"", "Connect", "Connect and see how your friends are doing",
                        look.facebookIcon, MoreTarget::Facebook});
    }
}

void addSettings(std::vector<MoreRow>& rows, const MoreLook& look, bool passwordSet) {
    rows.push_back({"Settings", "Login", "Login with an account from a different device",
                    "images/icons/login_icon.png", MoreTarget::Login});
    if (passwordSet) {
        rows.push_back({"", "Password - Set", "Change it?", "images/icons/password_icon.png",
                        MoreTarget::Password});
    } else {
        // The trailing true sets warn, which the row for a password already set leaves at false.
        rows.push_back({"", "Password - Set It", "Set to enable access from other devices",
                        "images/icons/password_icon.png", MoreTarget::Password, true});
    }
    rows.push_back({"", "Account Settings", subtitle(look, "General account settings"),
                    "images/icons/settings_icon.png", MoreTarget::Settings});
}

// Only a row that names a group gets a header, so an empty group must stay empty for rows further
// down a group. Nothing in this loop adds a row's height to y: AddMenuRow is relied on to move it.
void addRows(display::Group& content, const std::vector<MoreRow>& rows) {
    double y = 10;
    for (const MoreRow& row : rows) {
        if (!row.group.empty()) {
            content.insert(GameUtils::GetMiniMenuHeader(row.group, 25, y));
            y += kHeaderRoom;
        }
        // Copied out so that the tap handler holds the target by value: the page passes a
        // temporary vector, which is gone by the time of a tap.
        const MoreTarget target = row.target;
        AddMenuRow(content, y, row.title, row.subtitle, row.icon,
                   [target](const display::TouchEvent&) { OpenMoreTarget(target); });
    }
}

}  // namespace

std::vector<MoreRow> MoreRows(const records::PlayerFace& player, bool facebookLinked, bool fullMode,
                              MoreMenu menu) {
    const MoreLook& look = menu == MoreMenu::Earlier ? kEarlierLook : kLiveLook;
    // The same flag guards both places for the how-to row, so it appears exactly once: level 5
    // gives true and puts it after Achievements, level 6 gives false and puts it last.
    const bool early = player.stats.level <= kLastBeginnerLevel;
    std::vector<MoreRow> rows = {{"Shopping", "Store", subtitle(look, "You need it? We got it."),
                                  "images/icons/store_icon.png", MoreTarget::Store}};
    if (fullMode || look.forSaleForAll) {
        rows.push_back({"", "Trinkle For Sale", "search warehouses for trinkle on sale",
                        "images/icons/search_icon.png", MoreTarget::ForSaleSearch});
    }
    addGameplay(rows, look, early);
    addUsers(rows, look, facebookLinked);
    addSettings(rows, look, player.account.password_set);
    if (!early) {
        rows.push_back(howtoRow(look.lateHowtoGroup, look.lateHowtoTitle));
    }
    return rows;
}

void FacebookFriends() {
    // The friends request sits in the callback because it has to follow the link, not run beside
    // it.
    FacebookUtils::Action("me", {.callback = [] { user::getFacebookFriends(); }});
}

void OpenMoreTarget(MoreTarget target) {
    // There is no default case, so a compiler that checks enum switches can point out a MoreTarget
    // added without a branch here.
    switch (target) {
        case MoreTarget::Store:
            return ChangePage("store");
        case MoreTarget::Leaders:
            return ChangePage("leaderboard_strength");
        case MoreTarget::Achievements:
            return ChangePage("achievements");
        case MoreTarget::Favorites:
            return ChangePage("favorites");
        case MoreTarget::Settings:
            return ChangePage("settings");
        case MoreTarget::Howto:
            return ChangePage("webview", std::make_shared<json>(json{{"url", HowtoPageUrl()}}));
        case MoreTarget::ForSaleSearch:
            // The dialogs opened from here share the tap name "moreTap", while the pages above
            // change directly.
            return DeferTap("moreTap", [] { GameUtils::ShowTrinkleForSaleSearchModal(); });
        case MoreTarget::UserSearch:
            return DeferTap("moreTap", [] { GameUtils::ShowSearchModal(); });
        case MoreTarget::Login:
            return DeferTap("moreTap", [] { GameUtils::ShowLoginModal(); });
        case MoreTarget::Password:
            return DeferTap("moreTap", [] { GameUtils::ShowPasswordModal(); });
        case MoreTarget::Facebook:
            return FacebookFriends();
    }
}

PageGroup mainpage(const PageParams& params) {
    PlayArrivalSound("sounds/Rakkle_MoreClick.mp3", *params);
    auto page = display::newGroup();
    auto content = display::newGroup();
    // No menu is named, so MoreRows falls back to the live one.
    addRows(*content,
            MoreRows(user::face(), records::readFacebookLinked(user::info), user::isFullMode()));
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
