// A damaged device-id file never loses the account: the next start takes the id the server
// accepted back from protected storage, and where nothing kept it the log-in dialog signs the
// device in again. The saved row stays throughout.
#include "startup.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/files.hpp"
#include "engine/secure.hpp"
#include "engine/system.hpp"
#include "main.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/db-utils.hpp"
#include "runtime/overlay.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "screens/screens.hpp"
#include "tests/support/paths.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The development server's mira signed in on this device.
constexpr const char* kMirasDevice = "drossmoor-dev-device";
constexpr const char* kMirasPassword = "moonstone";

enum class Damage { Missing, Empty, Truncated, Garbage, Directory };

void damage(const fs::path& file, Damage how) {
    fs::remove(file);
    switch (how) {
        case Damage::Missing:
            break;
        case Damage::Empty:
            ASSERT_TRUE(engine::files::writeFile(file, ""));
            break;
        case Damage::Truncated:
            // Still reads as an id, but not the one the server knows.
            ASSERT_TRUE(engine::files::writeFile(file, std::string(kMirasDevice).substr(0, 11)));
            break;
        case Damage::Garbage:
            ASSERT_TRUE(engine::files::writeFile(file, "\x01\xfe not an id\n"));
            break;
        case Damage::Directory:
            fs::create_directories(file);
            break;
    }
}

class DamagedDeviceId : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    DamagedDeviceId() : ScreenFixture({.devServer = true}) {}
    ~DamagedDeviceId() override {
        startup::reset();
        dbBase::setDocumentsDirectory("");
    }

    // The last run signed mira in on her device.
    void signedInLastRun() {
        dir = testsupport::freshDir("device-id");
        ASSERT_TRUE(engine::files::writeFile(dir / "device-id", std::string(kMirasDevice) + "\n"));
        engine::files::Directories files(dir);
        dbBase::setDocumentsDirectory(files.documents().string());
        user::info = {{"id", 1}, {"data", {{"user_name", "mira"}}}};
        user::storeUserInDB();
        startApp();
        ASSERT_TRUE(settlesOn("home"));
    }

    // One start of the app on the data directory, as the app makes it.
    void startApp() {
        startup::reset();
        resetGameGlobals();
        GamePages::registerScreens();
        auto& runtime = harness().runtime();
        runtime.install(std::make_unique<engine::files::Directories>(dir));
        runtime.install(
            std::make_unique<engine::secure::Storage>(dir / engine::secure::Storage::kFileName));
        runtime.install(
            std::make_unique<engine::system::Device>(engine::system::defaultProfile(), dir));
        const json settings = {{"server_url", server().url()},
                               {"web_url", server().url()},
                               {"api_salt", server().salt()},
                               {"facebook_appid", "1"},
                               {"flurry_app_key", "K"}};
        startup::start({protocol::Settings::fromJson(settings), (dir / "DEV.json").string()});
    }

    bool settlesOn(const std::string& page, bool inDialog = false) {
        return runUntil([&] {
            return !busy() && globalRegistry.current_page_name == page &&
                   globalRegistry.modal_mode == inDialog;
        });
    }

    void expectAskedToLogIn() {
        ASSERT_TRUE(settlesOn("new_user", true));
        EXPECT_TRUE(showing("This device is no longer signed in to your account."));
        EXPECT_EQ(formText("username_login"), "mira");
        EXPECT_EQ(user::getDBUser()["id"], 1) << "the account's row stays";
    }

    void logIn() {
        GameUtils::FormInput("password")->setText(kMirasPassword);
        auto submit = harness().findText("Submit");
        ASSERT_NE(submit, nullptr);
        harness().tap(submit);
        ASSERT_TRUE(settlesOn("home"));
    }

    fs::path dir;
};

TEST_F(DamagedDeviceId, TheAccountComesBackWithoutTypingOrThroughTheLogIn) {
    struct Case {
        const char* name;
        Damage damage;
        bool copyKept;  // the protected storage survived
    };
    const Case cases[] = {
        {"missing", Damage::Missing, true},
        {"empty", Damage::Empty, true},
        {"truncated", Damage::Truncated, true},
        {"garbage", Damage::Garbage, true},
        {"directory", Damage::Directory, true},
        {"missing, storage lost", Damage::Missing, false},
        {"empty, storage lost", Damage::Empty, false},
        {"truncated, storage lost", Damage::Truncated, false},
        {"garbage, storage lost", Damage::Garbage, false},
        {"directory, storage lost", Damage::Directory, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        control("/_control/reset");
        signedInLastRun();
        damage(dir / "device-id", c.damage);
        if (!c.copyKept) {
            fs::remove(dir / engine::secure::Storage::kFileName);
        }
        startApp();
        if (c.copyKept) {
            ASSERT_TRUE(settlesOn("home"));
            EXPECT_EQ(device_id, kMirasDevice);
            if (c.damage != Damage::Directory) {
                EXPECT_EQ(engine::files::readFile(dir / "device-id"),
                          std::string(kMirasDevice) + "\n");
            }
        } else {
            expectAskedToLogIn();
            // Closed without a log-in: the next start asks again, the row still there.
            startApp();
            expectAskedToLogIn();
            logIn();
            EXPECT_EQ(user::getDBUser()["id"], 1);
        }
        EXPECT_EQ(user::info["id"], 1);
        EXPECT_EQ(received("api/create_user"), 0);
        EXPECT_FALSE(showing("That name is already taken"));

        // And the start after: straight back in, nothing typed.
        startApp();
        ASSERT_TRUE(settlesOn("home"));
        EXPECT_EQ(user::info["id"], 1);
    }
}

// The server refusing the very id it accepted before: the account is gone, and the device signs
// out to the sign-up page.
TEST_F(DamagedDeviceId, AnAccountTheServerDroppedStillSignsOut) {
    control("/_control/reset");
    signedInLastRun();
    user::info = {{"id", 99}, {"data", {{"user_name", "ghost"}}}};
    user::storeUserInDB();
    startApp();
    ASSERT_TRUE(settlesOn("new_user"));
    EXPECT_TRUE(user::getDBUser().empty());
}

}  // namespace
