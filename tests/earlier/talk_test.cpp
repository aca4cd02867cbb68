// The earlier talk page against the development server: the chat settings' buttons by the
// player record, the box by what the device's chat supports, and a toggle sent through the model.
#include "earlier/talk.hpp"

#include <gtest/gtest.h>

#include "earlier/screens.hpp"
#include "engine/system.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/store.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"
#include "tests/support/devserver_run.hpp"

namespace {

using nlohmann::json;

// The label names what a tap will do, not the present state: a chat bar that is on offers "Turn
// Off" in the bad colour. An absent setting, 1 and "1" all count as on, and 0 counts as off.
TEST(EarlierChatToggle, OnUntilTurnedOffAsOnTheLivePage) {
    const struct {
        json setting;
        const char* label;
        const char* color;
    } cases[] = {{json(), "Turn Off", "bad"},
                 {1, "Turn Off", "bad"},
                 {"1", "Turn Off", "bad"},
                 {0, "Turn On", "good"}};
    for (const auto& c : cases) {
        // The raw value passes through the settings reader, so its handling of null, numbers and
        // strings is tested along with the button's look.
        const auto settings = records::readChatSettings({{"chat_bar_enabled", c.setting}});
        auto look = earlier::GamePages::ChatToggle(settings.chat_bar_enabled);
        EXPECT_EQ(look.label, c.label) << c.setting;
        EXPECT_EQ(look.color, c.color) << c.setting;
    }
}

// The desktop is the default profile with its platform name replaced. Other names are looked up,
// and the result is dereferenced unchecked, so the name must be one that profileNamed knows.
engine::system::DeviceProfile device(const char* name) {
    if (std::string(name) == "linux") {
        auto desktop = engine::system::defaultProfile();
        desktop.platformName = "Linux";
        return desktop;
    }
    return *engine::system::profileNamed(name);
}

// Each supported setting adds 70 units to the box: 130 with neither, 200 with the chat bar and 270
// with the split screen as well.
TEST(EarlierTalk, TheBoxAndTheSettingsFollowWhatTheDevicesChatSupports) {
    const struct {
        const char* device;
        double box;
        bool chatBar, splitScreen;
    } cases[] = {
        {"linux", 130, false, false}, {"iphone", 200, true, false}, {"ipad", 270, true, true}};
    for (const auto& c : cases) {
        // A new screen for each case, because the profile is set at construction. The box height
        // is read while that screen is still alive, since it depends on the device.
        testsupport::ScreenFixture screen({.device = device(c.device)});
        loadConfig(protocol::Settings::load(testsupport::shippedSettingsPath()));
        earlier::GamePages::UseRouter(earlier::GamePages::screens());
        earlier::GamePages::ChangePage("talk");
        screen.harness().advance(400);
        EXPECT_DOUBLE_EQ(earlier::GamePages::TalkBoxHeight(), c.box) << c.device;
        // The community text must show on all three devices, so a missing toggle cannot be
        // explained by a page that failed to build.
        EXPECT_TRUE(screen.showing("Get help from the community")) << c.device;
        EXPECT_EQ(screen.showing("Toggle top chat bar"), c.chatBar) << c.device;
        EXPECT_EQ(screen.showing("Toggle landscape split screen"), c.splitScreen) << c.device;
    }
}

TEST(EarlierTalk, TurnOffSendsTheToggleAndTheButtonTurnsOn) {
    testsupport::ScreenFixture screen({.device = device("iphone"), .devServer = true});
    screens_test::signInAsMira(screen);
    // Set after signing in, which supplies the player's record, so that the test starts from an
    // explicit "on".
    user::info["chat_bar_enabled"] = 1;
    earlier::GamePages::UseRouter(earlier::GamePages::screens());
    earlier::GamePages::ChangePage("talk");
    screen.harness().advance(400);
    screen.harness().tap(screen.harness().findText("Turn Off"));
    screens_test::awaitReplies(screen);
    // The record must hold 0 as well as the button reading "Turn On", so both the model and the
    // rebuilt page are checked.
    EXPECT_EQ(num(field(user::info, "chat_bar_enabled")), 0);
    EXPECT_EQ(globalRegistry.current_page_name, "talk");
    EXPECT_TRUE(screen.showing("Turn On"));
}

}  // namespace
