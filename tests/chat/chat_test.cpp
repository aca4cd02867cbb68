#include "chat.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/events.hpp"
#include "engine/native_layer.hpp"
#include "engine/secure.hpp"
#include "engine/system.hpp"
#include "engine/testing/harness.hpp"
#include "engine/testing/scripted_network.hpp"
#include "engine/web_view.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/menubar.hpp"
#include "main.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/db-utils.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "startup.hpp"
#include "tests/support/devserver_run.hpp"
#include "tests/support/game_client.hpp"
#include "tests/support/paths.hpp"

namespace {

namespace display = engine::display;
using engine::testing::Harness;
using engine::testing::ScriptedNetwork;
using nlohmann::json;

constexpr const char* kWebUrl = "https://chat.drossmoor.test:8443/";
constexpr const char* kServerUrl = "https://api.drossmoor.test/";

json player(int bar = 1, int split = 1) {
    return {{"id", 7},
            {"chat_bar_enabled", bar},
            {"chat_splitscreen_enabled", split},
            {"data", {{"id", 7}, {"user_name", "wren"}}}};
}

// A headless engine with the named device, the configuration, a player record, plain pages and
// the start-up's orientation handler listening to the device.
class ChatTest : public ::testing::Test {
  protected:
    void start(const std::string& profile, json record = player()) {
        h.reset();
        h = std::make_unique<Harness>();
        auto network = std::make_unique<ScriptedNetwork>(h->clock());
        net = network.get();
        h->runtime().install<engine::network::Network>(std::move(network));
        const std::string dir = testsupport::freshDir("chat");
        h->runtime().install(
            std::make_unique<engine::system::Device>(*engine::system::profileNamed(profile), dir));
        h->runtime().install(std::make_unique<engine::secure::Storage>(
            std::filesystem::path(dir) / engine::secure::Storage::kFileName));
        resetGameGlobals();
        loadConfig(protocol::Settings::fromJson({{"server_url", kServerUrl},
                                                 {"web_url", kWebUrl},
                                                 {"devserver_host", "127.0.0.1"},
                                                 {"devserver_port", 9601},
                                                 {"api_salt", "test-salt0"},
                                                 {"facebook_appid", "12345678901"},
                                                 {"flurry_app_key", "ABCDEFGHIJ0123456789"}}));
        dbBase::setDocumentsDirectory(dir);
        net->script(kWebUrl, {.text = "<title>Chat</title><p>chat page</p>"});
        device_id = "dev 7&x=1";
        user::info = std::move(record);
        for (const char* name : {"home", "talk", "webview", "new_user", "store"}) {
            GamePages::registerPage(name, [](const PageParams&) {
                return GamePages::PageGroup{.group = display::newGroup()};
            });
        }
        engine::events::addEventListener("orientation", startup::onOrientation);
        GamePages::ChangePage("home");
        h->advance(20);
    }
    void TearDown() override {
        resetGameGlobals();
        resetConfig();
        dbBase::setDocumentsDirectory("");
    }

    void turn(const std::string& orientation) {
        engine::system::current().changeOrientation(orientation);
        h->advance(20);
    }
    // Starts the overlay as the splash screen does.
    void open() {
        Chat::init();
        Chat::show();
        h->advance(20);
    }
    std::vector<std::string> requested(const std::string& path) {
        std::vector<std::string> urls;
        for (const auto& url : net->urls()) {
            if (url.starts_with(std::string(kWebUrl) + path + "?")) {
                urls.push_back(url);
            }
        }
        return urls;
    }
    // The chat web views on show, as the bounds of their page panels on the screen.
    std::vector<display::Bounds> shownViews() {
        std::vector<display::Bounds> views;
        auto overlay = globalRegistry.above_pages.lock();
        if (!overlay || !overlay->isVisible()) {
            return views;
        }
        auto tab = closeTab();
        for (std::size_t k = 0; k < overlay->numChildren(); ++k) {
            auto view = overlay->child(k);
            if (view->isVisible() && (!tab || tab->parent() != view.get())) {
                auto panel = std::dynamic_pointer_cast<display::Group>(view)->child(0);
                views.push_back(panel->contentBounds());
            }
        }
        return views;
    }
    display::ObjectPtr closeTab() { return h->findByData("chat_close"); }
    // Where the object comes in the drawing order of what is on show; -1 when it is not on show.
    long drawnAt(const display::ObjectPtr& object) const {
        auto shown = h->objects();
        auto found = std::find(shown.begin(), shown.end(), object);
        return found == shown.end() ? -1 : found - shown.begin();
    }
    // The strip's panel: the overlay makes the strip first.
    display::ObjectPtr strip() const { return globalRegistry.above_pages.lock()->child(0); }
    std::shared_ptr<engine::native::WebView> firstRoom() {
        return globalRegistry.webview_chat.lock();
    }

