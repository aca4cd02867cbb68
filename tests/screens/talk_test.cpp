// The talk page and the web view page against the development server: the two rows, the chat
// settings by platform and their toggles, the chat row's two ways into the room, and the web
// view that shows only the game's own sites.
#include "screens/talk.hpp"

#include <gtest/gtest.h>

#include "chat.hpp"
#include "engine/system.hpp"
#include "engine/web_view.hpp"
#include "models/model-user/model-user.hpp"
#include "protocol/settings.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "screens/webview.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// Drives the talk and webview pages on a simulated device and judges them by the texts and
// pictures on show, the requests the server counted, and the shared state in user::info and
// globalRegistry. SetUp points the configuration at the fixture's own server, signs mira in and
// turns both chat settings on, so a test that wants one off clears it before opening the page. The
// subclasses of Talk change only the device profile given to the constructor. Tests that need the
// strip call Chat::init and then Chat::show before they open the page.
constexpr const char* kChatOn = "images/buttons/communicate_chat_DN.png";
// The DN picture stands for a setting that is on and the UP picture for one that is off, so a test
// picks the picture by the state it expects to find.
constexpr const char* kChatOff = "images/buttons/communicate_chat_UP.png";
constexpr const char* kSplitOn = "images/buttons/communicate_screen_DN.png";

// The name must be one that profileNamed knows, since the result is dereferenced at once.
engine::system::DeviceProfile profile(const char* name) {
    return *engine::system::profileNamed(name);
}

class Talk : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The device is fixed at construction and TEST_F passes no arguments, so a test on another
    // device needs a subclass whose default constructor hands over its profile.
    explicit Talk(engine::system::DeviceProfile device = engine::system::defaultProfile())
        : ScreenFixture({.device = std::move(device), .devServer = true}) {
        GamePages::registerScreens();
    }
    // The configuration of a build whose web server and sites are the development server.
    void SetUp() override {
        // The port is known only at run time. Using this one address for each of the sites lets
        // received() count what the web view loads.
        const std::string url = server().url();
        loadConfig(protocol::Settings::fromJson({{"server_url", SERVER_URL},
                                                 {"web_url", url},
                                                 {"maker_site_url", url},
                                                 {"howto_site_url", url},
                                                 {"main_site_url", url},
                                                 {"devserver_host", "127.0.0.1"},
                                                 {"devserver_port", server().port()},
                                                 {"api_salt", gen_config["api_salt"]},
                                                 {"facebook_appid", "12345678901"},
                                                 {"flurry_app_key", "ABCDEFGHIJ0123456789"}}));
        screens_test::signInAsMira(*this);
        user::info["chat_bar_enabled"] = 1;
        user::info["chat_splitscreen_enabled"] = 1;
    }
    // The row's title, tapped.
    void tapRow(const std::string& title) {
        harness().tap(harness().findText(title));
        harness().advance(400);
    }
};

TEST_F(Talk, APhoneOffersTheChatBarWhoseButtonTurnsItOffAndOnAgain) {
    open("talk");
    EXPECT_TRUE(showing("Get help from the community"));
    EXPECT_TRUE(showing("Live global chat and guild chat"));
    EXPECT_TRUE(showing("Toggle top chat bar"));
    EXPECT_FALSE(showing("Toggle landscape split screen"));
    // Calling back() on an empty list is undefined, so the test stops here if no sound was played.
    ASSERT_FALSE(played().empty());
    EXPECT_EQ(played().back().file.filename(), "Rakkle_CommunicateClick.mp3");

    tapImage(kChatOn);
    harness().advance(400);
    EXPECT_EQ(num(field(user::info, "chat_bar_enabled")), 0);
    EXPECT_EQ(globalRegistry.current_page_name, "talk");
    // image() gives null when the picture is not on show, so the on picture must be gone and not
    // merely joined by the off one.
    EXPECT_EQ(image(kChatOn), nullptr);
    tapImage(kChatOff);
    harness().advance(400);
    EXPECT_EQ(num(field(user::info, "chat_bar_enabled")), 1);
    EXPECT_NE(image(kChatOn), nullptr);
}

