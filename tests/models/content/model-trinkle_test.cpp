/*
 * Checks the trinkle model's two yes-or-no tests directly, and its fetches against a scripted
 * server link. A fetch test scripts a reply, calls the model, may read the query just sent, and
 * then moves the harness on so that the reply arrives. After that it looks at the page now open,
 * the params that page was given, and what was stored. The pages are stubs that record their
 * params and put up an empty group. GameContent::info and user::info are globals, so a test that
 * relies on one fills it first.
 */
#include "models/model-trinkle.hpp"

#include "engine/resources.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-content.hpp"
#include "models/model-trinkletype.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/models/content/catalogue.hpp"
#include "tests/support/game_client.hpp"
#include "tests/support/paths.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

using contenttest::catalogue;
using engine::testing::ScriptedNetwork;
using nlohmann::json;
using testsupport::GameClient;
using testsupport::queryOf;
using testsupport::signedReply;

// The content holds its id as the text "30001", yet the number 30001, the same text and the padded
// " 30001.0 " all match it. Text that is no number, and null, match nothing.
TEST(GameTrinkle, IsSpecialComparesTheBuyablesIdsAsNumbers) {
    struct Case {
        json typeId;
        bool special;
    };
    const Case cases[] = {{30001, true},  {"30001", true}, {" 30001.0 ", true},
                          {30002, false}, {"abc", false},  {nullptr, false}};
    // The second buyable has no id, so the lookup has to cope with such an entry when 30002 sends
    // it past the first.
    GameContent::info = {{"buyables", {{{"id", "30001"}, {"type", "Energy"}}, {{"type", "x"}}}}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameTrinkle::isSpecial(c.typeId), c.special) << c.typeId;
    }
    // Content that is not loaded gives false even for the id that matched above.
    GameContent::info = nullptr;
    EXPECT_FALSE(GameTrinkle::isSpecial(30001));
}

// The type must match in its exact spelling: "Energy" is usable and "energy" is not. A null type
// counts as not usable instead of raising an error.
TEST(GameTrinkle, IsUsableForTheFourKindsThatAreUsedUp) {
    struct Case {
        json type;
        bool usable;
    };
    const Case cases[] = {{"Energy", true},        {"Stash Power Up", true},
                          {"Slot Power Up", true}, {"Protection Power Up", true},
                          {"energy", false},       {"Tool", false},
                          {nullptr, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameTrinkle::isUsable({{"id", 5}, {"type", c.type}}), c.usable) << c.type;
    }
}

// The scripted server link and the pages a fetch may open, each remembering its params.
class TrinkleFetch : public contenttest::ContentDatabase {
  protected:
    void SetUp() override {
        ContentDatabase::SetUp();
        engine::resources::setRoot(testsupport::assetsDir());
        client = std::make_unique<GameClient>();
        for (const char* page : {"home", "trinkle_detail", "workbench", "trinkle_history"}) {
            // The page name is captured by value because the loop variable is gone by the time a
            // fetch opens the page. It points at a string literal, so it stays valid.
            GamePages::registerPage(page, [this, page](const PageParams& params) {
                // Keeps the shared pointer itself, which lets a test tell whether the page got the
                // caller's own object or a copy.
                opened[page] = params;
                return GamePages::PageGroup{.group = engine::display::newGroup()};
            });
        }
        store(catalogue());
    }
    // Takes things down in the reverse order of SetUp: the client goes before the base fixture it
    // was built on.
    void TearDown() override {
        client.reset();
        ContentDatabase::TearDown();
    }

