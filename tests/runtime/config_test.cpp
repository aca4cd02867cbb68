/*
 * Checks the game's configuration: display settings per device, addresses, sizes that follow the
 * orientation, and the colour palette. Configuration lives in globals, so ConfigTest builds a
 * headless engine with a chosen device, resets the globals, loads the settings and resets the
 * configuration again afterwards. Orientation tests then set the player record and turn the device
 * before they read widths or call syncConfigOrientation(). The last test starts the real program
 * and measures its screenshot.
 */
#include "runtime/config.hpp"
#include "runtime/config-trinkle.hpp"

#include <gtest/gtest.h>

#include "engine/system.hpp"
#include "engine/testing/harness.hpp"
#include "main.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "tests/support/paths.hpp"

namespace {

namespace display = engine::display;

TEST(DisplaySettings, ContentSizeTableAtItsBoundaries) {
    struct Case {
        const char* model;
        int w, h;
        double contentHeight;
        const char* scale;
    };
    // The rows sit on both sides of the limits. On an iPhone a height of 960 still gives 480 and
    // 961 gives 568. The Nexus rows share a width of 1000: 1720 still gives 512, and 1780 gives
    // 570. The iPad gives 480 at either resolution.
    const Case cases[] = {
        {"iPad", 768, 1024, 480, "zoomStretch"}, {"iPad Simulator", 1536, 2048, 480, "zoomStretch"},
        {"iPhone", 640, 1136, 568, "letterBox"}, {"iPhone", 640, 961, 568, "letterBox"},
        {"iPhone", 640, 960, 480, "letterBox"},  {"iPhone Simulator", 320, 480, 480, "letterBox"},
        {"Nexus", 1000, 1780, 570, "letterBox"}, {"Nexus", 1000, 1670, 512, "letterBox"},
        {"Nexus", 1000, 1720, 512, "letterBox"},
    };
    for (const auto& c : cases) {
        auto s = config::displaySettingsFor(c.model, c.w, c.h);
        EXPECT_EQ(s.contentWidth, 320) << c.model;
        EXPECT_EQ(s.contentHeight, c.contentHeight) << c.model << " " << c.w << "x" << c.h;
        EXPECT_EQ(s.scale, c.scale) << c.model;
    }
    auto s = config::displaySettingsFor("iPhone", 640, 1136);
    // ASSERT ends the test here if the size is wrong, so the lines below do not index past the
    // end.
    ASSERT_EQ(s.imageSuffix.size(), 2u);
    EXPECT_EQ(s.imageSuffix[0].suffix, "@2x");
    EXPECT_EQ(s.imageSuffix[0].minScale, 1.5);
    EXPECT_EQ(s.imageSuffix[1].minScale, 3);
    EXPECT_EQ(s.notificationTypes, (std::vector<std::string>{"badge", "sound", "alert"}));
}

// A headless engine with the device of the named profile and the configuration loaded.
class ConfigTest : public ::testing::Test {
  protected:
    // May be called several times in a test and starts afresh each time. The profile must be a
    // known name, as the lookup result is dereferenced unchecked.
    void start(const std::string& profile) {
        // Destroys the old harness before the next one is built. The assignment alone would build
        // the new one while the old still lived, and destroy the old one last.
        harness_.reset();
        harness_ = std::make_unique<engine::testing::Harness>();
        harness_->runtime().install(std::make_unique<engine::system::Device>(
            *engine::system::profileNamed(profile), testsupport::freshDir("config")));
        resetGameGlobals();
        loadConfig(protocol::Settings::fromJson(settings()));
    }
    static nlohmann::json settings() {
        return {{"server_url", "https://api.example.invalid/"},
                {"web_url", "https://www.example.invalid/"},
                {"devserver_host", "127.0.0.1"},
                {"devserver_port", 9601},
                {"api_salt", "0123456789"},
                {"facebook_appid", "12345678901"},
                {"flurry_app_key", "ABCDEFGHIJ0123456789"}};
    }
    void turn(const std::string& orientation) {
        engine::system::current().changeOrientation(orientation);
    }
    // The loaded configuration is global and would outlast the fixture, so it is cleared for the
    // next test.
    void TearDown() override { resetConfig(); }

