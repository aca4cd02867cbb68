/*
 * Drives the player record `user::info`, its row in the `user_data` table and its token in
 * protected storage through their whole cycle. A server result goes in through `overwriteUser`,
 * `storeUserInDB` writes the settings out, and `getDBUser` followed by `applyStoredSettings`
 * brings them back. The record is a global and the database and storage are files, so the fixture
 * gives each case a fresh directory and resets the globals on both sides. Raw SQL and raw file
 * bytes are read beside the model's own functions, to show what really reached the disk.
 */
#include "models/model-user/model-user.hpp"

#include "engine/secure.hpp"
#include "engine/system.hpp"
#include "engine/testing/harness.hpp"
#include "main.hpp"
#include "models/model-content.hpp"
#include "runtime/db-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Distinctive enough that searching for it in a database file or in console output gives no chance
// match.
constexpr const char* kToken = "EAAGtokenSecret42";

// A FullUserResult as the server sends it for the player fetch.
json fullUser(int id, json unread = json::array()) {
    // The id and name stand in both `user` and `user_data`, so a case that changes one of them
    // leaves the other at its old value. There is no `guild` member; cases that need one add it.
    return json{{"user", {{"id", id}, {"user_name", "kestrel"}, {"email", "k@example.org"}}},
                {"user_data", {{"id", id}, {"user_name", "kestrel"}, {"money", 120}}},
                {"user_items_equipped", {{"11", {{"id", 11}, {"location", "equipped"}}}}},
                {"user_items_stashed", json::object()},
                {"unread_messages", std::move(unread)},
                {"user_trades", {{"inbox", json::array()}, {"outbox", json::array()}}},
                {"summary", {{"num_total", 4}}},
                {"is_guild_master", false},
                {"is_guild_officer", false}};
}

// The directory is set before anything is installed, because the device and the storage both take
// their paths from it.
class UserModel : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testsupport::freshDir("user");
        dbBase::setDocumentsDirectory(dir);
        // The runtime takes ownership through the unique_ptr; the fixture keeps a plain pointer
        // for reading the badge later.
        device = &harness.runtime().install(std::make_unique<engine::system::Device>(
            engine::system::defaultProfile(), fs::path(dir)));
        installStorage();
        resetGameGlobals();
    }
    void TearDown() override {
        resetGameGlobals();
        dbBase::setDocumentsDirectory("");
    }

    // As at the start of a new run: the storage reads its file again.
    void installStorage() {
        // Each call builds a new Storage on the same file and repoints `storage` at it, so a value
        // seen afterwards came from disk and not from the memory of the earlier object.
        storage = &harness.runtime().install(std::make_unique<engine::secure::Storage>(
            fs::path(dir) / engine::secure::Storage::kFileName));
    }

    // Goes to the table directly, past `getDBUser`, which puts the token back into the row it
    // returns.
    static json query(const std::string& sql) { return dbBase(json{{"db", "user"}}).query(sql); }
    static std::vector<std::string> columns() {
        std::vector<std::string> names;
        for (const json& column : query("PRAGMA table_info(user_data)")) {
            names.push_back(column["name"]);
        }
        return names;
    }
    // SQLite can leave old text in unused parts of a file after an update, where no query shows
    // it, so the token checks search the bytes themselves.
    static std::string fileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    engine::testing::Harness harness;
    std::string dir;
    engine::system::Device* device = nullptr;
    engine::secure::Storage* storage = nullptr;
};

TEST_F(UserModel, RebuildReplacesAccountDataAndKeepsDeviceSettingsAndCaches) {
    user::overwriteUser(fullUser(5));
    user::info["audio_enabled"] = 0;
    user::info["tutorials_complete"] = "3";
    user::info["rakkled"] = json::array({{{"id", 90}}});
    // The next result carries no guild, so this entry has to be removed rather than left over.
    user::info["guild"] = {{"shortname", "OLD"}};
    // A stat the next `user_data` lacks; merging the stats instead of replacing them would leave
    // it behind.
    user::info["data"]["favs"] = "8,9";
    // Fixes the time that the second overwrite stamps into `last_update`.
    harness.clock().setOsTime(1800000000);

    // The id stays 5, which makes this a refresh of the same account: settings and the `rakkled`
    // cache survive it.
    json next = fullUser(5);
    next["user"]["user_name"] = "kestrel2";
    next["user_data"]["money"] = 75;
    user::overwriteUser(next);

    EXPECT_EQ(user::info["user_name"], "kestrel2");
    EXPECT_EQ(user::info["data"], next["user_data"]) << "stats are replaced whole";
    EXPECT_FALSE(user::info.contains("guild")) << "an absent guild leaves the record without one";
    EXPECT_EQ(user::info["trades"], next["user_trades"]);
    EXPECT_EQ(user::info["items_equipped"], next["user_items_equipped"]);
    EXPECT_EQ(user::info["last_update"], 1800000000);
    EXPECT_EQ(user::info["audio_enabled"], 0);
    EXPECT_EQ(user::info["tutorials_complete"], "3");
    EXPECT_EQ(user::info["rakkled"], json::array({{{"id", 90}}}));
}

