// The guild dialogs over real HTTP against the development server in this process, as tomas,
// master of the starting guild.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "runtime/server/lib-servercommunication.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"
#include "tests/kit/dialog_pages.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

// Signs in and drives the dialogs by key and label, as a player would, while the replies come from
// the server started by the fixture. Tests call signInAsTomas first, then type and press, and
// await a visible result before checking it.
class GuildRoad : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    GuildRoad() : ScreenFixture({.devServer = true}) {
        device_id = "drossmoor-dev-device-2";
        stubPages(dialogtest::kGuildPages);
    }

    // Runs until done holds, then 50 ms more, so that what follows the awaited change can happen
    // too.
    void await(const std::function<bool()>& done) {
        runUntil(done);
        harness().advance(50);
    }

    // Fetches user 2 and makes the reply's data the current user. The callback writes into a local
    // variable, so the function waits for the reply before it returns.
    void signInAsTomas() {
        std::optional<json> reply;
        ServerCommunication::ExecuteServerAction(
            "api/get_user", {{"user_id", 2}},
            [&](const engine::network::Response& event) { reply = parse_async_response(event); });
        await([&] { return reply.has_value(); });
        ASSERT_EQ(field(*reply, "success"), 1) << reply->dump();
        user::overwriteUser((*reply)["data"]);
    }

    // Finds the button by the text it shows, so a label must be on screen when this is called.
    void press(const std::string& label) {
        auto button = harness().findText(label);
        ASSERT_NE(button, nullptr) << label;
        harness().tap(button);
        harness().advance(1000);  // the next tap is no double tap
    }

    void type(const std::string& key, const std::string& text) {
        auto input = GameUtils::FormInput(key);
        ASSERT_NE(input, nullptr) << key;
        input->setText(text);
    }
};

TEST_F(GuildRoad, APriceSetInTheWarehouseIsWhatTheSearchFinds) {
    signInAsTomas();
    // Stays null until the dialog's callback hands over the changed slot, which is what the await
    // below looks for.
    json slot;
    GameUtils::ShowWarehouseSlotSaleModal(
        {{"id", 2}, {"for_sale", 0}}, {{"name", "Glass Eye"}}, {},
        [&](const json& changed, const auto&) { slot = changed; });
    type("sale_price", "1250");
    press("Set Price");
    await([&] { return !slot.is_null(); });
    // The dialog hands the price back as the text typed, "1250"; the search results further down
    // carry the number 1250.
    EXPECT_EQ(slot["sale_price"], "1250");
    EXPECT_FALSE(globalRegistry.modal_mode);

    GameUtils::ShowTrinkleForSaleSearchModal();
    // A lower-case part of "Glass Eye" is enough to find the slot.
    type("trinklename", "glass");
    press("Search");
    await([&] { return !visits.empty(); });
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(opened()[0].name, "trinkleforsale");
    const json results = opened()[0].params["results"];
    ASSERT_EQ(results["slots"].size(), 1u);
    EXPECT_EQ(results["slots"][0]["sale_price"], 1250);
    // The guilds in the results are keyed by their id as a string, so guild 1 is found under "1".
    EXPECT_EQ(results["guildhash"]["1"]["shortname"], "FOG");
}

TEST_F(GuildRoad, ARefusedThreadKeepsTheDialogAndAGoodOneOpensTheLounge) {
    signInAsTomas();
    GameUtils::ShowNewThreadModal();
    // The subject is left empty on purpose, to draw the refusal.
    type("body_content", "No subject yet");
    press("Submit");
    // The refusal shows up as text in the form's error line; value_or covers the case where the
    // lookup answers nothing.
    await([] { return GameUtils::FormText("error").value_or("") != ""; });
    EXPECT_EQ(GameUtils::FormText("error"), "Give the thread a subject");
    EXPECT_TRUE(globalRegistry.modal_mode);

    // The dialog is still the same one and keeps its body text, so the subject alone is missing.
    type("subject_content", "Lamps");
    press("Submit");
    await([&] { return !visits.empty(); });
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(opened()[0].name, "guild_forum");
}

}  // namespace
