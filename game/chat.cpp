#include "chat.hpp"

#include "engine/display.hpp"
#include "engine/layout.hpp"
#include "engine/runtime.hpp"
#include "engine/system.hpp"
#include "engine/timer.hpp"
#include "engine/url.hpp"
#include "engine/web_view.hpp"
#include "protocol/number_text.hpp"
#include "protocol/request.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/pages.hpp"
#include "runtime/record.hpp"
#include "runtime/registry.hpp"

#include <memory>
#include <utility>

namespace Chat {
namespace {

namespace display = engine::display;
using engine::native::WebView;

constexpr double kStripMargin = 104;  // the strip leaves half of it on each side
constexpr double kIpadStripHeight = 10;
constexpr double kRoomBottomRoom = 45;
constexpr double kRoomGap = 5;
constexpr double kShowChatDelayMs = 1100;
constexpr double kTabWidth = 30;
constexpr double kTabHeight = 60;
constexpr double kTabFromRight = 50;
constexpr double kTabFromBottom = 75;
constexpr double kTabCloseSize = 18;

struct State {
    bool initialized = false;
    bool hidden = true;
    std::weak_ptr<WebView> strip, room;
    display::Handle<display::Group> group, closeTab;
    double stripWidth = 320 - kStripMargin;
    double stripHeight = 18;
    double roomX = 0;
    double roomHeight = 480 - kRoomBottomRoom;
    std::string platform, model;
    int roomLoadsAsked = 0;        // the overlay's own loads of the room, not yet taken
    bool roomRefreshHeld = false;  // the room's page asked to load again while out of sight
};

State& state() {
    static State s;
    return s;
}

std::shared_ptr<WebView> live(const std::weak_ptr<WebView>& view) {
    auto shown = view.lock();
    return shown && shown->alive() ? shown : nullptr;
}

void destroy(std::weak_ptr<WebView>& view) {
    if (auto shown = live(view)) {
        shown->removeSelf();
    }
    view.reset();
}

bool isLandscape() {
    const std::string& o = engine::system::current().orientation();
    return o == "landscapeLeft" || o == "landscapeRight";
}

bool settingOn(const char* key) {
    return user::info.is_object() && num(field(user::info, key)) == 1;
}

// The overlay's own group on the stage, outside every page, so page changes never reach it. It
// lies above the pages and below the modals, its views drawn in it rather than on top of all.
std::shared_ptr<display::Group> overlay() {
    auto group = state().group.lock();
    if (!group) {
        group = display::newGroup();
        group->setVisible(!state().hidden);
        state().group = group;
    }
    return group;
}

std::string query(const std::string& path, bool overlayKeys, double width) {
    using protocol::escapeQueryValue;
    std::string url = WEB_URL + path +
                      "?user_id=" + escapeQueryValue(idText(field(user::data(), "id"))) +
                      "&device_id=" + escapeQueryValue(device_id);
    if (overlayKeys) {
        url += "&width=" + escapeQueryValue(protocol::numberText(width)) +
               "&version=" + escapeQueryValue(textForm(field(overall_config, "app_version")));
    }
    return url;
}

// The overlay shows the game's own web server alone: an address elsewhere neither loads nor
// steers. Its pages steer the overlay by the fragment of an address they load.
bool admitAddress(const engine::native::UrlRequestEvent& event) {
    if (!engine::native::sameOrigin(event.url, WEB_URL)) {
        return false;
    }
    auto parts = engine::native::parseUrl(event.url);
    if (parts->fragment == "chatexpand") {
        switch_to_chat();
    } else if (parts->fragment == "chatminimize") {
        switch_to_msg_indicators();
    }
    return true;
}

// The server counts the posts a room page shows as read: a room out of sight follows its page's
// own refresh only once it is on show again.
bool roomMayLoad(const engine::native::UrlRequestEvent& event) {
    if (!admitAddress(event)) {
        return false;
    }
    auto& s = state();
    if (event.type != "other" || event.errorCode != 0) {
        return true;
    }
    if (s.roomLoadsAsked > 0) {
        --s.roomLoadsAsked;
        return true;
    }
    if (is_displaying_chatroom()) {
        return true;
    }
    s.roomRefreshHeld = true;
    return false;
}

std::shared_ptr<WebView> newView(double left, double width, double height, bool visible) {
    auto view = engine::native::newWebView(overlay().get(), 0, 0, width, height,
                                           engine::native::Drawn::inPlace);
    view->setAnchor(0, 0);
    view->setPosition(left, 0);
    view->setVisible(visible);
    view->setGate(admitAddress);
    return view;
}

// Creates the views that are missing; true when it made one.
bool createViews() {
    auto& s = state();
    bool split = is_split_screen();
    bool made = false;
    if (!split && !live(s.strip)) {
        auto strip = newView(kStripMargin / 2, s.stripWidth, s.stripHeight, true);
        engine::layout::mark(*strip->view(), engine::layout::Role::Band, "chat strip");
        s.strip = strip;
        made = true;
    }
    if (!live(s.room)) {
        auto room = newView(s.roomX, gameWidth() - kRoomGap, s.roomHeight, split);
        room->setGate(roomMayLoad);
        s.room = room;
        s.roomLoadsAsked = 0;
        s.roomRefreshHeld = false;
        if (globalRegistry.webview_chat.expired()) {
            globalRegistry.webview_chat = room;
        }
        made = true;
    }
    return made;
}

void openRoom() {
    if (auto strip = live(state().strip)) {
        strip->setVisible(false);
    }
    if (auto room = live(state().room)) {
        room->setVisible(true);
        show_close_button();
        if (std::exchange(state().roomRefreshHeld, false)) {
            room->reload();
        }
    }
}

bool swallow(const display::TouchEvent&) {
    return true;
}

}  // namespace

void load() {
    auto& s = state();
    s = State{};
    if (!engine::hasRuntime() || engine::runtime().find<engine::system::Device>() == nullptr) {
        return;
    }
    const auto& profile = engine::system::current().profile();
    s.platform = profile.platformName;
    s.model = profile.model;
    s.stripWidth = gameWidth() - kStripMargin;
    s.roomHeight = gameHeight() - kRoomBottomRoom;
}

void init(bool reorient) {
    auto& s = state();
    destroy(s.strip);
    remove_close_button();
    destroy(s.room);
    bool split = is_split_screen();
    // Outside split screen the room is as wide as the screen, so it starts at the left edge.
    s.roomX = split ? display::stage().contentWidth() / 2 + kRoomGap : 0;
    if (reorient && !split && !isLandscape()) {
        auto remembered = globalRegistry.webview_chat.lock();
        if (remembered && remembered->alive() && remembered->isVisible()) {
            remembered->setVisible(false);
        }
    }
    s.roomHeight = gameHeight() - kRoomBottomRoom;
    if (s.model == "iPad" || s.model == "iPad Simulator") {
        s.stripHeight = kIpadStripHeight;
    }
    if (!s.hidden) {
        show();
    }
    s.initialized = true;
}

void show() {
    if (!is_enabled_on_platform()) {
        return;
    }
    auto& s = state();
    bool due = s.hidden;
    if (createViews()) {
        due = true;
    }
    if (!due) {
        return;
    }
    refresh(true, true);
    auto group = overlay();
    group->setVisible(true);
    GameUtils::KeepAbovePages(group);
    s.hidden = false;
}

void hide() {
    if (!is_enabled_on_platform()) {
        return;
    }
    state().hidden = true;
    if (auto group = state().group.lock()) {
        group->setVisible(false);
    }
}

void refresh(bool strip, bool room) {
    if (!is_enabled_on_platform()) {
        return;
    }
    if (auto view = live(state().strip); strip && view) {
        view->request(msg_indicators_url());
    }
    if (auto view = live(state().room); room && view) {
        ++state().roomLoadsAsked;
        state().roomRefreshHeld = false;
        view->request(chatroom_url());
    }
}

void switch_to_chat() {
    if (!is_enabled_on_platform() || is_split_screen() || state().hidden) {
        return;
    }
    auto room = live(state().room);
    if (!room || room->isVisible()) {
        return;
    }
    if (globalRegistry.current_page_name == "webview") {
        GamePages::ChangePage("home");
        // Registered after the change, so that only a later change cancels it.
        globalRegistry.page_timers.set(
            "show_chat",
            engine::timer::performWithDelay(kShowChatDelayMs,
                                            [](const engine::timer::TimerEvent&) { openRoom(); }));
        return;
    }
    openRoom();
}

void switch_to_msg_indicators() {
    if (!is_enabled_on_platform() || is_split_screen() || state().hidden) {
        return;
    }
    auto strip = live(state().strip);
    if (!strip || strip->isVisible()) {
        return;
    }
    refresh(true, false);
    strip->setVisible(true);
    if (auto room = live(state().room)) {
        room->setVisible(false);
    }
    remove_close_button();
}

void show_close_button() {
    remove_close_button();
    auto& stage = display::stage();
    // In the overlay, so the tab stays in front of the room it closes.
    auto tab = display::newGroup(overlay().get());
    tab->setPosition(stage.contentWidth() - kTabFromRight, stage.contentHeight() - kTabFromBottom);
    auto back = display::newRoundedRect(tab.get(), 0, 0, kTabWidth, kTabHeight, 4);
    back->setFillColor(cl_modalbg.color());
    back->setStrokeColor(cl_rowstroke.color());
    back->setStrokeWidth(2);
    back->addEventListener("tap", swallow);
    back->addEventListener("touch", swallow);
    auto close = closeButton(kTabCloseSize);
    tab->insert(close);
    close->setPosition(kTabWidth / 2, kTabHeight * 3 / 4);
    close->data()["chat_close"] = true;
    close->addEventListener("tap", [](const display::TouchEvent&) {
        switch_to_msg_indicators();
        return true;
    });
    close->addEventListener("touch", swallow);
    state().closeTab = tab;
}

void remove_close_button() {
    killGroup(state().closeTab.lock());
    state().closeTab.reset();
}

void toggle_indicators(bool visible) {
    if (!is_enabled_on_platform()) {
        return;
    }
    auto strip = live(state().strip);
    if (!strip) {
        return;
    }
    // With the room open the strip stays down: shown beside the room, it would keep the room from
    // ever closing, since the way back to the strip starts only from a hidden strip.
    if (visible && is_displaying_chatroom()) {
        return;
    }
    strip->setVisible(visible);
}

bool is_supported_on_platform() {
    const std::string& p = state().platform;
    return p == "iPhone OS" || p == "Mac OS X" || p == "Android";
}

bool is_enabled_on_platform() {
    return is_supported_on_platform() && settingOn("chat_bar_enabled");
}

bool supports_split_screen() {
    return canLandscape();
}

bool is_split_screen() {
    return is_supported_on_platform() && supports_split_screen() && isLandscape() &&
           settingOn("chat_splitscreen_enabled");
}

bool is_initialized() {
    return state().initialized;
}

bool is_hidden() {
    return state().hidden;
}

bool is_displaying_chatroom() {
    auto room = live(state().room);
    return !state().hidden && room && room->isVisible();
}

bool is_indicator_visible() {
    auto strip = live(state().strip);
    return strip && strip->isVisible();
}

double get_top_msg_height() {
    return state().stripHeight;
}

std::string msg_indicators_url() {
    return query("chatmobile/msg_indicators", true, state().stripWidth);
}

std::string chatroom_url() {
    return query("chatmobile/", true, gameWidth());
}

std::string chatroom_page_url() {
    return query("chatmobile/", false, 0);
}

}  // namespace Chat
