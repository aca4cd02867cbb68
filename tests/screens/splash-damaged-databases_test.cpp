// Damaged database files at the start: the content database, a cache of the server's, is set
// aside and made anew; an unreadable user database stops the chain on a box whose way on keeps
// the file. A disk that is full or cannot be written is no damaged file: the box says so and
// retries, and nothing is set aside.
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
#include "tests/support/full_disk.hpp"
#include "tests/support/paths.hpp"

namespace {

using nlohmann::json;
using testsupport::ScreenFixture;

// The same bytes serve to spoil a file and to recognise it later: finding them under the new name
// shows that the file was moved unaltered, not rewritten.
const std::string kGarbage(2000, 'x');

// A file that is missing reads as an empty string, so a comparison with kGarbage also proves that
// the file exists.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The tests prepare the files, the disk or the folder first and open the splash afterwards, since
// the start is where the databases are met and judged.
class DamagedDatabase : public ::testing::Test, public ScreenFixture {
  protected:
    DamagedDatabase() : ScreenFixture({.devServer = true}) {
        screens_test::useAppScreens(*this);
        device_id = "drossmoor-dev-device";
    }
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the next step opens it. Earlier contents are cut off.
    static void spoil(const std::string& path) {
        std::ofstream(path, std::ios::binary) << kGarbage;
    }
    static std::string onShow() { return globalRegistry.current_page_name; }
    // A file set aside keeps its folder and name and gains the ending ".damaged".
    static bool setAside(const std::string& path) {
        return std::filesystem::exists(path + ".damaged");
    }
};

TEST_F(DamagedDatabase, AContentDatabaseThatIsNoDatabaseIsSetAsideAndTheStartReachesHome) {
    // The start needs a stored account to get past sign-up to the content. Clearing user::info
    // afterwards leaves the database row as the source of the account, as after a real launch.
    user::info = {{"id", 1}, {"user_name", "mira"}};
    user::storeUserInDB();
    user::info = nullptr;
    spoil(dbBase::content_path());

    GamePages::ChangePage("splash");

    ASSERT_TRUE(runUntil([] { return onShow() == "home" && !globalRegistry.modal_mode; }));
    EXPECT_EQ(fileText(dbBase::content_path() + ".damaged"), kGarbage);
    // Rows in trinkle_types show that the replacement is a working database which the chain has
    // filled, not just an empty file.
    EXPECT_FALSE(dbBase::open("content").execute("SELECT id FROM trinkle_types").empty())
        << "the catalogue is stored in the new database";
}

TEST_F(DamagedDatabase, AnUnreadableUserDatabaseStopsOnABoxWhoseWayOnKeepsTheFile) {
    spoil(dbBase::user_path());

    GamePages::ChangePage("splash");

    EXPECT_TRUE(showing("Saved Account Unreadable"));
    EXPECT_EQ(onShow(), "splash");
    // The chain stops before it asks the server for anything, and until the button is tapped the
    // file stays under its own name.
    EXPECT_TRUE(control("/_control/requests").empty());
    EXPECT_EQ(fileText(dbBase::user_path()), kGarbage) << "nothing moves before the player says";

    harness().tap(harness().findText("Start Anew"));

    EXPECT_EQ(onShow(), "new_user");
    EXPECT_FALSE(showing("Saved Account Unreadable"));
    EXPECT_EQ(fileText(dbBase::user_path() + ".damaged"), kGarbage);
    // The start now works on a new user database without an account, while the old bytes remain
    // beside it.
    EXPECT_TRUE(user::getDBUser().empty());
}

TEST_F(DamagedDatabase, AFullDiskAtTheFirstStartSaysSoAndRetriesOnceThereIsRoom) {
    {
        // The full disk lasts as long as this object, so the closing brace is what makes room for
        // the second "Retry".
        testsupport::FullDisk full;
        GamePages::ChangePage("splash");
        EXPECT_TRUE(showing("Not Enough Space"));
        EXPECT_FALSE(showing("Saved Account Unreadable"));
        // A database that cannot be written must not be mistaken for a damaged one: moving it
        // would put a sound account out of use.
        EXPECT_FALSE(setAside(dbBase::user_path()));
        harness().tap(harness().findText("Retry"));
        harness().advance(1000);  // the splash opens anew
        EXPECT_TRUE(showing("Not Enough Space")) << "still full";
    }
    harness().tap(harness().findText("Retry"));

    ASSERT_TRUE(runUntil([] { return onShow() == "new_user"; }));
    EXPECT_FALSE(setAside(dbBase::user_path()));
}

TEST_F(DamagedDatabase, AFullDiskWhileTheContentIsStoredSetsNothingAside) {
    // The account is stored while there is still room, so the chain gets through the user database
    // and first meets the full disk when it writes the content.
    user::info = {{"id", 1}, {"user_name", "mira"}};
    user::storeUserInDB();
    user::info = nullptr;
    {
        testsupport::FullDisk full;
        GamePages::ChangePage("splash");
        // This box needs waiting for, unlike the one at a first start, because the player and the
        // content are fetched from the server before anything is stored.
        ASSERT_TRUE(runUntil([this] { return showing("Not Enough Space"); }));
        EXPECT_FALSE(setAside(dbBase::content_path()));
    }
    harness().tap(harness().findText("Retry"));

    ASSERT_TRUE(runUntil([] { return onShow() == "home" && !globalRegistry.modal_mode; }));
    EXPECT_FALSE(setAside(dbBase::content_path()));
}

TEST_F(DamagedDatabase, AFolderTheDatabasesCannotBeMadeInSaysTheGameCannotSave) {
    // The fresh folder exists but "removed" inside it was not made, so no database file can be
    // created at this path.
    const std::string gone = testsupport::freshDir("gone") + "/removed";
    dbBase::setDocumentsDirectory(gone);

    GamePages::ChangePage("splash");

    EXPECT_TRUE(showing("Cannot Save"));
    EXPECT_FALSE(showing("Saved Account Unreadable"));
    EXPECT_TRUE(showing("Retry"));
}

TEST_F(DamagedDatabase, TheDatabasesAreTheOwnersOnlyInAnOpenFolder) {
    const std::string open = testsupport::freshDir("open-folder");
    // The folder is opened to everybody so that the modes of the files themselves have to keep
    // other users out.
    std::filesystem::permissions(open, std::filesystem::perms::all);
    dbBase::setDocumentsDirectory(open);
    user::info = {{"id", 1}, {"user_name", "mira"}};
    user::storeUserInDB();
    dbBase::open("content").execute("CREATE TABLE t (x)");

    EXPECT_EQ(testsupport::fileMode(dbBase::user_path()), 0600u);
    EXPECT_EQ(testsupport::fileMode(dbBase::content_path()), 0600u);

    // As an earlier run left them.
    for (const std::string& path : {dbBase::user_path(), dbBase::content_path()}) {
        // This sets mode 0644, readable by everybody. The calls below then just read, which shows
        // that opening an existing file narrows it to 0600 too, not only creating one.
        std::filesystem::permissions(
            path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                      std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    }
    user::getDBUser();
    dbBase::open("content").execute("SELECT * FROM t");
    EXPECT_EQ(testsupport::fileMode(dbBase::user_path()), 0600u);
    EXPECT_EQ(testsupport::fileMode(dbBase::content_path()), 0600u);
}

}  // namespace