TEST_F(Talk, WithTheChatBarOffTheChatRowOpensTheRoomPageWithThePlayerAndDeviceOnly) {
    user::info["chat_bar_enabled"] = 0;
    open("talk");
    tapRow("Chat");
    // Asserted rather than expected, because the parameters of the current page are dereferenced
    // next.
    ASSERT_EQ(globalRegistry.current_page_name, "webview");
    const std::string url = textForm(field(*globalRegistry.current_page_params, "url"));
    EXPECT_EQ(url, Chat::chatroom_page_url());
    EXPECT_EQ(url.find("width="), std::string::npos);
    // The page loads after the tap has been handled, so the test keeps running until the server
    // has counted the one request for the room.
    ASSERT_TRUE(runUntil([&] { return received("chatmobile/") == 1; }));
}

TEST_F(Talk, WithTheChatBarOnTheChatRowOpensTheRoomOverThePage) {
    Chat::init();
    Chat::show();
    open("talk");
    tapRow("Chat");
    EXPECT_EQ(globalRegistry.current_page_name, "talk");
    EXPECT_TRUE(Chat::is_displaying_chatroom());
}

TEST_F(Talk, AModalsVeilLiesOverTheChatStrip) {
    Chat::init();
    Chat::show();
    open("talk");
    // Without a strip on show there would be nothing for the veil to cover, and the loop below
    // would pass without testing anything.
    ASSERT_TRUE(Chat::is_indicator_visible());
    GameUtils::ShowError("Out of gold");
    harness().advance(20);
    // Other layout findings are let through here; only one that contains "above veil" fails the
    // test.
    for (const std::string& finding : layoutFindings()) {
        EXPECT_EQ(finding.find("above veil"), std::string::npos) << finding;
    }
}

// On each device the chat reaches: the talk page's chat row and the strip's "Chat" link open the
// room; in split screen the room is open already, beside the game.
struct Device {
    const char* profile;
    const char* orientation;
    // True where the room is expected beside the game, which among the cases below is only the
    // ipad in landscapeLeft.
    bool split;
};

class TalkOnEachDevice : public Talk, public ::testing::WithParamInterface<Device> {
  protected:
    // gtest sets the parameter before it builds the fixture, so GetParam() can already choose the
    // profile for the base class.
    TalkOnEachDevice() : Talk(profile(GetParam().profile)) {}
    // Locks the weak reference once and keeps the room alive for the whole wait. If there is no
    // room the condition never holds, and the text is searched only after loading has ended.
    bool roomShows(const std::string& text) {
        auto room = globalRegistry.webview_chat.lock();
        return runUntil([&] {
            return room && !room->isLoading() && room->page().text.find(text) != std::string::npos;
        });
    }
    // The strip's link, told from the chat row by starting within the strip at the top.
    void tapStripLink() {
        for (const auto& text : harness().texts()) {
            if (text->text() == "Chat" && text->contentBounds().yMin < Chat::get_top_msg_height()) {
                harness().tap(text);
                harness().advance(400);
                return;
            }
        }
        // Reached only when no text qualified, since the loop returns after its first tap. The
        // failure is not fatal, so the caller's next check still runs.
        ADD_FAILURE() << "no Chat link in the strip";
    }
};

TEST_P(TalkOnEachDevice, TheChatRowAndTheStripsLinkOpenTheRoom) {
    // Set before the chat and the page are brought up, so both start in the orientation under
    // test.
    engine::system::current().changeOrientation(GetParam().orientation);
    Chat::init();
    Chat::show();
    open("talk");
    ASSERT_TRUE(roomShows("Global chat"));
    EXPECT_EQ(Chat::is_split_screen(), GetParam().split);
    tapRow("Chat");
    EXPECT_TRUE(Chat::is_displaying_chatroom());
    EXPECT_EQ(globalRegistry.current_page_name, "talk");
    // Split screen has no strip and so no link to tap; closing and reopening the room is tested on
    // the other three cases.
    if (GetParam().split) {
        EXPECT_FALSE(Chat::is_indicator_visible()) << "no strip beside the room";
        return;
    }
    harness().tap(harness().findByData("chat_close"));
    harness().advance(400);
    // Waits for the strip to be back and for the screen to be idle, so the tap on the link does
    // not land while the room is still closing.
    ASSERT_TRUE(runUntil([&] { return Chat::is_indicator_visible() && !busy(); }));
    EXPECT_FALSE(Chat::is_displaying_chatroom());
    tapStripLink();
    EXPECT_TRUE(Chat::is_displaying_chatroom());
}

