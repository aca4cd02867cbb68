/*
 * Tests how content is fetched, kept in GameContent::info and copied into the database only when
 * it has changed. ContentFetch scripts the server's replies and sets the device clock, which makes
 * clock offsets and failures exact. ContentWithDevServer runs the same steps over real HTTP and
 * drives the game loop until a callback runs or a page opens. In both, the fetch has to finish
 * before StoreContentFetch is called, since the copy reads what the fetch left in memory.
 */
#include "models/model-content.hpp"

#include "engine/resources.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/lib-content.hpp"
#include "models/model-monstertype.hpp"
#include "models/model-trinkle.hpp"
#include "models/model-trinkleset.hpp"
#include "models/model-trinkletype.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/db-utils.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/models/content/catalogue.hpp"
#include "tests/support/devserver_run.hpp"
#include "tests/support/game_client.hpp"
#include "tests/support/paths.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using nlohmann::json;
using testsupport::GameClient;
using testsupport::signedReply;

// The server times in the tests are written as distances from this value, so the expected offsets
// can be read off directly.
constexpr std::int64_t kDeviceTime = 1767225600;

class ContentFetch : public contenttest::ContentDatabase {
  protected:
    void SetUp() override {
        // The base comes first: it resets the globals, and the client is then built on that clean
        // state. TearDown goes the other way, so the client is gone before the database directory
        // is unset.
        ContentDatabase::SetUp();
        engine::resources::setRoot(testsupport::assetsDir());
        client = std::make_unique<GameClient>();
        client->harness().clock().setOsTime(kDeviceTime);
    }
    void TearDown() override {
        client.reset();
        ContentDatabase::TearDown();
    }

    // Fetches with the scripted reply and answers how often the callback ran.
    int fetch(const engine::testing::ScriptedNetwork::Reply& reply) {
        // The reply must be in place before GetContent sends its request. The callback then runs
        // while the clock is advanced.
        client->network().script(std::string(GameClient::kServerUrl) + "api/get_content", reply);
        int calls = 0;
        GameContent::GetContent(user::info, false, [&] { ++calls; });
        client->harness().advance(50);
        // Checked after good and failed replies alike, since every scripted fetch passes through
        // here.
        EXPECT_TRUE(GameUtils::ActivityIndicatorStatus());
        return calls;
    }

    std::unique_ptr<GameClient> client;
};

// The offset is device time minus server time, and adjusted_os_time takes it off again. With a
// server 120 behind, the offset is 120 and the adjusted time equals the server's; with one 30
// ahead it is -30. A server time sent as text counts as well.
TEST_F(ContentFetch, TheRecordIsKeptWithTheOffsetOfTheDeviceClock) {
    struct Case {
        json serverTime;
        json offset;
    };
    const Case cases[] = {
        {kDeviceTime - 120, 120},
        {kDeviceTime + 30, -30},
        {std::to_string(kDeviceTime - 5), 5},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        json data = contenttest::catalogue();
        data["server_time"] = c.serverTime;
        EXPECT_EQ(fetch({.text = signedReply({{"success", 1}, {"data", data}})}), 1);
        ASSERT_TRUE(GameContent::info.is_object());
        EXPECT_EQ(GameContent::info["time_offset"], c.offset);
        EXPECT_EQ(GameContent::info["trinkle_types"], data["trinkle_types"]);
        EXPECT_EQ(adjusted_os_time(), kDeviceTime - c.offset.get<std::int64_t>());
    }
}

TEST_F(ContentFetch, AFailedFetchLeavesTheRecordAbsentAndStillCallsBack) {
    struct Case {
        const char* what;
        engine::testing::ScriptedNetwork::Reply reply;
    };
    const Case cases[] = {
        {"refused", {.text = signedReply({{"success", 0}, {"error", "down"}})}},
        {"no reply", {.error = true}},
        {"bad signature", {.text = signedReply({{"success", 1}, {"data", {{"a", 1}}}}, "other")}},
        {"an HTML page", {.text = "<html>502</html>", .status = 502}},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        EXPECT_EQ(fetch(c.reply), 1) << c.what;
        // The record has to be null rather than an empty object, so that callers can tell a failed
        // fetch from a record with nothing in it.
        EXPECT_TRUE(GameContent::info.is_null()) << c.what;
    }
}