TEST_F(UserModel, LoginToAnotherAccountStartsFreshKeepingOnlyDeviceSettings) {
    json previous = fullUser(5);
    previous["guild"] = {{"shortname", "OLD"}};
    // Absent from the next account's `user` part, so it shows whether fields of the former player
    // leak through.
    previous["user"]["cell_number"] = "555";
    user::overwriteUser(previous);
    const json settings = {{"audio_enabled", 0},
                           {"chat_bar_enabled", 1},
                           {"chat_splitscreen_enabled", 0},
                           {"facebook_access_token", kToken},
                           {"facebook_access_token_ts", 1700000000},
                           {"tutorials_complete", "2"}};
    user::info.update(settings);
    user::info["favorites"] = json::array({{{"user_data", {{"id", 3}}}}});
    user::info["opponents"] = json::array({{{"id", 4}}});
    user::info["fight_history"] = json::array({{{"id", 6}}});

    json other = fullUser(9);
    // The switch is from the number 5 to the text "9", so the comparison of ids has to cope with
    // both forms.
    other["user"]["id"] = "9";
    user::overwriteUser(other);

    // The whole record is compared, so one leftover key such as `opponents` or `cell_number` fails
    // the case. The token and its timestamp go from the expectation because they belong to the
    // former account, not to the device.
    json expected = settings;
    expected.erase("facebook_access_token");
    expected.erase("facebook_access_token_ts");
    expected.update(other["user"]);
    expected["data"] = other["user_data"];
    expected["items_equipped"] = other["user_items_equipped"];
    expected["items_stashed"] = other["user_items_stashed"];
    expected["unread_messages"] = other["unread_messages"];
    expected["trades"] = other["user_trades"];
    expected["summary"] = other["summary"];
    expected["is_guild_master"] = false;
    expected["is_guild_officer"] = false;
    // Copied from the record itself, since the clock is not set here; its value is checked in the
    // rebuild case.
    expected["last_update"] = user::info["last_update"];
    EXPECT_EQ(user::info, expected);

    // The same account, its id now sent as text, is no switch.
    user::info["opponents"] = json::array();
    // The record holds the text "9" and this result the number 9. They count as one account, so
    // the `opponents` entry put in just above stays.
    user::overwriteUser(fullUser(9));
    EXPECT_TRUE(user::info.contains("opponents"));
}

TEST_F(UserModel, BadgeEqualsUnreadCount) {
    struct Case {
        json unread;
        int badge;
    };
    // The badge is the sum over all entries: 2 + 5 gives 7, and a count sent as the text "3" adds
    // 3. The empty list comes last, so the badge has to fall from 3 to 0 and not just stay
    // untouched.
    const Case cases[] = {
        {json::array({{{"type", "tradepropose"}, {"num", 2}}, {{"type", "direct"}, {"num", 5}}}),
         7},
        {json::array({{{"type", "attack"}, {"num", "3"}}}), 3},
        {json::array(), 0},
    };
    for (const Case& c : cases) {
        user::overwriteUser(fullUser(5, c.unread));
        EXPECT_EQ(device->badge(), c.badge) << c.unread;
        EXPECT_EQ(user::unreadMessageCount(), c.badge) << c.unread;
    }
}

