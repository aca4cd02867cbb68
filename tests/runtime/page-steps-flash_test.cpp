// The flash picture of a page spans the game's width, which is half the screen while the chat
// shares a landscape iPad screen.
#include "runtime/pages.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/resources.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "tests/support/paths.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace display = engine::display;

// A resource folder whose only picture, one of the app's backgrounds, is the page's flash.
std::string resourcesWithFlash(const std::string& page) {
    // The folder is laid out like the app's resources, images/menu_pages under a fresh root, so
    // that the game finds the picture by its usual relative path.
    const auto folder =
        std::filesystem::path(testsupport::freshDir("split-flash")) / "images" / "menu_pages";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(
        std::filesystem::path(testsupport::assetsDir()) / "images" / "home_bg.jpg",
        folder / ("flash_" + page + "_bg.jpg"));
    // Two steps up, past menu_pages and images, lead back to the root that setRoot needs.
    return folder.parent_path().parent_path().string();
}

class SplitScreenFlash : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    SplitScreenFlash() : ScreenFixture({.device = *engine::system::profileNamed("ipad")}) {
        loadConfig(protocol::Settings::fromJson({{"server_url", "https://api.example.invalid/"},
                                                 {"web_url", "https://www.example.invalid/"},
                                                 {"devserver_host", "127.0.0.1"},
                                                 {"devserver_port", 9601},
                                                 {"api_salt", "0123456789"},
                                                 {"facebook_appid", "12345678901"},
                                                 {"flurry_app_key", "ABCDEFGHIJ0123456789"}}));
        stubPages({"home", "stash"});
        // From here on images come from the folder with the single flash picture, so the root is
        // changed only after the fixture has set itself up.
        engine::resources::setRoot(resourcesWithFlash("stash"));
        // The split needs this player setting as well as the landscape iPad screen set up around
        // it.
        user::info = {{"chat_splitscreen_enabled", 1}};
        engine::system::current().changeOrientation("landscapeLeft");
    }
};

TEST_F(SplitScreenFlash, FlashIsScaledToTheGameWidthNotTheScreen) {
    // If the split were not in force, the game would be as wide as the stage and the checks below
    // could not tell one width from the other.
    ASSERT_EQ(gameWidth(), display::stage().contentWidth() / 2);
    GamePages::ChangePage("home");
    harness().advance(300);
    // The clock is not advanced after this change, so the search below runs while the flash is
    // still up.
    GamePages::ChangePage("stash");
    std::shared_ptr<display::Image> flash;
    for (const auto& object : harness().objects()) {
        auto image = std::dynamic_pointer_cast<display::Image>(object);
        if (image && image->path().find("flash_stash") != std::string::npos) {
            flash = image;
        }
    }
    ASSERT_NE(flash, nullptr);
    auto bounds = flash->contentBounds();
    EXPECT_DOUBLE_EQ(bounds.xMin, 0);
    EXPECT_DOUBLE_EQ(bounds.xMax, gameWidth());
    // The height follows from the picture's own proportions, with its top at 0. A picture of 400
    // by 600 shown 512 wide would have to end at 512 * 600 / 400 = 768.
    EXPECT_DOUBLE_EQ(bounds.yMax, gameWidth() * flash->height() / flash->width())
        << "its proportions kept";
}

}  // namespace
