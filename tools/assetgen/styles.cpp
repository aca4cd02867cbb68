/*
 * Sorts a picture's path into a drawing family by trying an ordered table of shell patterns, then
 * answers from the family alone whether it needs a label and how it is named in text. The table is
 * constant and no result is kept, so calls depend on nothing before them. A path that fits no
 * pattern gives no family, and the caller has to deal with that before using the other two
 * functions.
 */
#include "tools/assetgen/styles.hpp"

#include <fnmatch.h>

namespace assetgen {
namespace {

struct Rule {
    const char* pattern;  // shell-style, matched against the whole path
    Family family;
};

// First match wins, so the narrow rules come before the wide ones.
const Rule kRules[] = {
    {"images/sprites/*", Family::SpriteSheet},
    {"images/buttons/button_*.png", Family::ButtonSlice},
    {"images/buttons/menubar_*", Family::MenuTab},
    {"images/buttons/header_button_*", Family::Placeholder},
    {"images/buttons/*_blank*", Family::BlankButton},
    {"images/buttons/*_empty*", Family::BlankButton},
    {"images/buttons/*", Family::Button},
    {"images/menu_pages/menu_popup_close.png", Family::Button},
    {"images/core/menu_pages/menu_popup_close.png", Family::Button},
    {"images/revmob/close_button.png", Family::Button},
    {"images/ads/*", Family::Button},
    {"images/rate_us.png", Family::Button},
    {"images/menu_pages/list_header.png", Family::ColumnHeader},
    {"images/menu_pages/pop_up_*", Family::Parchment},
    {"images/menu_pages/notice_*", Family::Parchment},
    {"images/loading_bg.png", Family::Background},
    {"images/menu_pages/menu_tab.png", Family::Parchment},
    {"images/menu_pages/listbox_empty*", Family::Row},
    {"images/menu_pages/*Tag.png", Family::Tag},
    {"images/menu_pages/swap_arrow_*", Family::Icon},
    {"images/icons/*", Family::Icon},
    {"images/round_notification_bg.png", Family::Icon},
    {"images/forward.png", Family::Icon},
    {"images/loading_icon.png", Family::Icon},
    {"images/reload_icon.png", Family::Icon},
    {"images/arrow_*", Family::Icon},
    {"images/skull_*", Family::Icon},
    {"images/splash_logo*", Family::Logo},
    {"images/menu_pages/screen_background.png", Family::Background},
    {"images/*_bg.jpg", Family::Background},
    {"images/menu_pages/*", Family::Frame},
    {"images/*_bg_*.png", Family::Background},
};

}  // namespace

std::optional<Family> familyOf(const std::string& path) {
    for (const Rule& rule : kRules) {
        if (fnmatch(rule.pattern, path.c_str(), 0) == 0) {
            return rule.family;
        }
    }
    return std::nullopt;
}

bool needsLabel(Family family) {
    return family == Family::Button || family == Family::MenuTab ||
           family == Family::ColumnHeader || family == Family::Icon || family == Family::Tag ||
           family == Family::Logo;
}

const char* familyName(Family family) {
    // Indexed by the enum's value, so the order must follow Family exactly: Row is 7 and picks
    // "row". A family added in the middle shifts every later name.
    static const char* const kNames[] = {
        "button",    "menu tab",     "blank button", "placeholder",   "button slice",
        "parchment", "frame",        "row",          "column header", "icon",
        "tag",       "sprite sheet", "background",   "logo"};
    return kNames[static_cast<int>(family)];
}

}  // namespace assetgen