TEST_F(UserModel, UnreadCountAdmitsEntriesByFilter) {
    user::overwriteUser(fullUser(5, json::array({{{"type", "tradepropose"}, {"num", 2}},
                                                 {{"type", "direct"}, {"num", 5}},
                                                 {{"type", "guildapplied"}, {"num", 1}},
                                                 {{"type", "guildaccepted"}, {"num", 4}}})));
    struct Case {
        json filter;
        int count;
    };
    // A null filter admits everything, 2 + 5 + 1 + 4 = 12, while an empty array admits nothing. An
    // array adds up the count for each name it holds, so "direct" given twice yields 5 + 5 = 10.
    const Case cases[] = {
        {nullptr, 12},
        {"tradepropose", 2},
        {"broadcast", 0},
        {json::array({"guildapplied", "guildaccepted"}), 5},
        {json::array({"direct", "direct"}), 10},
        {json::array(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(user::unreadMessageCount(c.filter), c.count) << c.filter;
    }
}

TEST_F(UserModel, ResultWithoutWholePlayerRaisesAndChangesNothing) {
    user::overwriteUser(fullUser(5, json::array({{{"type", "direct"}, {"num", 1}}})));
    const json before = user::info;
    for (const char* member : {"user", "user_data", "unread_messages"}) {
        // Built for another id, so a partly applied result would show up as an account switch. The
        // members have to be checked before the record or the badge is touched.
        json result = fullUser(9);
        result.erase(member);
        EXPECT_THROW(user::overwriteUser(result), std::invalid_argument) << member;
        EXPECT_EQ(user::info, before) << member;
        EXPECT_EQ(device->badge(), 1) << member;
    }
}

TEST_F(UserModel, FavoritesStoreTheListAndTheirIds) {
    user::overwriteUser(fullUser(5));
    // The list is stored as it came, but `favs` joins just the ids it finds, in list order: 12 and
    // "7" give "12,7", and the entry without an id adds neither text nor comma.
    const json favorites = json::array(
        {{{"user_data", {{"id", 12}}}}, {{"user_data", {{"id", "7"}}}}, {{"user_data", {}}}});
    user::overwriteFavorites({{"favorites", favorites}});
    EXPECT_EQ(user::info["favorites"], favorites);
    EXPECT_EQ(user::info["data"]["favs"], "12,7");

    // An empty list must overwrite the earlier "12,7" with an empty string, not leave the old ids
    // standing.
    user::overwriteFavorites({{"favorites", json::array()}});
    EXPECT_EQ(user::info["favorites"], json::array());
    EXPECT_EQ(user::info["data"]["favs"], "");
    EXPECT_EQ(user::info["data"]["money"], 120) << "the rest of the record stays";
}

TEST_F(UserModel, FetchPutsTheRowsDeviceSettingsIntoTheRecord) {
    user::overwriteUser(fullUser(5));
    // Set beforehand so that its removal by a row without that column can be seen.
    user::info["tutorials_complete"] = "4";
    user::applyStoredSettings({{"rowid", 1},
                               {"id", 5},
                               {"audio_enabled", 0},
                               {"chat_bar_enabled", 1},
                               {"chat_splitscreen_enabled", 1},
                               {"facebook_access_token", kToken},
                               {"facebook_access_token_ts", 1700000000}});
    EXPECT_EQ(user::info["audio_enabled"], 0);
    EXPECT_EQ(user::info["facebook_access_token"], kToken);
    EXPECT_EQ(user::info["facebook_access_token_ts"], 1700000000);
    EXPECT_FALSE(user::info.contains("tutorials_complete")) << "absent in the row, absent here";
    // The row above has no `items_token`, yet the record ends up with the text "1".
    EXPECT_EQ(user::info["items_token"], "1");
    EXPECT_EQ(user::info["id"], 5) << "the row's own id is not a setting";
}

TEST_F(UserModel, NewFileGetsElevenColumnsInOrderAndNoRow) {
    // Opening the database creates the table, so this call has to come before the columns are
    // listed. Without a stored row the answer is an empty object, not null.
    EXPECT_EQ(user::getDBUser(), json::object());
    EXPECT_EQ(columns(),
              (std::vector<std::string>{"rowid", "id", "email", "user_name", "items_token",
                                        "audio_enabled", "facebook_access_token",
                                        "facebook_access_token_ts", "chat_bar_enabled",
                                        "chat_splitscreen_enabled", "tutorials_complete"}));
}

TEST_F(UserModel, OlderFileGainsMissingColumnsAndKeepsItsRow) {
    // Five columns of the eleven; the other six have to be added on opening.
    query(
        "CREATE TABLE user_data (rowid INTEGER PRIMARY KEY, id INTEGER, email TEXT, "
        "user_name TEXT, items_token INTEGER)");
    query("INSERT INTO user_data VALUES (1, 77, 'old@example.org', 'wren', 1)");

    json row = user::getDBUser();

    // Added columns land at the end, so the chat columns precede the token columns here, unlike in
    // a new file. Code that reads or writes this table has to go by column name, not by position.
    EXPECT_EQ(columns(),
              (std::vector<std::string>{"rowid", "id", "email", "user_name", "items_token",
                                        "audio_enabled", "chat_bar_enabled",
                                        "chat_splitscreen_enabled", "facebook_access_token",
                                        "facebook_access_token_ts", "tutorials_complete"}));
    // The added switches read as 1 and the tutorials as empty text, while the two token columns
    // exist in the table but are missing from the row returned.
    EXPECT_EQ(row, (json{{"rowid", 1},
                         {"id", 77},
                         {"email", "old@example.org"},
                         {"user_name", "wren"},
                         {"items_token", 1},
                         {"audio_enabled", 1},
                         {"chat_bar_enabled", 1},
                         {"chat_splitscreen_enabled", 1},
                         {"tutorials_complete", ""}}));
    EXPECT_EQ(user::getDBUser(), row) << "a second open finds nothing left to add";
}

TEST_F(UserModel, StoredRowReadsBack) {
    // The token timestamp is the system time less the server offset: 1800000100 - 100 =
    // 1800000000.
    harness.clock().setOsTime(1800000100);
    GameContent::info = {{"time_offset", 100}};
    struct Case {
        std::string email;
        std::string name;
    };
    // Quotes and SQL text have to come back unchanged as plain data.
    const Case cases[] = {{"o'hara@example.org", "o'hara"}, {"", "Robert'); DROP TABLE x;--"}};
    for (const Case& c : cases) {
        json result = fullUser(5);
        result["user"]["email"] = c.email;
        // Changed in `user_data` alone, while `user` still says "kestrel"; the row must take its
        // name from the stats, and its email from the `user` part.
        result["user_data"]["user_name"] = c.name;
        user::overwriteUser(result);
        // The types are crossed on purpose: the text "1" reads back as the number 1 and the number
        // 3 as the text "3".
        user::info["items_token"] = "1";
        user::info["tutorials_complete"] = 3;
        user::storeUserInDB();

        json rows = query("SELECT * FROM user_data");
        // The second pass stores over the first, so there is still a single row with rowid 1.
        ASSERT_EQ(rows.size(), 1u) << c.name;
        EXPECT_EQ(user::getDBUser(), (json{{"rowid", 1},
                                           {"id", 5},
                                           {"email", c.email},
                                           {"user_name", c.name},
                                           {"items_token", 1},
                                           {"audio_enabled", 1},
                                           {"facebook_access_token", ""},
                                           {"facebook_access_token_ts", 1800000000},
                                           {"chat_bar_enabled", 1},
                                           {"chat_splitscreen_enabled", 1},
                                           {"tutorials_complete", "3"}}))
            << c.name;
    }
}

TEST_F(UserModel, StoreFillsDefaultsIntoTheRecord) {
    user::overwriteUser(fullUser(5));
    // A missing email must not stop the store; it is written as empty text.
    user::info.erase("email");
    user::storeUserInDB();
    // The defaults go into the record as well as the row, so both agree after a store.
    for (const char* key : {"audio_enabled", "chat_bar_enabled", "chat_splitscreen_enabled"}) {
        EXPECT_EQ(user::info[key], 1) << key;
    }
    EXPECT_EQ(user::info["facebook_access_token"], "");
    EXPECT_EQ(user::info["tutorials_complete"], "");
    json row = user::getDBUser();
    EXPECT_EQ(row["audio_enabled"], 1);
    EXPECT_EQ(row["email"], "");
}

TEST_F(UserModel, TogglesFlipStoreAndReopenThePage) {
    std::vector<PageParams> builds;
    GamePages::registerPage("settings", [&builds](const PageParams& params) {
        builds.push_back(params);
        return GamePages::PageGroup{.group = engine::display::newGroup()};
    });
    const PageParams params = std::make_shared<json>(json{{"from", "more"}});
    // Makes the page current before the first toggle, since a toggle reopens whichever page is
    // showing. This is the first of the seven builds; three toggles called twice make the other
    // six.
    GamePages::ChangePage("settings", params);
    user::overwriteUser(fullUser(5));
    struct Case {
        bool (*toggle)();
        const char* key;
    };
    const Case cases[] = {{user::toggleAudio, "audio_enabled"},
                          {user::toggleChatbar, "chat_bar_enabled"},
                          {user::toggleChatsplitscreen, "chat_splitscreen_enabled"}};
    for (const Case& c : cases) {
        // A missing setting counts as on, so the first toggle writes 0 and the second returns it
        // to 1.
        user::info.erase(c.key);
        EXPECT_TRUE(c.toggle());
        EXPECT_EQ(user::info[c.key], 0) << c.key;
        EXPECT_EQ(user::getDBUser()[c.key], 0) << c.key;
        EXPECT_TRUE(c.toggle());
        EXPECT_EQ(user::getDBUser()[c.key], 1) << c.key;
    }
    ASSERT_EQ(builds.size(), 7u) << "opened once, reopened by each of six toggles";
    EXPECT_EQ(builds.back(), params) << "reopened with its own params";
    EXPECT_EQ(globalRegistry.current_page_name, "settings");
}

TEST_F(UserModel, AccessTokenRoundTripsThroughProtectedStorageAndIsNeverShown) {
    user::overwriteUser(fullUser(5));
    user::info["facebook_access_token"] = kToken;
    // Makes the SQL statements print, so the capture covers the store and the load as well as the
    // two dumps.
    debug_sql = true;
    testing::internal::CaptureStdout();
    user::storeUserInDB();
    // Drops what the storage held in memory; the token read next must have been saved to its file.
    installStorage();
    json row = user::getDBUser();
    user::applyStoredSettings(row);
    dump(user::info, "USER");
    rdump(user::info, "USER");
    std::string console = testing::internal::GetCapturedStdout();

    EXPECT_EQ(row["facebook_access_token"], kToken);
    EXPECT_EQ(user::info["facebook_access_token"], kToken);
    EXPECT_EQ(storage->get("facebook_access_token"), kToken);
    // The column stays empty on disk; the token in `row` was filled in from protected storage.
    EXPECT_EQ(query("SELECT facebook_access_token FROM user_data")[0]["facebook_access_token"], "");
    EXPECT_EQ(fileBytes(dbBase::user_path()).find(kToken), std::string::npos);
    // Without this, the search for the token below would also pass on a console that printed
    // nothing.
    EXPECT_NE(console.find("user_data"), std::string::npos) << "the statements were printed";
    EXPECT_EQ(console.find(kToken), std::string::npos) << console;

    // Emptying the token removes the stored entry: `get` then returns no value rather than an
    // empty string.
    user::info["facebook_access_token"] = "";
    user::storeUserInDB();
    EXPECT_EQ(storage->get("facebook_access_token"), std::nullopt);
}

TEST_F(UserModel, TokenOfAnOlderFileMovesToProtectedStorage) {
    query(
        "CREATE TABLE user_data (rowid INTEGER PRIMARY KEY, id INTEGER, email TEXT, "
        "user_name TEXT, items_token INTEGER, audio_enabled INTEGER, facebook_access_token TEXT, "
        "facebook_access_token_ts INTEGER)");
    // This table keeps the token as readable text and also lacks later columns, so one opening has
    // to both extend the table and move the token.
    query("INSERT INTO user_data VALUES (1, 77, '', 'wren', 1, 1, '" + std::string(kToken) +
          "', 1600000000)");

    EXPECT_EQ(user::getDBUser()["facebook_access_token"], kToken);
    EXPECT_EQ(storage->get("facebook_access_token"), kToken);
    EXPECT_EQ(query("SELECT facebook_access_token FROM user_data")[0]["facebook_access_token"], "");
    // Blanking the column is not enough; the old text must be gone from the file's unused space
    // too.
    EXPECT_EQ(fileBytes(dbBase::user_path()).find(kToken), std::string::npos);
    // The column is empty by now, so this second read depends on protected storage alone.
    EXPECT_EQ(user::getDBUser()["facebook_access_token"], kToken);
}

TEST_F(UserModel, ClearingTheRowRemovesItAndTheToken) {
    user::overwriteUser(fullUser(5));
    user::info["facebook_access_token"] = kToken;
    user::storeUserInDB();

    EXPECT_TRUE(user::clearDBUser());

    // Reads the same as a file that never had a row.
    EXPECT_EQ(user::getDBUser(), json::object());
    EXPECT_EQ(storage->get("facebook_access_token"), std::nullopt);
    // Loads the storage file again, to show that the removal was saved and not just made in
    // memory.
    installStorage();
    EXPECT_EQ(storage->get("facebook_access_token"), std::nullopt);
}

}  // namespace