TEST_F(ContentFetch, ARecordWithoutServerTimeIsKeptWithoutAnOffset) {
    EXPECT_EQ(
        fetch({.text = signedReply({{"success", 1}, {"data", {{"tutorial", json::array()}}}})}), 1);
    EXPECT_TRUE(GameContent::info.is_object());
    EXPECT_FALSE(GameContent::info.contains("time_offset"));
    // Without an offset the adjusted time falls back to the plain device time.
    EXPECT_EQ(adjusted_os_time(), kDeviceTime);
}

// Copies of the content into the database: each copy runs in one transaction.
int copiesMade(const std::function<void()>& action) {
    // Statements are printed only while the flag is on. It goes off again before the count, so
    // later steps are not logged.
    debug_sql = true;
    std::string out = contenttest::printed(action);
    debug_sql = false;
    int copies = 0;
    for (auto at = out.find("BEGIN"); at != std::string::npos; at = out.find("BEGIN", at + 1)) {
        ++copies;
    }
    return copies;
}

// The database keeps the fingerprint of the reply it was last copied from: the same content is
// not copied again however late the server sends it, and any other change is.
TEST_F(ContentFetch, OnlyAReplyWithOtherContentThanTheLastCopyIsCopiedAgain) {
    json first = contenttest::catalogue();
    first["server_time"] = kDeviceTime;
    // Members of that name further in are content; "rules" comes before "server_time".
    first["rules"] = {{"server_time", 5}};
    // The same key is now at three depths: at the top, inside "rules" and inside a row. Only the
    // top one may be ignored when replies are compared.
    first["trinkle_types"][0]["server_time"] = 5;
    auto fetchAndStore = [&](const json& data) {
        return copiesMade([&] {
            fetch({.text = signedReply({{"success", 1}, {"data", data}})});
            // The copy follows its fetch at once, because the fingerprint belongs to the record
            // that this reply left in memory.
            ContentUtils::StoreContentFetch(nullptr);
        });
    };
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        int copies;
    };
    // Moving the top server time by 60 gives 0 copies, while changing the one in "rules" from 5 to
    // 6 gives 1.
    const Case cases[] = {
        {"the same reply", [](json&) {}, 0},
        {"a later server time", [](json& data) { data["server_time"] = kDeviceTime + 60; }, 0},
        {"a row changed", [](json& data) { data["trinkle_types"][0]["name"] = "Compass"; }, 1},
        {"a row's own server time", [](json& data) { data["trinkle_types"][0]["server_time"] = 6; },
         1},
        {"a server time further in", [](json& data) { data["rules"]["server_time"] = 6; }, 1},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        // The first fetch always meets an empty database and must copy once. Without that, a count
        // of 0 afterwards would prove nothing.
        ASSERT_EQ(fetchAndStore(first), 1) << c.what;
        json later = first;
        c.change(later);
        EXPECT_EQ(fetchAndStore(later), c.copies) << c.what;
        // Compares the stored name with the latest reply, so a copy skipped by mistake would show
        // up here as an old name.
        EXPECT_EQ((*GameTrinkletype::GetById(1001))["name"], later["trinkle_types"][0]["name"])
            << c.what;
    }
}

// A database written by a version that fingerprinted the tables' dump holds a fingerprint above 0,
// which no reply gives: its copy is made again.
TEST_F(ContentFetch, ADatabaseFingerprintedByAnEarlierVersionIsCopiedAgain) {
    const std::string reply = signedReply({{"success", 1}, {"data", contenttest::catalogue()}});
    fetch({.text = reply});
    ContentUtils::StoreContentFetch(nullptr);
    // SQLite's user_version holds the fingerprint. Overwriting it between two fetches of the same
    // reply forces the second copy, where an untouched value would have given 0.
    dbBase(json{{"db", "content"}}).query("PRAGMA user_version = 1234567");
    EXPECT_EQ(copiesMade([&] {
                  fetch({.text = reply});
                  ContentUtils::StoreContentFetch(nullptr);
              }),
              1);
}