INSTANTIATE_TEST_SUITE_P(Devices, TalkOnEachDevice,
                         ::testing::Values(Device{"iphone", "portrait", false},
                                           Device{"android", "portrait", false},
                                           Device{"ipad", "portrait", false},
                                           Device{"ipad", "landscapeLeft", true}),
                         [](const ::testing::TestParamInfo<Device>& info) {
                             // The orientation is part of the name because the two ipad cases
                             // would otherwise share one, and gtest requires unique names made of
                             // letters, digits and underscores.
                             return std::string(info.param.profile) + "_" + info.param.orientation;
                         });

class TalkOnAnIpad : public Talk {
  protected:
    TalkOnAnIpad() : Talk(profile("ipad")) {}
};

TEST_F(TalkOnAnIpad, OffersBothSettingsAndTheSplitScreenButtonTurnsItsSettingOff) {
    open("talk");
    EXPECT_TRUE(showing("Toggle top chat bar"));
    EXPECT_TRUE(showing("Toggle landscape split screen"));
    tapImage(kSplitOn);
    harness().advance(400);
    EXPECT_EQ(num(field(user::info, "chat_splitscreen_enabled")), 0);
    // The bar's setting stays at 1, which shows that the two buttons do not write to the same
    // setting.
    EXPECT_EQ(num(field(user::info, "chat_bar_enabled"), 1), 1);
}

class TalkElsewhere : public Talk {
  protected:
    // Changes only the platform name of the default profile, so a difference from the phone tests
    // comes from "Linux" and not from another screen. It is static because it runs before the
    // object's base is built.
    static engine::system::DeviceProfile desktop() {
        auto device = engine::system::defaultProfile();
        device.platformName = "Linux";
        return device;
    }
    TalkElsewhere() : Talk(desktop()) {}
};

TEST_F(TalkElsewhere, ShowsOnlyTheRowsAndTheChatRowAlwaysOpensTheRoomPage) {
    open("talk");
    EXPECT_TRUE(showing("Forums"));
    EXPECT_FALSE(showing("Toggle top chat bar"));
    tapRow("Chat");
    EXPECT_EQ(globalRegistry.current_page_name, "webview");
}

TEST_F(Talk, TheForumsRowShowsTheForumPageInTheWebView) {
    open("talk");
    tapRow("Forums");
    EXPECT_EQ(globalRegistry.current_page_name, "webview");
    EXPECT_TRUE(runUntil([&] { return received("boards/trinkle/") == 1; }));
    EXPECT_FALSE(showing("This page cannot be shown here"));
}

TEST_F(Talk, TheWebViewOpensOnlyTheGamesSitesAndSaysSoForOthers) {
    // Without a url parameter the address falls back to the boards page. Paths are joined to url()
    // without a slash of their own.
    EXPECT_EQ(GamePages::WebViewAddress(json::object()), server().url() + "boards/trinkle/");
    EXPECT_EQ(GamePages::WebViewAddress({{"url", server().url() + "howto"}}),
              server().url() + "howto");
    // The second case keeps the host and path of the first and moves only the port by one, so
    // matching the host is not enough. The last case cannot be read as an address and must simply
    // be refused.
    const struct {
        std::string url;
        bool opens;
    } cases[] = {
        {server().url() + "howto", true},
        {"http://127.0.0.1:" + std::to_string(server().port() + 1) + "/howto", false},
        {"https://elsewhere.invalid/boards/trinkle/", false},
        {"file:///etc/passwd", false},
        {"not an address", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GamePages::WebViewMayOpen(c.url), c.opens) << c.url;
    }

    // The webview page itself opens even for a foreign address; the notice takes the place of the
    // site.
    open("webview", {{"url", "https://elsewhere.invalid/page"}});
    EXPECT_TRUE(showing("This page cannot be shown here"));
    open("webview", {{"url", server().url() + "howto"}});
    EXPECT_FALSE(showing("This page cannot be shown here"));
    EXPECT_TRUE(runUntil([&] { return received("howto") == 1; }));
}

}  // namespace