    std::unique_ptr<engine::testing::Harness> harness_;
};

TEST_F(ConfigTest, AddressesFollowDevModeWhenLoaded) {
    start("iphone");
    EXPECT_EQ(SERVER_URL, "https://api.example.invalid/");
    EXPECT_EQ(WEB_URL, "https://www.example.invalid/");
    EXPECT_EQ(gen_config["api_salt"], "0123456789");
    EXPECT_FALSE(gen_config.contains("howto_site_url")) << "a site not in the settings";
    auto withSites = settings();
    withSites["maker_site_url"] = "https://maker.example.invalid/";
    loadConfig(protocol::Settings::fromJson(withSites));
    EXPECT_EQ(gen_config["maker_site_url"], "https://maker.example.invalid/");
    // The addresses are chosen while loading, so the flag has to be set before loadConfig() runs
    // again.
    debug_devmode = true;
    loadConfig(protocol::Settings::fromJson(withSites));
    EXPECT_EQ(SERVER_URL, "http://127.0.0.1:9601/");
    EXPECT_EQ(WEB_URL, "http://127.0.0.1:9601/");
    // In dev mode these sites point at the dev server, even the two that the settings do not name.
    for (const char* site : {"maker_site_url", "howto_site_url", "main_site_url"}) {
        EXPECT_EQ(gen_config[site], "http://127.0.0.1:9601/") << site;
    }
    EXPECT_EQ(APP_LABEL, "trinkle");
    EXPECT_EQ(overall_config["app_version"], 2.2);
}

TEST_F(ConfigTest, GameWidthPerDeviceOrientationAndSplitScreen) {
    struct Case {
        const char* profile;
        const char* orientation;
        int split;
        bool canLandscape;
        double width;
    };
    // The width halves from 320 to 160 when three things meet: an iPad, a landscape orientation
    // and split chat switched on. If one is missing, as in the phone rows or the iPad with split
    // 0, it stays at 320.
    const Case cases[] = {
        {"iphone", "landscapeLeft", 1, false, 320}, {"android", "landscapeRight", 1, false, 320},
        {"ipad", "portrait", 1, true, 320},         {"ipad", "landscapeLeft", 0, true, 320},
        {"ipad", "landscapeLeft", 1, true, 160},    {"ipad", "landscapeRight", 1, true, 160},
    };
    for (const auto& c : cases) {
        start(c.profile);
        // Has to come after start(), which clears the player record.
        user::info = {{"chat_splitscreen_enabled", c.split}};
        turn(c.orientation);
        EXPECT_EQ(canLandscape(), c.canLandscape) << c.profile;
        EXPECT_EQ(gameWidth(), c.width) << c.profile << " " << c.orientation << " " << c.split;
        EXPECT_EQ(gameHeight(), 480);
        EXPECT_EQ(orientationMultiplier(), 1);
    }
    // Starting again drops the record of the last row, so its split chat setting is gone and the
    // width is full.
    start("ipad");
    turn("landscapeLeft");
    EXPECT_EQ(gameWidth(), 320) << "no player record yet";
}

TEST_F(ConfigTest, IpadLandscapeWithSplitChatAndBackRestoresTheSevenSizes) {
    start("ipad");
    user::info = {{"chat_splitscreen_enabled", 1}};
    // The test sets the stage size by hand to go with each turn: 480 x 320 for landscape, and 320
    // x 480 again for portrait below.
    harness_->stage().setContentSize(480, 320);
    turn("landscapeLeft");
    syncConfigOrientation();
    // Three quarters of the normal size: 267 becomes 200.25, and the scroll offset goes from 80 to
    // 60.
    EXPECT_DOUBLE_EQ(num(game_config["nug_width_full"]), 267 * 0.75);
    EXPECT_DOUBLE_EQ(num(gen_config["scroll_offset"]), 60);
    syncConfigOrientation();  // already changed: stays
    // A second shrink would give 150.1875, so the sync has to know that it was already applied.
    EXPECT_DOUBLE_EQ(num(game_config["nug_width_full"]), 267 * 0.75);
    harness_->stage().setContentSize(320, 480);
    turn("portrait");
    syncConfigOrientation();
    // Six of the seven sizes are in game_config; the seventh, scroll_offset, is in gen_config and
    // is checked after the loop.
    const std::pair<const char*, double> sizes[] = {
        {"nug_width_full", 267},      {"nug_height_small", 34}, {"nug_height_full", 55},
        {"nug_height_full_snug", 48}, {"button_width", 72},     {"icon_scale_small", 17}};
    for (auto [key, value] : sizes) {
        EXPECT_EQ(num(game_config[key]), value) << key;
    }
    EXPECT_EQ(num(gen_config["scroll_offset"]), 80);
}

TEST_F(ConfigTest, IpadLandscapeWithoutSplitKeepsTheSizes) {
    start("ipad");
    user::info = {{"chat_splitscreen_enabled", 0}};
    harness_->stage().setContentSize(480, 320);
    turn("landscapeRight");
    syncConfigOrientation();
    EXPECT_EQ(num(game_config["nug_width_full"]), 267);
    // With split chat off nothing was adjusted, so the key must not exist at all.
    EXPECT_FALSE(game_config.contains("orientation_adjust"));
}

TEST_F(ConfigTest, CanLandscapeWithKillModalClosesTheModalEvenOnAPhone) {
    start("iphone");
    auto modal = display::newGroup();
    display::newRect(modal.get(), 0, 0, 10, 10);
    globalRegistry.modal = modal;
    globalRegistry.modal_mode = true;
    // The answer is still false for a phone; closing the modal is a side effect that does not
    // depend on it.
    EXPECT_FALSE(canLandscape(true));
    // The test still holds the group, so it can ask whether it is alive after the modal was
    // closed.
    EXPECT_FALSE(modal->alive());
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_FALSE(canLandscape(true));  // nothing open: nothing to close
}

// Roles that share a colour must stay equal, so changing a shared colour in one place alone fails
// here.
TEST(Palette, RolesShareTheirNamedColours) {
    EXPECT_EQ(cl_goodthings, cl_green);
    EXPECT_EQ(cl_rare_9, cl_red);
    EXPECT_EQ(cl_red, cl_badbuttonbg);
    EXPECT_EQ(cl_rare_10, cl_gold);
    EXPECT_EQ(cl_contentbg.a, 230);
    EXPECT_EQ(cl_contentbg.color(0).a, 0);  // every fill with it states its own alpha
    // Without an argument color() gives full alpha, 255; the argument in the line above replaces
    // the stored alpha of 230.
    EXPECT_EQ(cl_infotext.color(), (display::Color{250, 230, 145, 255}));
    EXPECT_EQ(cl_buttonbg_gradient.bottom, (ColorTriple{94, 17, 0}));
    EXPECT_EQ(cl_badbuttonbg_gradient.bottom, (ColorTriple{255, 36, 8}));
    EXPECT_EQ(cl_goodbuttonbg_gradient.bottom, (ColorTriple{106, 99, 38}));
    EXPECT_EQ(cl_coolbuttonbg_gradient.bottom, (ColorTriple{9, 80, 135}));
}

TEST(Palette, LookupByNameAnswersClearlyForUnknownNames) {
    // Checked with ASSERT because the next line dereferences the pointer.
    ASSERT_NE(paletteColor("cl_rare_200"), nullptr);
    EXPECT_EQ(*paletteColor("cl_rare_200"), (ColorTriple{102, 254, 203}));
    EXPECT_EQ(paletteColor("cl_nosuchrole"), nullptr);
    // Colours and gradients are looked up separately: a gradient's name finds no colour, and a
    // colour's name no gradient.
    EXPECT_EQ(paletteColor("cl_buttonbg_gradient"), nullptr);
    ASSERT_NE(paletteGradient("cl_coolbuttonbg_gradient"), nullptr);
    EXPECT_EQ(paletteGradient("cl_red"), nullptr);
}

TEST(App, IpadDeviceOpensAtTheIpadContentSize) {
    auto dir = testsupport::freshDir("ipad-shot");
    struct Case {
        const char* device;
        const char* size;
    };
    // The sizes follow from the content size. On the iPad 320 x 480 is scaled by 768 / 320 = 2.4,
    // which makes 768 x 1152; on the iPhone 320 x 568 is doubled to 640 x 1136.
    const Case cases[] = {{"ipad", "768 x 1152"}, {"iphone", "640 x 1136"}};
    for (const auto& c : cases) {
        std::string file = dir + "/" + c.device + ".png";
        std::string cmd = testsupport::binaryDir() + "/drossmoor --device " + c.device +
                          " --data-dir " + dir + " --headless --screenshot " + file +
                          " --after 10 >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << c.device;
        // The file tool prints a PNG's size as "width x height". The status of the pipeline is
        // that of grep, so 0 means the size was found.
        std::string probe = "file " + file + " | grep -q '" + c.size + "'";
        EXPECT_EQ(std::system(probe.c_str()), 0) << c.device << " should be " << c.size;
    }
}

}  // namespace
