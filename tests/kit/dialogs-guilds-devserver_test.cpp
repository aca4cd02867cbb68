// The guild dialogs over real HTTP against the development server in this process, as tomas,
// master of the starting guild.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/curl/curl_network.hpp"
#include "engine/resources.hpp"
#include "lib-game-utils/dialogs.hpp"
#include "lib-servercommunication.hpp"
#include "lib/loose-record.hpp"
#include "lib/pages.hpp"
#include "main.hpp"
#include "model-user.hpp"
#include "tests/kit/dialogs_fixture.hpp"
#include "tests/support/devserver_run.hpp"
#include "trinkle-gen-utils.hpp"

namespace {

using nlohmann::json;

class GuildRoad : public ::testing::Test {
  protected:
    GuildRoad() {
        curl = &client.useCurl({.connectTimeoutMs = 1500, .totalTimeoutMs = 1500});
        device_id = "drossmoor-dev-device-2";
        engine::resources::setRoot(testsupport::assetsDir());
        for (const char* page : dialogtest::kGuildPages) {
            GamePages::registerPage(page, [this, page](const PageParams& params) {
                json seen = params ? *params : json::object();
                seen.erase("slide");
                opened.push_back({page, seen});
                return GamePages::PageGroup{engine::display::newGroup()};
            });
        }
    }

    template <class Done>
    void runUntil(Done done) {
        for (int round = 0; round < 400 && !done(); ++round) {
            curl->wait(25);
            client.harness().step();
        }
        client.harness().advance(50);
    }

    void signInAsTomas() {
        std::optional<json> reply;
        ServerCommunication::ExecuteServerAction(
            "api/get_user", {{"user_id", 2}},
            [&](const engine::network::Response& event) { reply = parse_async_response(event); });
        runUntil([&] { return reply.has_value(); });
        ASSERT_EQ(field(*reply, "success"), 1) << reply->dump();
        user::overwriteUser((*reply)["data"]);
    }

    void press(const std::string& label) {
        auto button = client.harness().findText(label);
        ASSERT_NE(button, nullptr) << label;
        client.harness().tap(button);
        client.harness().advance(1000);  // the next tap is no double tap
    }

    void type(const std::string& key, const std::string& text) {
        auto input = GameUtils::FormInput(key);
        ASSERT_NE(input, nullptr) << key;
        input->setText(text);
    }

    testsupport::DevServerRun server;
    testsupport::GameClient client{server.url(), server.salt()};
    engine::network::CurlNetwork* curl = nullptr;
    std::vector<actiontest::Opened> opened;
};

TEST_F(GuildRoad, APriceSetInTheWarehouseIsWhatTheSearchFinds) {
    signInAsTomas();
    json slot;
    GameUtils::ShowWarehouseSlotSaleModal(
        {{"id", 2}, {"for_sale", 0}}, {{"name", "Glass Eye"}}, {},
        [&](const json& changed, const auto&) { slot = changed; });
    type("sale_price", "1250");
    press("Set Price");
    runUntil([&] { return !slot.is_null(); });
    EXPECT_EQ(slot["sale_price"], "1250");
    EXPECT_FALSE(globalRegistry.modal_mode);

    GameUtils::ShowTrinkleForSaleSearchModal();
    type("trinklename", "glass");
    press("Search");
    runUntil([&] { return !opened.empty(); });
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, "trinkleforsale");
    const json& results = opened[0].params["results"];
    ASSERT_EQ(results["slots"].size(), 1u);
    EXPECT_EQ(results["slots"][0]["sale_price"], 1250);
    EXPECT_EQ(results["guildhash"]["1"]["shortname"], "FOG");
}

TEST_F(GuildRoad, ARefusedThreadKeepsTheDialogAndAGoodOneOpensTheLounge) {
    signInAsTomas();
    GameUtils::ShowNewThreadModal();
    type("body_content", "No subject yet");
    press("Submit");
    runUntil([] { return GameUtils::FormText("error").value_or("") != ""; });
    EXPECT_EQ(GameUtils::FormText("error"), "Give the thread a subject");
    EXPECT_TRUE(globalRegistry.modal_mode);

    type("subject_content", "Lamps");
    press("Submit");
    runUntil([&] { return !opened.empty(); });
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, "guild_forum");
}

}  // namespace
