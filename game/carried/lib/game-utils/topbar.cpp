/*
 * Builds the bar at the top of a page: background art, a title or logo, a refresh control and a
 * back control. GetTopBar runs these steps in order, the art first because the title is placed by
 * its height. What they show is worked out from the page table, the caller's options and the
 * current page's params, the last two read through globalRegistry and TopBarOptions. GetTopBarBack
 * settles where the back control leads without drawing anything, and addBack turns that answer
 * into an icon or a button according to the layout version.
 */
#include "carried/lib/game-utils/topbar.hpp"

#include <set>
#include <string_view>

#include "carried/lib/game-utils/buttons.hpp"
#include "carried/lib/game-utils/pages.hpp"
#include "carried/lib/game-utils/palette.hpp"
#include "carried/lib/game-utils/rows.hpp"
#include "carried/match/lib/user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"

namespace carried::framework::GameUtils {
namespace {

namespace display = engine::display;

constexpr double kEdge = 10;
constexpr double kBackEdge = 12;
constexpr double kIconWidth = 30;

// A page opened without params is looked up on null, so callers can test the value they get
// instead of checking for params first.
const nlohmann::json& pageParam(std::string_view key) {
    const auto& params = globalRegistry.current_page_params;
    return params ? field(*params, key) : field(nullptr, key);
}

bool layoutTwo() {
    return num(field(game_config, "layout_version")) == 2;
}

bool isText(const nlohmann::json& value) {
    return value.is_string();
}

bool swallow(const display::TouchEvent&) {
    return true;
}

nlohmann::json headerScheme() {
    return nlohmann::json::array({cl_header.r, cl_header.g, cl_header.b});
}

// The table's fixed page comes before the page shown previously. The result is empty when neither
// exists, as on the first page.
std::optional<std::string> ownTarget(const FrameworkPageRow& row) {
    return row.backtrack_page ? row.backtrack_page : globalRegistry.previous_page_name;
}

// The params' own page, when it names one other than the page on show.
std::optional<std::string> paramsTarget() {
    const auto& page = pageParam("backtrack_page");
    if (!isText(page) || page == globalRegistry.current_page_name) {
        return std::nullopt;
    }
    return page.get<std::string>();
}

// The page's own backtrack_params count only together with a custom target and only as an object;
// otherwise the previous page's params are taken, or an empty object if there are none.
nlohmann::json targetParams(bool custom) {
    nlohmann::json params = nlohmann::json::object();
    const auto& given = pageParam("backtrack_params");
    if (custom && given.is_object()) {
        params = given;
    } else if (globalRegistry.previous_page_params &&
               globalRegistry.previous_page_params->is_object()) {
        params = *globalRegistry.previous_page_params;
    }
    // Set on a copy, so the registry's record stays as it was. GetTopBarBack looks for this flag
    // in the params of the page on show.
    params["backtracking"] = true;
    return params;
}

// The table is asked about the target page, not the page on show: the label tells where the
// control leads.
std::string backLabel(const std::string& target) {
    const auto& given = pageParam("backtrack_title");
    if (isText(given)) {
        return given.get<std::string>();
    }
    return GetPageData(target).backtrack_title.value_or("Back");
}

void printBacktrackDebug(const FrameworkPageRow& row, const std::optional<std::string>& custom) {
    auto backtracking = [](const PageParams& params) {
        return params ? field(*params, "backtracking") : nlohmann::json();
    };
    nlohmann::json record = {
        {"backtracking_allowed", true},
        {"__page_name", globalRegistry.current_page_name},
        {"currently_backtracking", backtracking(globalRegistry.current_page_params)},
        {"previously_backtracking", backtracking(globalRegistry.previous_page_params)}};
    if (row.backtrack_page) {
        record["pagedata_backtrack"] = *row.backtrack_page;
    } else if (globalRegistry.previous_page_name) {
        record["default_backtrack"] = *globalRegistry.previous_page_name;
    }
    if (custom) {
        record["custom_specified"] = *custom;
    }
    dump(record, "Backtrack_debug");
}

}  // namespace

// Later sources override earlier ones: with "Shop" in the table, "Sale" in the options and "Gifts"
// in the page's params, the title is "Gifts".
std::string TopBarTitle(const TopBarOptions& options) {
    std::string title = GetPageData(globalRegistry.current_page_name).title_text;
    if (isSet(options.title)) {
        title = textForm(options.title);
    }
    if (const auto& own = pageParam("topbar_title"); isSet(own)) {
        title = textForm(own);
    }
    return title;
}

std::optional<TopBarBack> GetTopBarBack(const TopBarOptions& options) {
    FrameworkPageRow row = GetPageData(globalRegistry.current_page_name);
    // The table's allow_backtrack is optional, and an unset value counts as a refusal just like
    // false.
    if (row.allow_backtrack != true || options.hide_backtrack.value_or(false)) {
        return std::nullopt;
    }
    std::optional<std::string> target = ownTarget(row);
    std::optional<std::string> custom = paramsTarget();
    if (custom) {
        target = custom;
    }
    // On a page reached by going back, the table's page wins over the params. With "mainpage" in
    // the table and "shop" in the params, the target is normally "shop" but "mainpage" when
    // backtracking. Without a table page the earlier choice stands.
    if (pageParam("backtracking") == true && row.backtrack_page) {
        target = row.backtrack_page;
    }
    if (debug_backtrack) {
        printBacktrackDebug(row, custom);
    }
    // The first page shown has nowhere to go back to: a control there would lead nowhere.
    if (!target) {
        return std::nullopt;
    }
    return TopBarBack{*target, std::make_shared<nlohmann::json>(targetParams(custom.has_value())),
                      backLabel(*target)};
}

namespace {

const std::set<std::string, std::less<>> kLogoPages = {"newuser", "emaillogin", "mainpage"};
const std::set<std::string, std::less<>> kNoRefreshPages = {"webview", "newuser"};

// Scales by width and anchors at the top left. Callers that want the picture on the right change
// the anchor and x afterwards.
std::shared_ptr<display::Image> picture(display::Group& bar, const std::string& path, double width,
                                        double left, double top) {
    auto image = display::newImage(&bar, path);
    scaleWidthTo(*image, width);
    image->setAnchor(0, 0);
    image->setPosition(left, top);
    return image;
}

// Calls the action without testing it, so it must not be empty; refresh and the result of
// backAction both meet that.
void onTap(display::Object& object, TapAction action) {
    object.addEventListener("tap", [action = std::move(action)](const display::TouchEvent& e) {
        action(e);
        return true;
    });
}

void addTitle(display::Group& bar, double barHeight, const TopBarOptions& options) {
    double middle = gameWidth() / 2;
    // These pages show the logo whatever title the options or params give.
    if (kLogoPages.contains(globalRegistry.current_page_name)) {
        // No edition of this program is the paid one.
        auto logo = display::newImage(&bar, "images/top_logo_free.png");
        scaleHeightTo(*logo, 45);
        logo->setAnchor(0.5, 0);
        logo->setPosition(middle - 10, 3);
        return;
    }
    std::string title = TopBarTitle(options);
    if (title.empty()) {
        return;
    }
    const auto& font = field(overall_config, "title_font");
    // The title sits a little above the middle: with a bar 50 high, y is 20 in layout two and 23
    // otherwise.
    double y = barHeight / 2 - (layoutTwo() ? 5 : 2);
    bar.insert(centerText(
        title, scale320(middle, true), y, 19, true,
        options.color == "bad" ? cl_alertheader : cl_titlecolor, 170,
        {.font = font.is_string() ? std::optional(font.get<std::string>()) : std::nullopt,
         .embossed = true}));
}

// Reads the registry when getUser calls it back, not at the tap, so it reopens whichever page is
// on show by then, with that page's params.
void reopenPage() {
    GamePages::ChangePage(globalRegistry.current_page_name, globalRegistry.current_page_params);
}

void refresh(const display::TouchEvent&) {
    playSound("sounds/tap.mp3", 0.5);
    match::user::getUser(reopenPage, true);
}

void addRefresh(display::Group& bar) {
    if (kNoRefreshPages.contains(globalRegistry.current_page_name)) {
        return;
    }
    double right = gameWidth() - kEdge;
    // In layout two the picture itself takes the tap. Otherwise a button without a label does, and
    // the white picture is added after it at the same right edge and height.
    if (layoutTwo()) {
        auto icon = picture(bar, "images/buttons/button_refresh_icon.png", kIconWidth, 0, 5);
        icon->setAnchor(1, 0);
        icon->setX(right);
        onTap(*icon, refresh);
        return;
    }
    auto button = GetButton("", 30, 25, {.light = true, .color = headerScheme(), .onTap = refresh});
    button->setAnchor(1, 0);
    button->setPosition(right, 7);
    bar.insert(button);
    auto icon = picture(bar, "images/icons/refresh_white.png", 25, 0, 7);
    icon->setAnchor(1, 0);
    icon->setX(right);
}

// A replacement takes over completely: neither the sound nor the page change below happens unless
// it does them itself.
TapAction backAction(const TopBarBack& back, TapAction replacement) {
    if (replacement) {
        return replacement;
    }
    return [back](const display::TouchEvent&) {
        playSound("sounds/tap.mp3", 0.5);
        // Compared at the time of the tap. The target can be the page on show, since the previous
        // page may carry the same name, and the scroll lock then has to come before the page is
        // reopened.
        if (back.page_name == globalRegistry.current_page_name) {
            LockTableScroll();
        }
        GamePages::ChangePage(back.page_name, back.params);
    };
}

void addBack(display::Group& bar, const TopBarOptions& options) {
    auto back = GetTopBarBack(options);
    if (!back) {
        return;
    }
    TapAction action = backAction(*back, options.backtrack_function);
    if (layoutTwo()) {
        // The picture depends on the target: a home icon when it leads to "mainpage", a back arrow
        // for the rest.
        auto icon = picture(bar,
                            back->page_name == "mainpage" ? "images/buttons/button_home_icon.png"
                                                          : "images/buttons/button_back_icon.png",
                            kIconWidth, kBackEdge, 5);
        // Moving the action is fine because this branch returns; the button below needs it intact.
        onTap(*icon, std::move(action));
        return;
    }
    auto button =
        GetButton(back->label, 62, 20, {.light = true, .color = headerScheme(), .onTap = action});
    button->setAnchor(0, 0);
    button->setPosition(kBackEdge, 7);
    bar.insert(button);
}

}  // namespace

std::shared_ptr<display::Group> GetTopBar(TopBarOptions& options) {
    // Written into the caller's options, so after the call hide_backtrack holds a value there too.
    if (!options.hide_backtrack) {
        options.hide_backtrack = false;
    }
    auto bar = display::newGroup();
    auto art = picture(*bar, "images/topbar_bg.png", gameWidth(), 0, 0);
    art->addEventListener("tap", swallow);
    art->addEventListener("touch", swallow);
    addTitle(*bar, art->contentHeight(), options);
    addRefresh(*bar);
    addBack(*bar, options);
    return bar;
}

// The other overload takes a reference it may write to, so the defaults need a named local here.
std::shared_ptr<display::Group> GetTopBar() {
    TopBarOptions options;
    return GetTopBar(options);
}

}  // namespace carried::framework::GameUtils
