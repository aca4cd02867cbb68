// Start-up hands the store's transactions to the player model: a purchase left unfinished by the
// last run is credited while the app loads, and the loading page stays.
#include "startup.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/files.hpp"
#include "engine/push.hpp"
#include "engine/secure.hpp"
#include "engine/store.hpp"
#include "engine/system.hpp"
#include "engine/testing/harness.hpp"
#include "engine/testing/scripted_network.hpp"
#include "main.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/db-utils.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/game_client.hpp"
#include "tests/support/paths.hpp"

namespace {

using nlohmann::json;
namespace store = engine::store;

// Used both in the settings and to sign the scripted reply, so the two agree on the signature.
constexpr const char* kSalt = "0123456789";
// The .invalid domain is reserved and never resolves, so a request that slipped past the scripted
// network could not reach a real server.
constexpr const char* kServer = "https://api.example.invalid/";

json testSettings() {
    return {{"server_url", kServer},
            {"web_url", "https://www.example.invalid/"},
            {"devserver_host", "127.0.0.1"},
            {"devserver_port", 9601},
            {"api_salt", kSalt},
            {"facebook_appid", "1"},
            {"flurry_app_key", "K"}};
}

// The balance is the only part that varies: 10 in the saved row and 20 in the purchase reply,
// which makes the credit visible.
json player(int premium) {
    return {{"user", {{"id", 7}, {"user_name", "wren"}}},
            {"user_data", {{"id", 7}, {"user_name", "wren"}, {"money_premium", premium}}},
            {"unread_messages", json::array()}};
}

// Prepares a device on which player 7 is already signed in, with the services installed but
// start-up not yet run. Each test adds its store and network replies before calling
// startup::start.
class StartupStore : public ::testing::Test {
  protected:
    StartupStore() {
        dir = testsupport::freshDir("startup-store");
        harness.stage().setContentSize(320, 480);
        harness.runtime().install(
            std::make_unique<engine::system::Device>(*engine::system::profileNamed("iphone"), dir));
        auto& files = harness.runtime().install(std::make_unique<engine::files::Directories>(dir));
        auto scripted = std::make_unique<engine::testing::ScriptedNetwork>(harness.clock());
        // The runtime takes ownership below; this plain pointer stays for scripting replies and
        // reading requests, and is valid while the runtime keeps the network.
        network = scripted.get();
        // The type is named explicitly so that the scripted network is registered as
        // engine::network::Network, the type under which the app's code asks for it.
        harness.runtime().install<engine::network::Network>(std::move(scripted));
        harness.runtime().install(std::make_unique<engine::push::Push>(""));
        harness.runtime().install(std::make_unique<engine::secure::Storage>(
            std::filesystem::path(dir) / engine::secure::Storage::kFileName));
        resetGameGlobals();
        for (const char* page : {"splash", "store"}) {
            GamePages::registerPage(page, [](const PageParams&) {
                return GamePages::PageGroup{engine::display::newGroup()};
            });
        }
        // The last run signed the device in.
        dbBase::setDocumentsDirectory(files.documents().string());
        // The documents directory has to be set first, since the row is stored there. Clearing
        // user::info afterwards leaves the stored row as the only source of the player, as after a
        // real restart.
        user::overwriteUser(player(10));
        user::storeUserInDB();
        user::info = nullptr;
    }
    ~StartupStore() override {
        startup::reset();
        resetConfig();
        dbBase::setDocumentsDirectory("");
    }

    // Each call makes a new store on the same data directory, so a purchase left open in one is
    // found again by the next.
    store::Store& installStore() {
        store::Settings settings;
        settings.products = {{.productIdentifier = "com.drossmoor.cash10", .title = "10"}};
        settings.dataDir = dir;
        return harness.runtime().install(std::make_unique<store::Store>(settings));
    }

    std::string dir;
    engine::testing::Harness harness;
    engine::testing::ScriptedNetwork* network = nullptr;
};

TEST_F(StartupStore, APurchaseTheLastRunLeftUnfinishedIsCreditedWhileTheAppLoads) {
    {
        // The block keeps this reference from being used once the second installStore() call has
        // put a new store in place.
        auto& last = installStore();
        last.init("apple", [](const store::Transaction&) {});  // the run ends before the credit
        last.purchase("com.drossmoor.cash10");
        harness.advance(20);
    }
    // The player fetch gets no answer, so the app stays on its loading page and the new balance
    // can only come from the purchase reply.
    network->script(std::string(kServer) + "api/get_user?", {.silent = true});
    network->script(
        std::string(kServer) + "api/inapp_purchase?",
        {.text = testsupport::signedReply(
             {{"success", 1}, {"data", player(20)}, {"message", {"You got 10 Drossmoor Cash"}}},
             kSalt)});
    auto& next = installStore();
    // Confirms the starting point: the purchase outlived the first store, so the empty list
    // further down means it was finished during this start.
    ASSERT_EQ(next.unfinished().size(), 1u);
    startup::start({protocol::Settings::fromJson(testSettings()), dir + "/DEV.json"});
    harness.advance(100);

    EXPECT_TRUE(next.unfinished().empty());
    // The saved 10 became the 20 of the reply.
    EXPECT_EQ(user::info["data"]["money_premium"], 20);
    EXPECT_EQ(globalRegistry.current_page_name, "splash");
    bool credited = false;
    for (const auto& request : network->requests()) {
        if (request.url.find("/api/inapp_purchase?") != std::string::npos) {
            credited = true;
            // The id comes from the stored row, which shows that the player was loaded before the
            // purchase was sent.
            EXPECT_EQ(testsupport::queryOf(request.url)["user_id"], "7");
        }
    }
    EXPECT_TRUE(credited);
}

}  // namespace
