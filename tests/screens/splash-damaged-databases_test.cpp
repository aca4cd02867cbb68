// Damaged database files at the start: the content database, a cache of the server's, is set
// aside and made anew; an unreadable user database stops the chain on a box whose way on keeps
// the file.
#include "screens/splash.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "models/model-content.hpp"
#include "models/model-trinkletype.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/db-utils.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using testsupport::ScreenFixture;

const std::string kGarbage(2000, 'x');

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class DamagedDatabase : public ::testing::Test, public ScreenFixture {
  protected:
    DamagedDatabase() : ScreenFixture({.devServer = true}) {
        screens_test::useAppScreens(*this);
        device_id = "drossmoor-dev-device";
    }
    static void spoil(const std::string& path) {
        std::ofstream(path, std::ios::binary) << kGarbage;
    }
    static std::string onShow() { return globalRegistry.current_page_name; }
};

TEST_F(DamagedDatabase, AContentDatabaseThatIsNoDatabaseIsSetAsideAndTheStartReachesHome) {
    user::info = {{"id", 1}, {"user_name", "mira"}};
    user::storeUserInDB();
    user::info = nullptr;
    spoil(dbBase::content_path());

    GamePages::ChangePage("splash");

    ASSERT_TRUE(runUntil([] { return onShow() == "home" && !globalRegistry.modal_mode; }));
    EXPECT_EQ(fileText(dbBase::content_path() + ".damaged"), kGarbage);
    EXPECT_FALSE(dbBase::open("content").execute("SELECT id FROM trinkle_types").empty())
        << "the catalogue is stored in the new database";
}

TEST_F(DamagedDatabase, AnUnreadableUserDatabaseStopsOnABoxWhoseWayOnKeepsTheFile) {
    spoil(dbBase::user_path());

    GamePages::ChangePage("splash");

    EXPECT_TRUE(showing("Saved Account Unreadable"));
    EXPECT_EQ(onShow(), "splash");
    EXPECT_TRUE(control("/_control/requests").empty());
    EXPECT_EQ(fileText(dbBase::user_path()), kGarbage) << "nothing moves before the player says";

    harness().tap(harness().findText("Start Anew"));

    EXPECT_EQ(onShow(), "new_user");
    EXPECT_FALSE(showing("Saved Account Unreadable"));
    EXPECT_EQ(fileText(dbBase::user_path() + ".damaged"), kGarbage);
    EXPECT_TRUE(user::getDBUser().empty());
}

}  // namespace