    void answer(const std::string& action, const json& payload) {
        client->network().script(std::string(GameClient::kServerUrl) + action,
                                 {.text = signedReply(payload)});
    }
    // Stands for a request that gets no reply at all, unlike a reply whose success is 0.
    void answerNothing(const std::string& action) {
        client->network().script(std::string(GameClient::kServerUrl) + action, {.error = true});
    }
    // A request goes out during the fetch call, but its reply is handled only once the harness
    // advances. Queries can therefore be checked before this call, pages and stored rows only
    // after it.
    void deliver() { client->harness().advance(50); }
    std::string page() const { return globalRegistry.current_page_name; }
    // True when the text is on show, also when the error box wrapped it over several lines.
    bool showing(const std::string& text) const {
        std::string onShow;
        for (const auto& shown : client->harness().texts()) {
            onShow += shown->text() + " ";
        }
        return testsupport::words(onShow).find(testsupport::words(text)) != std::string::npos;
    }
    // The question mark ends the action's name, so a longer action that starts the same way is not
    // counted.
    std::size_t sent(const std::string& action) const {
        std::size_t count = 0;
        for (const auto& request : client->network().requests()) {
            count += request.url.find(action + "?") != std::string::npos ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<GameClient> client;
    // Holds the latest params for each page name. Calling TearDown and SetUp inside a test does
    // not empty it.
    std::map<std::string, PageParams> opened;
};

// Has no quote on purpose: the first fetch test expects the stored type to read back with an empty
// one.
const json kLamp = {{"id", 1005},   {"name", "Peat Lamp"}, {"type", "Light"}, {"attack", 1},
                    {"defense", 2}, {"rarity", 3},         {"disable", 0}};

TEST_F(TrinkleFetch, AFetchedTypeIsStoredAndTheDetailReopensWithTheSameParams) {
    answer("api/get_trinkletype", {{"success", 1}, {"data", {{"trinkletype", kLamp}}}});
    auto params = std::make_shared<json>(json{{"item_id", 77}});

    EXPECT_TRUE(GameTrinkle::FetchTrinkletype(1005, params));
    EXPECT_EQ(queryOf(client->network().requests().at(0).url)["trinkletype_id"], "1005");
    deliver();

    EXPECT_EQ(page(), "trinkle_detail");
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    // Compares pointers, so the page must receive the very object passed to the fetch, with
    // item_id still in it. The api_call mark is then visible through the caller's pointer too.
    EXPECT_EQ(opened["trinkle_detail"], params);
    EXPECT_EQ((*params)["api_call"], true);
    auto lamp = GameTrinkletype::GetById(1005);
    ASSERT_TRUE(lamp);
    EXPECT_EQ((*lamp)["quote"], "");
    EXPECT_EQ((*lamp)["name"], "Peat Lamp");
}

TEST_F(TrinkleFetch, AFailedOrUnusableTypeReplyLandsOnHomeAndAsksOnce) {
    struct Case {
        const char* what;
        std::optional<json> payload;  // nothing: no reply
    };
    // Five different failures must end alike. A reply for type 1006 does not answer a request for
    // 1005, and a name that is a list cannot be stored, so both count as not found although
    // success is 1.
    const Case cases[] = {
        {"refused", json{{"success", 0}, {"error", "Unknown trinkle type"}}},
        {"no reply", std::nullopt},
        {"another type", json{{"success", 1}, {"data", {{"trinkletype", {{"id", 1006}}}}}}},
        {"no type", json{{"success", 1}, {"data", json::object()}}},
        {"a type SQLite refuses",
         json{{"success", 1}, {"data", {{"trinkletype", {{"id", 1005}, {"name", {1, 2}}}}}}}},
    };
    for (const auto& c : cases) {
        // The framework sets up once per test, so each case renews the client and the database by
        // hand. Without this the requests of earlier cases would add up and the count of one would
        // fail.
        TearDown();
        SetUp();
        if (c.payload) {
            answer("api/get_trinkletype", *c.payload);
        } else {
            answerNothing("api/get_trinkletype");
        }
        GameTrinkle::FetchTrinkletype(1005, std::make_shared<json>(json::object()));
        deliver();
        EXPECT_EQ(page(), "home") << c.what;
        EXPECT_TRUE(showing("Trinkle item not found")) << c.what;
        EXPECT_FALSE(showing("Unknown trinkle type")) << c.what;
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus()) << c.what;
        EXPECT_FALSE(GameTrinkletype::GetById(1005)) << c.what;
        EXPECT_EQ(sent("api/get_trinkletype"), 1u) << c.what;
    }
}

TEST_F(TrinkleFetch, AListIsStoredInOrderAndReopensTheWorkbenchOnceEvenWithTypesLeftOut) {
    json second = kLamp;
    second["id"] = 1006;
    second["name"] = "Later Lamp";
    // Has the id 1005 again. Three entries therefore leave two rows, and because they are stored
    // in order, the later name replaces "Peat Lamp".
    json repeated = kLamp;
    repeated["name"] = "Last Word";
    answer("api/get_trinkletype",
           {{"success", 1}, {"data", {{"trinkletype_list", {kLamp, second, repeated}}}}});

    // Ids may be numbers or text; both are joined with a comma into one parameter.
    EXPECT_TRUE(GameTrinkle::FetchTrinkletypeList({1005, "1006"}));
    EXPECT_EQ(queryOf(client->network().requests().at(0).url)["trinkletype_idlist"], "1005,1006");
    deliver();

    EXPECT_EQ(page(), "workbench");
    EXPECT_EQ(GameTrinkletype::GetByIdlistHash({1005, 1006}).size(), 2u);
    EXPECT_EQ((*GameTrinkletype::GetById(1005))["name"], "Last Word");

    // Second round, on a fresh database: the server leaves 1006 out. The workbench must still be
    // marked as fetched, or it would ask for the missing type again each time it opens.
    TearDown();
    SetUp();
    answer("api/get_trinkletype", {{"success", 1}, {"data", {{"trinkletype_list", {kLamp}}}}});
    GameTrinkle::FetchTrinkletypeList({1005, 1006});
    deliver();
    EXPECT_EQ(page(), "workbench") << "marked fetched, so the page asks no more";
    ASSERT_TRUE(opened["workbench"]);
    EXPECT_EQ((*opened["workbench"])["api_call"], true);
    EXPECT_TRUE(GameTrinkletype::GetById(1005));
    EXPECT_FALSE(GameTrinkletype::GetById(1006));

    // Third round: a refused list leads to home with the list's own general error text.
    TearDown();
    SetUp();
    answer("api/get_trinkletype", {{"success", 0}, {"error", "Catalogue closed"}});
    GameTrinkle::FetchTrinkletypeList({1005});
    deliver();
    EXPECT_EQ(page(), "home");
    EXPECT_TRUE(showing("Error getting trinkles! Contact the developer"));
}

TEST_F(TrinkleFetch, AHistoryIsKeptInThePlayerRecordAndItsPageReopens) {
    user::info = {{"id", 1}, {"data", {{"id", 1}}}};
    json history = {{{"quality", 1}, {"note", "Rakkled"}, {"created", 1767000000}}};
    answer("api/trinkle_history", {{"success", 1}, {"data", {{"history", history}}}});

    EXPECT_TRUE(GameTrinkle::FetchTrinkleHistory(101));
    EXPECT_EQ(queryOf(client->network().requests().at(0).url)["trinkle_id"], "101");
    deliver();

    EXPECT_EQ(page(), "trinkle_history");
    ASSERT_TRUE(opened["trinkle_history"]);
    // The checked params are the id and the mark. The history itself is looked for at the top
    // level of user::info, not inside its "data".
    EXPECT_EQ((*opened["trinkle_history"])["trinkle_id"], 101);
    EXPECT_EQ((*opened["trinkle_history"])["api_call"], true);
    EXPECT_EQ(user::info["trinkle_history"], history);
}

TEST_F(TrinkleFetch, AHistoryFetchWithoutAHistoryLandsOnHome) {
    const json cases[] = {
        {{"success", 0}, {"error", "Unknown trinkle"}},
        {{"success", 1}, {"data", json::object()}},
    };
    for (const auto& payload : cases) {
        TearDown();
        SetUp();
        // Starts each case from a record without a history, since one left by an earlier test
        // would make the last check fail.
        user::info = {{"id", 1}};
        answer("api/trinkle_history", payload);
        GameTrinkle::FetchTrinkleHistory(101);
        deliver();
        EXPECT_EQ(page(), "home") << payload;
        EXPECT_TRUE(showing("Trinkle history not found")) << payload;
        EXPECT_FALSE(user::info.contains("trinkle_history")) << payload;
    }
}

}  // namespace
