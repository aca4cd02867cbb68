/*
 * Turns the rows from MoreRows into a menu in one tall box and frames it as a scrolling page.
 * addEntries walks down the rows with a running y, and entry picks the look of each one, with
 * every tap going to OpenMoreTarget. The rate banner is added after framing, to the page and not
 * to the menu content, and opens the address that ReviewPageUrl builds from the configuration.
 */
#include "earlier/mainpage.hpp"

#include <memory>
#include <vector>

#include "earlier/action-item.hpp"
#include "earlier/frame.hpp"
#include "engine/url.hpp"
#include "kit/frame.hpp"
#include "kit/menu-rows.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/device.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/content.hpp"
#include "runtime/records/store.hpp"
#include "screens/mainpage.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using ::GamePages::MoreRow;
using ::GamePages::MoreTarget;
using nlohmann::json;

constexpr double kBoxTop = 40;
constexpr double kBoxHeight = 860;
constexpr double kFirstHeading = kBoxTop + 15;
constexpr double kBelowHeading = 15;
constexpr double kBelowItem = 65;
constexpr double kHeadingBelowItem = 75;
constexpr double kFacebookBelowItem = 50;
// The Facebook row is a large menu row: the next heading stands clear of it.
constexpr double kHeadingBelowFacebook = 25 + 55;
constexpr double kListBottom = 120;

// A missing key or a value that is not a string becomes "", which ReviewPageUrl takes as not
// configured.
std::string setting(const char* key) {
    const json& value = field(gen_config, key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

TapAction opener(MoreTarget target) {
    return [target](const display::TouchEvent&) { ::GamePages::OpenMoreTarget(target); };
}

display::ObjectPtr entry(const MoreRow& row) {
    if (row.target == MoreTarget::Facebook) {
        return ::GameUtils::GetActionNug(row.title, row.subtitle,
                                         {.icon = row.icon, .tap = opener(row.target)});
    }
    GameUtils::ActionItemOptions options{.tag_line = row.subtitle, .tap = opener(row.target)};
    // Warning rows differ only in their colours. Their tap works like that of the others.
    if (row.warn) {
        options.bg_color = cl_badbuttonbg;
        options.text_color = cl_badbuttontext;
    }
    return GameUtils::GetActionItem(row.title, row.icon, options);
}

// Each heading and entry stands a fixed step below the entry or heading before it; the steps
// after the Facebook row are its own.
void addEntries(display::Group& content, const std::vector<MoreRow>& rows) {
    // The first heading stands at 55 because headingStep is still 0, and its entry at 55 + 15 =
    // 70. A second entry follows at 135, and a new group's heading then at 135 + 75 = 210.
    double y = kFirstHeading;
    double headingStep = 0;
    double itemStep = 0;
    for (const MoreRow& row : rows) {
        const bool facebook = row.target == MoreTarget::Facebook;
        if (!row.group.empty()) {
            y += headingStep;
            content.insert(leftText(row.group, 20, y, 13, true, cl_infotext));
            itemStep = kBelowHeading;
        }
        // The Facebook row stands 50 below whatever precedes it, heading or entry. After an entry
        // at 135 it is at 185, a heading next would be at 265, and an entry without a heading at
        // 250.
        y += facebook ? kFacebookBelowItem : itemStep;
        auto shown = entry(row);
        shown->setPosition(facebook ? 20 : 10, y);
        content.insert(shown);
        headingStep = facebook ? kHeadingBelowFacebook : kHeadingBelowItem;
        itemStep = kBelowItem;
    }
}

void addRateBanner(display::Group& page) {
    auto banner = display::newImage(&page, "images/rate_us.png");
    banner->setAnchor(0, 0);
    banner->setPosition(0, GameUtils::UnderTopBar());
    // One touch opens the page once, on release.
    banner->addEventListener("touch", [](const display::TouchEvent& event) {
        const std::string url = ReviewPageUrl();
        // Began and moved phases do nothing, nor does a release without an address. The touch is
        // consumed in each case, so it does not reach the menu under the banner.
        if (event.phase == display::Phase::Ended && !url.empty()) {
            engine::native::openURL(url);
        }
        return true;
    });
}

}  // namespace

// On Android the banner shows whatever the content record says. Elsewhere the record's show_rate
// decides.
bool RateBannerShown() {
    return records::readContentFace(GameContent::info).show_rate || isAndroid();
}

std::string ReviewPageUrl() {
    if (isAndroid()) {
        const std::string package = setting("app_package_id");
        return package.empty() ? "" : "market://details?id=" + package;
    }
    const std::string host = setting("app_store_host");
    const std::string id = setting("app_store_id");
    // Both host and id are needed. With either one empty no partial address is built, and the
    // banner still shows but opens nothing.
    if (host.empty() || id.empty()) {
        return "";
    }
    return "itms-apps://" + host +
           "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=" + id;
}

PageGroup ShowMainPage(const PageParams&) {
    auto content = display::newGroup();
    GameUtils::AddLogo(*content);
    auto box = ::GameUtils::GetBubbleBG(kBoxHeight);
    box->setPosition(10, kBoxTop);
    content->insert(box);
    // MoreRows gets the player's face, the Facebook link state and the full mode flag, so which
    // entries appear is settled there and not in the layout.
    addEntries(*content,
               ::GamePages::MoreRows(user::face(), records::readFacebookLinked(user::info),
                                     user::isFullMode(), ::GamePages::MoreMenu::Earlier));
    PageGroup framed = GameUtils::FrameMenuPage(content, {.bottom = kListBottom});
    if (RateBannerShown()) {
        addRateBanner(*framed.group);
    }
    return framed;
}

}  // namespace earlier::GamePages