    std::unique_ptr<Harness> h;
    ScriptedNetwork* net = nullptr;
};

TEST_F(ChatTest, AvailabilityFollowsThePlatformTheDeviceAndTheSettings) {
    struct Case {
        const char* profile;
        json record;
        const char* orientation;
        bool enabled, supportsSplit, split;
        double gameWidth;
    };
    const Case cases[] = {
        {"iphone", player(1, 1), "portrait", true, false, false, 320},
        {"iphone", player(1, 1), "landscapeLeft", true, false, false, 320},
        {"android", player(1, 1), "landscapeRight", true, false, false, 320},
        {"ipad", player(1, 1), "portrait", true, true, false, 320},
        {"ipad", player(1, 1), "landscapeRight", true, true, true, 240},
        {"ipad", player(1, 0), "landscapeLeft", true, true, false, 480},
        // The game keeps only the left half even with the chat bar off.
        {"ipad", player(0, 1), "landscapeLeft", false, true, true, 240},
        {"ipad", nullptr, "landscapeLeft", false, true, false, 480},
        {"iphone", player(0, 1), "portrait", false, false, false, 320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + c.record.dump() + " " + c.orientation);
        start(c.profile, c.record);
        turn(c.orientation);
        EXPECT_TRUE(Chat::is_supported_on_platform());
        EXPECT_EQ(Chat::is_enabled_on_platform(), c.enabled);
        EXPECT_EQ(Chat::supports_split_screen(), c.supportsSplit);
        EXPECT_EQ(Chat::is_split_screen(), c.split);
        EXPECT_EQ(gameWidth(), c.gameWidth);
    }
}

TEST_F(ChatTest, ShowHideAndTheSwitchesBetweenStripAndRoom) {
    start("iphone");
    EXPECT_TRUE(Chat::is_hidden());
    EXPECT_FALSE(Chat::is_initialized());
    open();
    EXPECT_TRUE(Chat::is_initialized());
    EXPECT_FALSE(Chat::is_hidden());
    EXPECT_TRUE(Chat::is_indicator_visible());
    EXPECT_FALSE(Chat::is_displaying_chatroom());
    EXPECT_EQ(Chat::get_top_msg_height(), 18);
    EXPECT_EQ(requested("chatmobile/msg_indicators").size(), 1u);
    EXPECT_EQ(requested("chatmobile/").size(), 1u);
    Chat::show();  // shown with both views: nothing to do
    EXPECT_EQ(net->urls().size(), 2u);

    Chat::switch_to_chat();
    h->advance(20);
    EXPECT_TRUE(Chat::is_displaying_chatroom());
    EXPECT_FALSE(Chat::is_indicator_visible());
    EXPECT_NE(closeTab(), nullptr);
    EXPECT_EQ(net->urls().size(), 2u) << "the room keeps its page";

    h->tap(closeTab());
    h->advance(20);
    EXPECT_FALSE(Chat::is_displaying_chatroom());
    EXPECT_TRUE(Chat::is_indicator_visible());
    EXPECT_EQ(closeTab(), nullptr);
    EXPECT_EQ(requested("chatmobile/msg_indicators").size(), 2u);
    EXPECT_EQ(requested("chatmobile/").size(), 1u);

    Chat::hide();
    h->advance(20);
    EXPECT_TRUE(Chat::is_hidden());
    EXPECT_TRUE(shownViews().empty());
    Chat::switch_to_chat();
    EXPECT_FALSE(Chat::is_displaying_chatroom());
    Chat::show();
    h->advance(20);
    EXPECT_TRUE(Chat::is_indicator_visible());
    EXPECT_EQ(requested("chatmobile/").size(), 2u);

    // A hidden overlay stays hidden through a rebuild; a shown one is built and shown again.
    Chat::init();
    EXPECT_TRUE(Chat::is_indicator_visible());
    Chat::hide();
    Chat::init();
    EXPECT_TRUE(Chat::is_hidden());
    EXPECT_FALSE(Chat::is_indicator_visible());
}

// The server counts what a room page shows as read, so the room out of sight holds back its
// page's own refresh until it is on show; the strip, which only counts, refreshes as it likes.
TEST_F(ChatTest, ARoomOutOfSightFollowsItsPagesRefreshOnlyOnceOnShow) {
    start("iphone");
    const std::string refreshing = "<meta http-equiv=\"refresh\" content=\"5\"><p>page</p>";
    net->script(std::string(kWebUrl) + "chatmobile/", {.text = refreshing});
    open();
    h->advance(12000);
    EXPECT_EQ(requested("chatmobile/").size(), 1u) << "the room's page waits";
    EXPECT_GE(requested("chatmobile/msg_indicators").size(), 3u) << "the strip's does not";

    Chat::switch_to_chat();
    h->advance(20);
    EXPECT_EQ(requested("chatmobile/").size(), 2u) << "on show, the held refresh";
    h->advance(5100);
    EXPECT_EQ(requested("chatmobile/").size(), 3u) << "and then every five seconds";

    h->tap(closeTab());
    h->advance(12000);
    EXPECT_EQ(requested("chatmobile/").size(), 3u);
    Chat::hide();
    Chat::show();
    h->advance(20);
    EXPECT_EQ(requested("chatmobile/").size(), 4u) << "the overlay's own load goes through";
    Chat::switch_to_chat();
    h->advance(20);
    EXPECT_EQ(requested("chatmobile/").size(), 4u) << "nothing held: the room keeps its page";
}

TEST_F(ChatTest, WithTheChatBarOffNothingIsDrawnNotEvenAHide) {
    start("iphone");
    open();
    user::info["chat_bar_enabled"] = 0;
    Chat::init();
    h->advance(20);
    EXPECT_TRUE(shownViews().empty());
    Chat::hide();
    EXPECT_FALSE(Chat::is_hidden());
    Chat::switch_to_chat();
    Chat::toggle_indicators(true);
    EXPECT_FALSE(Chat::is_indicator_visible());
    EXPECT_EQ(closeTab(), nullptr);

    user::info["chat_bar_enabled"] = 1;
    Chat::init();
    EXPECT_TRUE(Chat::is_indicator_visible());
}

TEST_F(ChatTest, ChoosingTheChatOnTheWebViewPageOpensHomeThenTheRoom) {
    start("iphone");
    open();
    GamePages::ChangePage("webview");
    Chat::switch_to_chat();
    EXPECT_EQ(globalRegistry.current_page_name, "home");
    h->advance(1000);
    EXPECT_FALSE(Chat::is_displaying_chatroom());
    h->advance(150);
    EXPECT_TRUE(Chat::is_displaying_chatroom());
    EXPECT_NE(closeTab(), nullptr);

    GamePages::ChangePage("webview");
    EXPECT_FALSE(Chat::is_displaying_chatroom()) << "a page change returns to the strip";
    Chat::switch_to_chat();
    GamePages::ChangePage("store");
    h->advance(1500);
    EXPECT_FALSE(Chat::is_displaying_chatroom());
    EXPECT_TRUE(Chat::is_indicator_visible());
}

TEST_F(ChatTest, RoomAndStripPlacementInPortrait) {
    start("iphone");
    open();
    auto views = shownViews();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_DOUBLE_EQ(views[0].xMin, 52);
    EXPECT_DOUBLE_EQ(views[0].xMax, 268);
    EXPECT_DOUBLE_EQ(views[0].yMin, 0);
    EXPECT_DOUBLE_EQ(views[0].yMax, 18);

    Chat::switch_to_chat();
    h->advance(20);
    views = shownViews();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_DOUBLE_EQ(views[0].xMin, 0);
    EXPECT_DOUBLE_EQ(views[0].xMax, 315);
    EXPECT_DOUBLE_EQ(views[0].yMax, 435);
    // The close tab's button lies below the room's lower edge, at the right.
    auto bounds = closeTab()->contentBounds();
    EXPECT_GT(bounds.yMin, 435);
    EXPECT_NEAR((bounds.xMin + bounds.xMax) / 2, 320 - 50 + 15, 1e-9);
    EXPECT_NEAR((bounds.yMin + bounds.yMax) / 2, 480 - 75 + 45, 1e-9);
}

TEST_F(ChatTest, InLandscapeWithoutSplitTheRoomIsOnTheScreen) {
    start("ipad", player(1, 0));
    turn("landscapeLeft");
    EXPECT_TRUE(Chat::is_initialized()) << "a first turn to landscape initialises the chat";
    EXPECT_EQ(h->stage().contentWidth(), 480);
    Chat::show();
    Chat::switch_to_chat();
    h->advance(20);
    auto views = shownViews();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_DOUBLE_EQ(views[0].xMin, 0);
    EXPECT_DOUBLE_EQ(views[0].xMax, 475);
    EXPECT_DOUBLE_EQ(views[0].yMax, 320 - 45);
    EXPECT_NE(closeTab(), nullptr);
    // The strip keeps the width at load and is thinner on an iPad.
    h->tap(closeTab());
    h->advance(20);
    views = shownViews();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_DOUBLE_EQ(views[0].xMax - views[0].xMin, 216);
    EXPECT_DOUBLE_EQ(views[0].yMax, 10);
}

TEST_F(ChatTest, IpadLandscapeWithSplitPutsTheRoomBesideTheGameAndPortraitTakesItBack) {
    start("ipad");
    open();
    GamePages::ChangePage("store");
    turn("landscapeRight");
    EXPECT_TRUE(Chat::is_split_screen());
    EXPECT_EQ(gameWidth(), 240);
    EXPECT_EQ(globalRegistry.current_page_name, "store") << "the page on show is reloaded";
    auto views = shownViews();
    ASSERT_EQ(views.size(), 1u) << "no strip in split screen";
    EXPECT_DOUBLE_EQ(views[0].xMin, 245);
    EXPECT_DOUBLE_EQ(views[0].xMax, 480);
    EXPECT_TRUE(Chat::is_displaying_chatroom());
    EXPECT_FALSE(Chat::is_indicator_visible());

    // Neither switch nor a page change touches the overlay, and no close tab is drawn.
    Chat::switch_to_msg_indicators();
    Chat::switch_to_chat();
    GamePages::ChangePage("home");
    h->advance(20);
    EXPECT_TRUE(Chat::is_displaying_chatroom());
    EXPECT_EQ(closeTab(), nullptr);

    turn("portrait");
    EXPECT_FALSE(Chat::is_split_screen());
    views = shownViews();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_DOUBLE_EQ(views[0].xMin, 52);
    EXPECT_TRUE(Chat::is_indicator_visible());
    EXPECT_FALSE(Chat::is_displaying_chatroom());
}

TEST_F(ChatTest, TheRoomListensOnlyToAddressesOfTheWebServer) {
    start("iphone");
    open();
    auto room = firstRoom();
    ASSERT_NE(room, nullptr);
    struct Case {
        std::string address;
        bool roomAfter;
    };
    const std::string web = kWebUrl;
    const Case cases[] = {
        {"https://elsewhere.test/#chatexpand", false},
        {"http://chat.drossmoor.test:8443/chatmobile/#chatexpand", false},
        {"https://chat.drossmoor.test/chatmobile/#chatexpand", false},
        {"https://chat.drossmoor.test:8443@elsewhere.test/#chatexpand", false},
        {"javascript:location='#chatexpand'", false},
        {web + "chatmobile/#chatexpand", true},
        {"https://elsewhere.test/#chatminimize", true},
        {"HTTPS://CHAT.drossmoor.test:8443/x#chatminimize", false},
        {web + "chatmobile/?user_id=7#chatexpand", true},
        {"#chatminimize", false},
    };
    for (const auto& c : cases) {
        room->navigate(c.address);
        h->advance(20);
        EXPECT_EQ(Chat::is_displaying_chatroom(), c.roomAfter) << c.address;
        EXPECT_EQ(Chat::is_indicator_visible(), !c.roomAfter) << c.address;
    }
}

TEST_F(ChatTest, ALinkOrFormLeadsOnlyToPagesOfTheWebServer) {
    start("iphone");
    open();
    auto room = firstRoom();
    ASSERT_NE(room, nullptr);
    struct Case {
        std::string address, type;
        std::string loaded;  // empty: the view stays on its page and nothing is fetched
    };
    const std::string web = kWebUrl;
    const Case cases[] = {
        {"https://elsewhere.test/chatmobile/", "link", ""},
        {"https://elsewhere.test/post", "form", ""},
        {"http://chat.drossmoor.test:8443/chatmobile/", "link", ""},
        {"https://chat.drossmoor.test:8443@elsewhere.test/", "link", ""},
        {web + "chatmobile/rules", "link", web + "chatmobile/rules"},
        {"/chatmobile/guild?id=3", "form", web + "chatmobile/guild?id=3"},
    };
    for (const auto& c : cases) {
        const std::string before = room->url();
        const auto fetched = net->urls().size();
        room->navigate(c.address, c.type);
        h->advance(20);
        EXPECT_EQ(room->url(), c.loaded.empty() ? before : c.loaded) << c.address;
        EXPECT_EQ(net->urls().size(), fetched + (c.loaded.empty() ? 0 : 1)) << c.address;
    }
}

TEST_F(ChatTest, ValuesInTheChatAddressesAreEscaped) {
    start("iphone");
    open();
    const std::string strip = std::string(kWebUrl) +
                              "chatmobile/msg_indicators?user_id=7&device_id=dev%207%26x%3d1&"
                              "width=216&version=2%2e2";
    EXPECT_EQ(Chat::msg_indicators_url(), strip);
    EXPECT_EQ(requested("chatmobile/msg_indicators"), std::vector<std::string>{strip});
    auto room = testsupport::queryOf(Chat::chatroom_url());
    EXPECT_EQ(
        room,
        (std::map<std::string, std::string>{
            {"user_id", "7"}, {"device_id", "dev 7&x=1"}, {"width", "320"}, {"version", "2.2"}}));
    EXPECT_EQ(Chat::chatroom_page_url(),
              std::string(kWebUrl) + "chatmobile/?user_id=7&device_id=dev%207%26x%3d1");
}

TEST_F(ChatTest, ANoticeTakesTheStripDownWhileItIsUp) {
    start("iphone");
    open();
    GameUtils::ShowNotice("Saved");
    EXPECT_FALSE(Chat::is_indicator_visible());
    h->advance(3000);
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_TRUE(Chat::is_indicator_visible());

    GameUtils::ShowNotice("Saved again");
    EXPECT_FALSE(Chat::is_indicator_visible());
    GamePages::ChangePage("store");  // closes the notice at once
    EXPECT_TRUE(Chat::is_indicator_visible());

    // A notice that ends while the room is open leaves the room alone.
    Chat::switch_to_chat();
    GameUtils::ShowNotice("Over the room");
    GameUtils::KillModal();
    EXPECT_TRUE(Chat::is_displaying_chatroom());
    EXPECT_FALSE(Chat::is_indicator_visible());
    h->tap(closeTab());
    EXPECT_TRUE(Chat::is_indicator_visible());
    EXPECT_FALSE(Chat::is_displaying_chatroom());
}

TEST_F(ChatTest, EveryMenuBarTabClosesTheRoomFirst) {
    start("iphone");
    open();
    Chat::switch_to_chat();
    h->advance(20);
    auto bar = GameUtils::GetButtonBar();
    h->tap(bar->child(0));  // home, on home: no page opens
    h->advance(20);
    EXPECT_FALSE(Chat::is_displaying_chatroom());
    EXPECT_TRUE(Chat::is_indicator_visible());
    EXPECT_EQ(globalRegistry.current_page_name, "home");
}

TEST_F(ChatTest, PlayerFetchStartsTheChatOnceAndARefusalHidesIt) {
    start("iphone", nullptr);
    user::info = player();
    user::storeUserInDB();
    user::info = nullptr;
    const json full = {{"success", 1},
                       {"data",
                        {{"user", {{"id", 7}, {"user_name", "wren"}}},
                         {"user_data", {{"id", 7}, {"user_name", "wren"}}},
                         {"unread_messages", json::array()}}}};
    net->script(std::string(kServerUrl) + "api/get_user",
                {.text = testsupport::signedReply(full, "test-salt0")});
    user::getUser(device_id, [] { Chat::show(); });
    h->advance(50);
    EXPECT_TRUE(Chat::is_initialized());
    EXPECT_TRUE(Chat::is_indicator_visible());

    net->script(
        std::string(kServerUrl) + "api/get_user",
        {.text = testsupport::signedReply(
             {{"success", 0}, {"error", "who?"}, {"account_unknown", true}}, "test-salt0")});
    user::getUser(device_id, {});
    h->advance(50);
    EXPECT_EQ(globalRegistry.current_page_name, "new_user");
    EXPECT_TRUE(Chat::is_hidden());
    EXPECT_TRUE(shownViews().empty());
}

TEST_F(ChatTest, ChatSettingTogglesRebuildAndShowTheOverlay) {
    start("ipad");
    user::storeUserInDB();
    GamePages::ChangePage("talk");
    user::toggleChatbar();
    EXPECT_EQ(user::info["chat_bar_enabled"], 0);
    EXPECT_TRUE(Chat::is_initialized());
    EXPECT_TRUE(Chat::is_hidden());
    user::toggleChatbar();
    h->advance(20);
    EXPECT_FALSE(Chat::is_hidden()) << "turned on while hidden: shown";
    EXPECT_TRUE(Chat::is_indicator_visible());
    EXPECT_EQ(globalRegistry.current_page_name, "talk");

    turn("landscapeLeft");
    EXPECT_TRUE(Chat::is_split_screen());
    user::toggleChatsplitscreen();
    h->advance(20);
    EXPECT_FALSE(Chat::is_split_screen());
    EXPECT_TRUE(Chat::is_indicator_visible()) << "the whole screen again, with the strip";
}

TEST_F(ChatTest, TheQuietRefreshRedrawsHomeOnlyWhenTheRoomDoesNotCoverIt) {
    start("iphone");
    open();
    int builds = 0;
    GamePages::registerPage("home", [&](const PageParams&) {
        ++builds;
        return GamePages::PageGroup{.group = display::newGroup()};
    });
    user::updateStats();
    EXPECT_EQ(builds, 1);
    Chat::switch_to_chat();
    user::updateStats();
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(Chat::is_displaying_chatroom());
}

// Runs the loop until the view's page has come over the real HTTP client.
void awaitPage(testsupport::GameClient& client, engine::network::CurlNetwork& curl,
               const engine::native::WebView& view) {
    client.harness().step();
    for (int round = 0; round < 200 && view.isLoading(); ++round) {
        curl.wait(25);
        client.harness().step();
    }
}

// The development server's chat pages, reached over the real HTTP client with escaped values.
TEST(ChatOnDevServer, TheRoomShowsThePlayerAndTheLayoutItWasAskedFor) {
    testsupport::DevServerRun server;
    testsupport::GameClient client{server.url(), server.salt()};
    auto& curl = client.useCurl({.connectTimeoutMs = 1500, .totalTimeoutMs = 1500});
    WEB_URL = server.url();
    device_id = "drossmoor-dev-device";
    user::info = player();
    user::info["data"]["id"] = 1;
    Chat::init();
    Chat::show();
    auto room = globalRegistry.webview_chat.lock();
    ASSERT_NE(room, nullptr);
    awaitPage(client, curl, *room);
    const std::string& text = room->page().text;
    EXPECT_NE(text.find("Signed in as mira"), std::string::npos) << text;
    EXPECT_NE(text.find("Room width 320, app version 2.2"), std::string::npos) << text;

    Chat::switch_to_chat();
    room->navigate("#chatminimize");  // the page's own link
    client.harness().step();
    EXPECT_FALSE(Chat::is_displaying_chatroom());
    EXPECT_TRUE(Chat::is_indicator_visible());
}

// tomas, of the Fogwardens, follows the room's link to his guild's room, his device kept.
TEST(ChatOnDevServer, AGuildMemberFollowsTheRoomsLinkToTheGuildRoom) {
    testsupport::DevServerRun server;
    testsupport::GameClient client{server.url(), server.salt()};
    auto& curl = client.useCurl({.connectTimeoutMs = 1500, .totalTimeoutMs = 1500});
    WEB_URL = server.url();
    device_id = "drossmoor-dev-device-2";
    user::info = player();
    user::info["data"]["id"] = 2;
    Chat::init();
    Chat::show();
    auto room = globalRegistry.webview_chat.lock();
    ASSERT_NE(room, nullptr);
    awaitPage(client, curl, *room);
    Chat::switch_to_chat();
    client.harness().step();
    auto link = client.harness().findText("Guild chat");
    ASSERT_NE(link, nullptr) << room->page().text;
    client.harness().tap(link);
    awaitPage(client, curl, *room);
    EXPECT_NE(room->page().text.find("Guild chat: Fogwardens"), std::string::npos)
        << room->page().text;
    EXPECT_EQ(testsupport::queryOf(room->url()).at("device_id"), "drossmoor-dev-device-2");
    EXPECT_TRUE(Chat::is_displaying_chatroom());
}

}  // namespace

TEST_F(ChatTest, TheStripLiesAbovePagesAndBelowEveryModal) {
    struct Case {
        const char* name;
        bool modalFirst;  // the modal is up before the chat shows
        void (*raise)();
    };
    const Case cases[] = {
        {"an error box", false, [] { GameUtils::ShowError("Out of gold"); }},
        {"an error box up before the chat", true, [] { GameUtils::ShowError("Out of gold"); }},
        {"a notice", false, [] { GameUtils::ShowNotice("Saved"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start("iphone");
        open();
        GamePages::ChangePage("store");
        h->advance(20);
        EXPECT_GT(drawnAt(strip()), drawnAt(globalRegistry.current_page.lock()))
            << "a page built after the chat showed lies under the strip";
        if (c.modalFirst) {
            Chat::hide();
            c.raise();
            Chat::show();
        } else {
            c.raise();
        }
        h->advance(20);
        auto modal = globalRegistry.modal.lock();
        ASSERT_NE(modal, nullptr);
        strip()->setVisible(true);  // a notice hides the strip; its place in the order still counts
        EXPECT_GT(drawnAt(modal), drawnAt(strip()));
    }
}
