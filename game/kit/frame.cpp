/*
 * Builds the fixed surroundings of a page from shared state: globalRegistry's current page name
 * selects the background, the title and the back button, so it must be set before these builders
 * run. GetTopBar assembles the bar from the page table's row, the stat strip and the two header
 * buttons. The strip takes its texts from the player record and registers the text objects in
 * display_items, where other code can reach them after building. The remaining builders return
 * plain panels, veils and dividers that depend on little more than the game's size. Within a
 * group, later insertions lie over earlier ones, so the order of calls matters.
 */
#include "kit/frame.hpp"

#include "engine/layout.hpp"
#include "engine/system.hpp"
#include "kit/buttons.hpp"
#include "kit/rarity.hpp"
#include "lib-game-utils.hpp"
#include "models/model-user/fights.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-data.hpp"
#include "runtime/pages.hpp"
#include "runtime/record.hpp"

#include <cmath>
#include <string_view>

namespace GameUtils {
namespace {

namespace display = engine::display;
using GroupPtr = std::shared_ptr<display::Group>;

constexpr const char* kScreenBackground = "images/menu_pages/screen_background.png";
constexpr const char* kRakkleBackground = "images/rakkle_bg.jpg";
constexpr double kHeaderButtonShare = 0.15;
constexpr double kStatHoldMs = 1000;
constexpr double kCountdownHoldMs = 2000;
// Where the stat strip's texts start (design x); each icon ends just left of its text.
constexpr double kAttackX = 18, kDefenseX = 77, kEnergyX = 136, kStatusX = 158, kGoldX = 213;

bool swallow(const display::TouchEvent&) {
    return true;
}

void swallowTouches(display::Object& object) {
    object.addEventListener("tap", swallow);
    object.addEventListener("touch", swallow);
}

// Site 1 and a missing id use the standard picture. Any other id is used only if its image exists:
// site 7 looks for images/trinkle_bg_7.png and otherwise falls back to the standard one.
std::string sitePicture() {
    std::string path = kRakkleBackground;
    // The reader only gives a positive whole number, which is safe in a file path.
    const std::optional<records::Id> id = user::face().stats.siteid;
    if (id && *id != 1) {
        std::string site = "images/trinkle_bg_" + records::idKey(*id) + ".png";
        if (display::imageExists(site)) {
            path = site;
        }
    }
    if (debug_bg) {
        dump(path, "locc");
    }
    return path;
}

// An image at its natural size with its top left corner at (left, top).
std::shared_ptr<display::Image> cornerImage(display::Group& parent, const std::string& path,
                                            double left = 0, double top = 0) {
    auto image = display::newImage(&parent, path);
    image->setAnchor(0, 0);
    image->setPosition(left, top);
    return image;
}

// In content units: a game width of 320 gives 48. inertHeaderButton uses it directly, while
// headerButton converts it back because GetButtonizedButton takes design units.
double headerButtonWidth() {
    return gameWidth() * kHeaderButtonShare;
}

std::shared_ptr<display::Image> inertHeaderButton(display::Group& bar, const std::string& path) {
    auto image = cornerImage(bar, path);
    scaleWidthTo(*image, headerButtonWidth());
    return image;
}

std::shared_ptr<Pressable> headerButton(display::Group& bar, const std::string& name,
                                        TapAction onTap) {
    auto button = GetButtonizedButton("header_" + name, std::move(onTap),
                                      {.width = scale320(headerButtonWidth(), true)});
    bar.insert(button);
    return button;
}

void addBackButton(display::Group& bar) {
    auto target = GetBackTarget();
    if (!target) {
        inertHeaderButton(bar, "images/buttons/header_button_empty.png");
        return;
    }
    // The target is copied into the handler, as the local one is gone by the time of the tap. Its
    // image name completes the button's name, so "more" becomes "header_more".
    headerButton(bar, target->image, [target = *target](const display::TouchEvent&) {
        GamePages::GoBack(target.page_name, target.params);
    });
}

// A second tap while the player is being fetched would only queue another reload.
void refresh() {
    auto running = globalRegistry.active_fetches.find("get_user");
    // A missing key and a false value both mean that no fetch is running. Looking up with find
    // also avoids adding a key, which operator[] would do.
    if (running != globalRegistry.active_fetches.end() && running->second) {
        return;
    }
    user::getUser(engine::system::current().deviceId(), user::refreshPage, true);
}

void addRefreshButton(display::Group& bar, bool allowRefresh) {
    if (!allowRefresh) {
        auto blank = inertHeaderButton(bar, "images/buttons/header_button_blank.png");
        // Replaces the top left anchor set by cornerImage, so that the image's right edge meets
        // the game's edge. The live button below is anchored the same way, and the two variants
        // occupy the same place.
        blank->setAnchor(1, 0);
        blank->setPosition(gameWidth(), 0);
        return;
    }
    auto button = headerButton(bar, "refresh", [](const display::TouchEvent&) { refresh(); });
    button->setAnchor(1, 0);
    button->setPosition(gameWidth(), 0);
}

void printBacktrackDebug() {
    auto backtracking = [](const PageParams& params) {
        // Either page may have no params, so a null pointer is reported as a json null instead of
        // being dereferenced.
        return params ? field(*params, "backtracking") : nlohmann::json();
    };
    dump({{"__page_name", globalRegistry.current_page_name},
          {"currently_backtracking", backtracking(globalRegistry.current_page_params)},
          {"previously_backtracking", backtracking(globalRegistry.previous_page_params)}},
         "Backtrack_debug");
}

// One figure of the stat strip: its icon just left of its text, both centred on the row.
std::shared_ptr<display::Text> figure(display::Group& strip, const std::string& text, double x,
                                      const char* icon, const ColorTriple& colour,
                                      double maxWidth) {
    constexpr double kRowMiddle = 9;
    if (icon != nullptr) {
        auto image = display::newImage(&strip, icon);
        scaleWidthTo(*image, num(field(game_config, "icon_scale_small"), 17));
        image->setAnchor(1, 0.5);
        // The icon is in content units and the text's x in design units, hence the conversion. At
        // a scale of 1 and the default icon width of 17, x = 18 puts the icon from 0 to 17 and the
        // text starts 1 unit later.
        image->setPosition(scale320(x) - 1, kRowMiddle);
    }
    auto label = leftText(text, x, kRowMiddle, 13, false, colour, maxWidth,
                          TextOptions{.font = "Miso-Bold"});
    strip.insert(label);
    return label;
}

}  // namespace

std::string GetBGPath(const std::string& pageName) {
    if (pageName == "workbench" || pageName == "trophies") {
        return kScreenBackground;
    }
    // Matches "guild" anywhere in the name, unlike the exact tests around it. A page with "guild"
    // in its name that needs another picture has to be tested above this line.
    if (pageName.find("guild") != std::string::npos) {
        return "images/guild_bg.jpg";
    }
    if (pageName == "arena" || pageName == "fight_history") {
        return "images/arena_bg.jpg";
    }
    if (pageName == "mainpage") {
        return "images/more_bg.jpg";
    }
    if (pageName == "home") {
        return "images/home_bg.jpg";
    }
    if (pageName == "rakkle" || pageName == "rakkle_travel") {
        return sitePicture();
    }
    return kScreenBackground;
}

GroupPtr GetBG(bool, const nlohmann::json& options) {
    auto bg = display::newGroup();
    if (debug_bg) {
        return bg;
    }
    double width = gameWidth(), height = gameHeight();
    // Inserted first so that it lies under the picture. The picture is scaled by width alone, and
    // this colour fills whatever height it leaves uncovered.
    display::newRect(bg.get(), 0, 0, width, height)->setFillColor(cl_contentBG.color());
    auto picture = display::newImage(bg.get(), GetBGPath(globalRegistry.current_page_name));
    if (picture->loadFailed()) {
        if (debug_bg) {
            print("USING DEFAULT BACKGROUND");
        }
        // The failed object is taken out before its replacement is added, so the group doesn't
        // keep both.
        picture->removeSelf();
        picture = display::newImage(bg.get(), kScreenBackground);
    }
    scaleWidthTo(*picture, width);
    picture->setPosition(width / 2, height / 2);
    // Only a json true turns the veil on; a number 1 or a string does not compare equal to it. The
    // veil is added last in order to darken the picture as well.
    if (field(options, "dark") == true) {
        display::newRect(bg.get(), 0, 0, width, height)->setFillColor({0, 0, 0, 150});
    }
    return bg;
}

std::optional<BackTarget> GetBackTarget() {
    const auto& stack = globalRegistry.backtrack_registry;
    // An empty stack or a page whose table row forbids going back yields no target, and the bar
    // then shows the inert button.
    if (stack.empty() || !GetPageData(globalRegistry.current_page_name).allow_backtrack) {
        return std::nullopt;
    }
    BackTarget target;
    if (const BacktrackEntry* below = GamePages::PageBelow()) {
        target.page_name = below->page_name;
        target.params = below->params;
    } else {
        target.page_name = "home";
    }
    // The params are filled in both for home and for an entry stored without them, so GoBack
    // receives an object rather than a null pointer.
    if (!target.params) {
        target.params = std::make_shared<nlohmann::json>(nlohmann::json::object());
    }
    target.image = target.page_name == "home"       ? "home"
                   : target.page_name == "mainpage" ? "more"
                                                    : "back";
    return target;
}

GroupPtr GetTopBar(const nlohmann::json& options) {
    auto bar = display::newGroup();
    engine::layout::mark(*bar, engine::layout::Role::Band, "top bar");
    double width = gameWidth();
    auto header = cornerImage(*bar, "images/menu_pages/header_menu.png");
    scaleWidthTo(*header, width);
    // The header lies below the bar's other parts, so it catches presses that miss the buttons, in
    // both event kinds.
    swallowTouches(*header);
    auto screen = display::newImage(bar.get(), "images/menu_pages/header_screen.png");
    scaleWidthTo(*screen, width * 0.75);
    screen->setAnchor(0.5, 0);
    screen->setPosition(width / 2, 0);

    PageDataRow row = GetPageData(globalRegistry.current_page_name);
    const auto& given = field(options, "title");
    // The page table's title is used only when options give none. An empty result draws no text at
    // all.
    std::string title = given.is_null() ? row.title_text : shownText(given);
    if (!title.empty()) {
        const bool alert = field(options, "color") == "bad";
        bar->insert(centerText(title, 160, 26, 18, false, alert ? cl_alertheader : cl_infotext, 170,
                               TextOptions{.font = "Miso-Bold"}));
    }
    auto strip = GetStatGroup();
    bar->insert(strip);
    // The figures keep their positions relative to the strip: its row middle of 9 comes to 47 in
    // the bar, and the attack text at 18 starts at design x 78.
    strip->setPosition(scale320(60), 38);

    addRefreshButton(*bar, row.allow_refresh);
    if (debug_backtrack) {
        printBacktrackDebug();
    }
    if (field(options, "hide_backtrack") == true) {
        inertHeaderButton(*bar, "images/buttons/header_button_empty.png");
    } else {
        addBackButton(*bar);
    }
    return bar;
}

StatTexts GetStatTexts(const user::EnergyWording& wording) {
    const records::PlayerStats stats = user::face().stats;
    auto fight = user::getFightStats();
    StatTexts texts;
    texts.attack = number_format(fight.attack);
    texts.defense = number_format(fight.defense);
    texts.energy = std::to_string(stats.energy);
    texts.charging = stats.energy_max != stats.energy;
    texts.status = wording.status(texts.charging);
    // Stays null when energy is full or the time of the next tick is unknown. countdown is called
    // either way, so any wording passed in has to accept null.
    nlohmann::json nexttick;
    if (texts.charging && stats.energy_nexttick) {
        nexttick = *stats.energy_nexttick;
    }
    texts.countdown = wording.countdown(nexttick);
    texts.gold = number_format(nlohmann::json(stats.money));
    return texts;
}

GroupPtr GetStatGroup() {
    auto strip = display::newGroup();
    StatTexts texts = GetStatTexts();
    figure(*strip, texts.attack, kAttackX, "images/icons/attack.png", cl_infotext, 40);
    figure(*strip, texts.defense, kDefenseX, "images/icons/defense.png", cl_infotext, 40);
    auto energy =
        figure(*strip, texts.energy, kEnergyX, "images/icons/energy.png", cl_infotext, 40);
    const ColorTriple& state = texts.charging ? cl_green : cl_infotext;
    auto status = leftText(texts.status, kStatusX, 9, 10, false, state, std::nullopt,
                           TextOptions{.font = "Miso-Bold"});
    auto countdown = leftText(texts.countdown, kStatusX, 9, 10, false, state, std::nullopt,
                              TextOptions{.font = "Miso-Bold"});
    strip->insert(status);
    strip->insert(countdown);
    // Status and countdown share one position, so one of them must start hidden. ToggleText at the
    // end then alternates them, with hold times of 1000 ms and 2000 ms.
    countdown->setAlpha(0);
    auto gold = figure(*strip, texts.gold, kGoldX, "images/icons/bag_of_gold.png", cl_gold, 60);

    // Assignment replaces the entries of an earlier strip, so display_items refers to the newest
    // one. The status, countdown and gold entries also carry a function that turns a value into
    // text; the first two take it from statStripWording, the same wording GetStatTexts used above,
    // which keeps later texts in the same style.
    globalRegistry.display_items["energy"] = energy;
    globalRegistry.display_items["energy_home_status"] = {status, user::statStripWording().status};
    globalRegistry.display_items["energytime_text"] = {countdown,
                                                       user::statStripWording().countdown};
    globalRegistry.display_items["gold"] = {
        gold, [](const nlohmann::json& money) { return number_format(money); }};
    ToggleText(status, countdown, kStatHoldMs, kCountdownHoldMs);
    return strip;
}

// Stacks top, middle tiles and bottom at their natural sizes and scales the whole group last, so
// the pieces stay joined. Scaling them one by one would make the y sums wrong.
GroupPtr GetItemsBG(double height) {
    auto panel = display::newGroup();
    auto top = cornerImage(*panel, "images/menu_pages/items_bg_top.png");
    double y = top->height();
    // Rounds up to whole tiles, so the panel can be taller than asked. At a scale of 1 a tile
    // counts as 37.5, and a height of 100 needs 3. A height of 0 or less leaves just the top and
    // the bottom.
    int tiles = static_cast<int>(std::ceil(height / (scale320(75) / 2)));
    for (int i = 0; i < tiles; ++i) {
        y += cornerImage(*panel, "images/menu_pages/items_bg_mid.png", 0, y)->height();
    }
    cornerImage(*panel, "images/menu_pages/items_bg_bot.png", 0, y);
    scaleWidthTo(*panel, gameWidth() - 10);
    return panel;
}

// The height applies to the middle piece; the top and bottom borders come on top of it. Each piece
// is scaled before the next is placed, because the next one's y is read from contentHeight, which
// reflects the scaling.
GroupPtr GetItemsSubBG(double height, double width, bool solid) {
    auto panel = display::newGroup();
    auto top = cornerImage(*panel, std::string("images/menu_pages/itemmenu_top_") +
                                       (solid ? "solid" : "blank") + ".png");
    scaleTo(*top, width, scale320(top->height()));
    auto middle =
        cornerImage(*panel, "images/menu_pages/itemmenu_middle.png", 0, top->contentHeight());
    scaleTo(*middle, width, height);
    auto bottom = cornerImage(*panel, "images/menu_pages/itemmenu_bottom.png", 0,
                              middle->y() + middle->contentHeight());
    scaleWidthTo(*bottom, width, true);
    return panel;
}

// Starts at x 10 and is 20 narrower than the game, so at 320 it runs from 10 to 310. The fill is
// fully transparent and only the outline shows. It has no parent until the caller inserts it.
std::shared_ptr<display::Rect> GetBubbleBG(double height) {
    auto box = display::newRect(nullptr, 10, 0, gameWidth() - 20, height);
    box->setAnchor(0, 0);
    box->setFillColor({0, 0, 0, 0});
    box->setStrokeWidth(1);
    box->setStrokeColor(cl_rowstroke.color());
    return box;
}

// The veil goes in before the texts so that it darkens the page but not them. The title sits 30
// units above the middle and the subtitle on it.
GroupPtr GetNothing(const std::string& title, const std::string& subtitle,
                    const NothingTitle& style) {
    auto group = display::newGroup();
    double middle = gameHeight() / 2;
    display::newRect(group.get(), 0, 0, gameWidth(), gameHeight())->setFillColor({0, 0, 0, 180});
    group->insert(centerText(title, 160, middle - 30, style.size, true, style.colour));
    group->insert(centerText(subtitle, 160, middle, style.subtitle_size));
    return group;
}

// Both ends share one y, which keeps the line level. setWidth sets its thickness, while its length
// comes from the end points.
std::shared_ptr<display::Line> GetBreak(double x, double y, double width, double lineWidth) {
    auto line = display::newLine(nullptr, x, y, x + width, y);
    line->setWidth(lineWidth);
    line->setColor(cl_infotext.color());
    return line;
}

}  // namespace GameUtils