// Needs no fixture: the step uses neither database nor network, and the callback has run by the
// time it returns.
TEST(GameContentImages, TheImageStepCallsBackAtOnce) {
    int calls = 0;
    EXPECT_TRUE(GameContent::UpdateImages([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
}

// The loading steps against the development server: fetch, copy, then the catalogue models and
// a type the database lacks fetched from the server.
// The loading steps and the catalogue fetches against the development server.
class ContentWithDevServer : public contenttest::ContentDatabase {
  protected:
    void SetUp() override {
        ContentDatabase::SetUp();
        client = std::make_unique<GameClient>(server.url(), server.salt());
        // The pointer comes from the client and must not be used once TearDown has reset it.
        curl = &client->useCurl({.connectTimeoutMs = 1500, .totalTimeoutMs = 1500});
        for (const char* page : {"home", "trinkle_detail", "workbench", "trinkle_history"}) {
            // Capturing the bare pointer is enough, as the names are string literals and outlive
            // the handlers. Each handler notes its page in opened, which landsOn waits for.
            GamePages::registerPage(page, [this, page](const PageParams&) {
                opened = page;
                return GamePages::PageGroup{.group = engine::display::newGroup()};
            });
        }
    }
    void TearDown() override {
        client.reset();
        ContentDatabase::TearDown();
    }

    // Each round waits for network activity and then steps the game, which is where replies take
    // effect. The limit of 400 rounds makes a missing reply end in false instead of hanging, and
    // done is asked once more after the last step.
    bool runUntil(const std::function<bool()>& done) {
        for (int round = 0; round < 400 && !done(); ++round) {
            curl->wait(25);
            client->harness().step();
        }
        return done();
    }
    bool landsOn(const std::string& page) {
        // Clearing removes the page left by an earlier step. Callers start their fetch before this
        // line, so only a page opened during the rounds counts, and the first one to open decides.
        opened.clear();
        return runUntil([&] { return !opened.empty(); }) && opened == page;
    }
    void loadContent() {
        bool fetched = false;
        GameContent::GetContent(user::info, false, [&] { fetched = true; });
        // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(runUntil([&] { return fetched; }));
        ASSERT_TRUE(GameContent::info.is_object());
        ContentUtils::StoreContentFetch(nullptr);
    }
    static void forget(const std::string& ids) {
        // The ids go into the statement as written, so the argument has to be a comma-separated
        // list of numbers such as "1001, 1002".
        dbBase(json{{"db", "content"}})
            .query("DELETE FROM trinkle_types WHERE id IN (" + ids + ")");
    }

    testsupport::DevServerRun server;
    std::unique_ptr<GameClient> client;
    engine::network::CurlNetwork* curl = nullptr;
    std::string opened;
};

TEST_F(ContentWithDevServer, TheFetchedCatalogueReadsBackThroughTheModels) {
    loadContent();
    EXPECT_EQ((*GameTrinkletype::GetById(1003))["quote"], "Nobody's, now.");
    EXPECT_EQ(GameTrinkleset::AllHash()["1"]["components"], "1001,1002");
    EXPECT_EQ((*GameMonstertype::GetById(1))["summon"], (json{{"peeps", 3}, {"1001", 2}}));
    EXPECT_TRUE(GameTrinkle::isSpecial("30001"));
}

TEST_F(ContentWithDevServer, TypesTheDatabaseLacksAreFetchedFromTheServer) {
    loadContent();
    // Removing the rows makes the models miss them, so finding them again below shows that the
    // fetch also stored what it received.
    forget("1001, 1002, 1004");
    GameTrinkle::FetchTrinkletype(1004, std::make_shared<json>(json::object()));
    EXPECT_TRUE(landsOn("trinkle_detail"));
    EXPECT_EQ((*GameTrinkletype::GetById(1004))["name"], "Bog Iron Key");

    GameTrinkle::FetchTrinkletypeList({1001, 1002});
    EXPECT_TRUE(landsOn("workbench"));
    EXPECT_EQ(GameTrinkletype::GetByIdlistHash({1001, 1002}).size(), 2u);

    // An id the server does not know leads to the home page instead of the detail page.
    GameTrinkle::FetchTrinkletype(424242, std::make_shared<json>(json::object()));
    EXPECT_TRUE(landsOn("home"));
}

TEST_F(ContentWithDevServer, ATrinklesHistoryComesFromTheServer) {
    user::info = {{"id", 1}};
    struct Case {
        int trinkle;
        const char* page;
        std::size_t entries;
    };
    const Case cases[] = {
        {101, "trinkle_history", 2}, {103, "trinkle_history", 0}, {999, "home", 0}};
    for (const auto& c : cases) {
        // Without this, the two entries of trinkle 101 could still be there when 103 or 999 is
        // checked for none.
        user::info.erase("trinkle_history");
        GameTrinkle::FetchTrinkleHistory(c.trinkle);
        // The page tells apart the two cases without entries: 103 has an empty history and still
        // opens it, while 999 fails and goes home.
        EXPECT_TRUE(landsOn(c.page)) << c.trinkle;
        EXPECT_EQ(user::info.value("trinkle_history", json::array()).size(), c.entries)
            << c.trinkle;
    }
}

}  // namespace
