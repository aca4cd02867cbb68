#include "kit/menubar.hpp"

#include "chat.hpp"
#include "engine/layout.hpp"
#include "engine/system.hpp"
#include "kit/buttons.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/record.hpp"

#include <string_view>

namespace GameUtils {
namespace {

namespace display = engine::display;

constexpr double kIpadTabHeight = 0.9;

PageParams paramsWith(std::string_view key, nlohmann::json value) {
    return std::make_shared<nlohmann::json>(nlohmann::json{{key, std::move(value)}});
}

// The tab's own page, or nothing when it is on show already and the rules say so.
TabTarget unlessShown(const std::string& page, const TabRules& rules) {
    if (rules.nothingWhenShown && globalRegistry.current_page_name == page) {
        return {};
    }
    return {page, nullptr};
}

TabTarget guildTarget(const TabRules& rules) {
    const auto& guildid = field(user::data(), "guildid");
    if (!isSet(guildid)) {
        return {"guild_list", nullptr};
    }
    if (rules.listFromHall && globalRegistry.current_page_name == "guild_detail") {
        return {"guild_list", nullptr};
    }
    return {"guild_detail", paramsWith("guild_id", guildid)};
}

bool isHighlighted(const std::string& tab) {
    const std::string& page = globalRegistry.current_page_name;
    if (tab == "rakkle") {
        return page == "rakkle";
    }
    return tab == "guild" && (page == "guild_detail" || page == "guild_list");
}

void openTab(const std::string& tab) {
    // Every tab leaves the chat room first, so a tab whose page is on show still uncovers it.
    if (Chat::is_displaying_chatroom() && Chat::is_enabled_on_platform() &&
        !Chat::is_split_screen()) {
        Chat::switch_to_msg_indicators();
    }
    TabTarget target = GetButtonBarTarget(tab);
    if (!target.page_name.empty()) {
        GamePages::ChangePage(target.page_name, target.params);
    }
}

}  // namespace

std::vector<std::string> GetButtonBarTabs() {
    bool full = user::isFullMode();
    std::vector<std::string> tabs = {"home", "rakkle"};
    if (full) {
        tabs.emplace_back("arena");
    }
    tabs.emplace_back("chat");
    if (full) {
        tabs.emplace_back("guild");
    }
    tabs.emplace_back("more");
    return tabs;
}

TabTarget GetButtonBarTarget(const std::string& tab, const TabRules& rules) {
    if (tab == "rakkle") {
        bool searchNow = globalRegistry.current_page_name == "rakkle" ||
                         (rules.beginnerSearches && user::isBeginnerMode() &&
                          !user::isReadyToLeaveBeginnerMode());
        return {"rakkle", paramsWith("no_rakkle", !searchNow)};
    }
    if (tab == "guild") {
        return guildTarget(rules);
    }
    static const std::pair<std::string_view, std::string_view> pages[] = {
        {"home", "home"}, {"arena", "arena"}, {"chat", "talk"}, {"more", "mainpage"}};
    for (const auto& [name, page] : pages) {
        if (tab == name) {
            return unlessShown(std::string(page), rules);
        }
    }
    return {};
}

std::shared_ptr<display::Group> GetButtonBar() {
    auto bar = display::newGroup();
    engine::layout::mark(*bar, engine::layout::Role::Band, "menu bar");
    const auto tabs = GetButtonBarTabs();
    // One width for the tabs shown, so a mode outside beginner and full mode still fills the bar.
    double w = gameWidth() / static_cast<double>(tabs.size());
    std::vector<std::shared_ptr<Pressable>> buttons;
    for (std::size_t k = 0; k < tabs.size(); ++k) {
        const std::string& tab = tabs[k];
        // The home tab reaches 2 units under the next one.
        double width = tab == "home" ? w + 2 : w;
        auto button = GetButtonizedButton("menubar_" + tab,
                                          [tab](const display::TouchEvent&) { openTab(tab); },
                                          {.width = scale320(width, true)});
        bar->insert(button);
        button->setPosition(static_cast<double>(k) * w, 0);
        if (isHighlighted(tab)) {
            button->ref("active_mask")->setAlpha(1);
        }
        buttons.push_back(button);
    }
    // Shrunk before the bar is placed, so the shorter tabs still reach the bottom of the screen.
    if (engine::system::current().profile().model.starts_with("iPad")) {
        for (const auto& button : buttons) {
            button->setYScale(button->yScale() * kIpadTabHeight);
        }
    }
    double barWidth = static_cast<double>(tabs.size()) * w;
    double factor = gameWidth() / barWidth;
    bar->setScale(factor, factor);
    bar->setPosition(0, gameHeight() - bar->localBounds().yMax * factor);
    return bar;
}

double ButtonBarTop() {
    // Measured on a bar of its own, which leaves the stage at once.
    auto bar = GetButtonBar();
    const double top = bar->contentBounds().yMin;
    bar->removeSelf();
    return top;
}

}  // namespace GameUtils
