// Two players against the development server in this process: a trade and messages between
// mira and tomas, each in a game client of their own on their own device, one after the other.
#include "models/model-user/social.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/curl/curl_network.hpp"
#include "engine/resources.hpp"
#include "kit/dialogs.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "runtime/server/lib-servercommunication.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"
#include "tests/support/devserver_run.hpp"
#include "tests/support/game_client.hpp"
#include "tests/support/paths.hpp"

namespace {

using nlohmann::json;

// The two device strings pick the player. signInOn puts one into device_id before it asks for the
// user, and the server answers with that device's account: mira is player 1, tomas is player 2.
constexpr const char* kMira = "drossmoor-dev-device";
constexpr const char* kTomas = "drossmoor-dev-device-2";

// A page opened, with the params its caller passed (the router's slide flag left out).
struct Opened {
    std::string name;
    json params;
};

// One development server outlives the game client of each player in turn.
class TwoPlayers : public ::testing::Test {
  protected:
    // A fresh game client on the device, with its player fetched.
    void signInOn(const char* device) {
        // The last player's client is gone before the next one is built, so nothing held in that
        // game's memory can reach the other player. What the second player sees has come from the
        // server.
        client.reset();
        client.emplace(server.url(), server.salt());
        // curl has to be taken again for each client. The 1500 ms timeouts are far shorter than
        // the wait in until, so a dead request ends before until gives up.
        curl = &client->useCurl({.connectTimeoutMs = 1500, .totalTimeoutMs = 1500});
        device_id = device;
        engine::resources::setRoot(testsupport::assetsDir());
        for (const char* page :
             {"home", "opponent_detail", "trade_messaging", "manage_messages", "splash"}) {
            // Opening one of these stub pages just records the visit and hands back an empty
            // group. The lambda copies the page pointer, which points at a string literal and so
            // outlives the loop.
            GamePages::registerPage(page, [this, page](const PageParams& params) {
                json seen = params ? *params : json::object();
                seen.erase("slide");
                opened.push_back({page, seen});
                return GamePages::PageGroup{engine::display::newGroup()};
            });
        }
        // Visits of the previous player are dropped here, so opened.back() belongs to the player
        // now signed in.
        opened.clear();
        std::optional<json> reply;
        ServerCommunication::ExecuteServerAction(
            "api/get_user", json::object(),
            [&](const engine::network::Response& event) { reply = parse_async_response(event); });
        // reply is a local that the callback writes by reference, so this wait has to finish
        // before signInOn returns.
        until([&] { return reply.has_value(); });
        ASSERT_EQ(field(*reply, "success"), 1) << reply->dump();
        user::overwriteUser((*reply)["data"]);
    }

    // Each round gives the network up to 25 ms and then steps the game, so 400 rounds allow about
    // 10 seconds. A condition that already holds costs no round.
    void until(const std::function<bool()>& done) {
        for (int round = 0; round < 400 && !done(); ++round) {
            curl->wait(25);
            client->harness().step();
        }
        ASSERT_TRUE(done()) << "no answer in time";
        client->harness().advance(50);
    }

    // Counts from the visits present at the call, so call it straight after the action with no
    // stepping between. With one visit recorded, it returns when the second arrives.
    void untilOpened() {
        const std::size_t before = opened.size();
        until([&] { return opened.size() > before; });
    }

    // Puts the player on the page an action starts from, then clears the record so that this move
    // is not taken for the action's own page.
    void onPage(const std::string& name, json params) {
        GamePages::ChangePage(name, std::make_shared<json>(std::move(params)));
        opened.clear();
    }

    // The message dialog with its text and error line, as the dialog builds its form.
    void typeMessage(const std::string& text) {
        DialogForm& form = GameUtils::NewDialogForm();
        content = engine::display::newText(nullptr, text, 0, 0, "Helvetica", 12);
        error = engine::display::newText(nullptr, "", 0, 0, "Helvetica", 12);
        form.labels["message_content"] = content;
        form.labels["error"] = error;
    }

    void send(const std::string& text, const json& to) {
        typeMessage(text);
        bool sent = false;
        user::sendMessage(to, text, {.onComplete = [&] { sent = true; }});
        // Success sets sent and a refusal fills the error line, so either outcome ends the wait.
        // The form must exist before sendMessage for the refusal to have a line to go to.
        until([&] { return sent || !error->text().empty(); });
    }

    // Declared before client, so it is destroyed after it, and it keeps its accounts while
    // signInOn swaps clients.
    testsupport::DevServerRun server;
    std::optional<testsupport::GameClient> client;
    engine::network::CurlNetwork* curl = nullptr;
    std::vector<Opened> opened;
    std::shared_ptr<engine::display::Text> content;
    std::shared_ptr<engine::display::Text> error;
};

TEST_F(TwoPlayers, MiraProposesTomasSeesTheTradeAndAcceptsIt) {
    signInOn(kMira);
    onPage("opponent_detail", {{"mode", "trade"}, {"opponent_id", 2}});
    auto& chosen = globalRegistry.registeredPageVariables.values;
    chosen["selected_equipped"] = {103};
    chosen["selected_opponent"] = {201};
    chosen["offered_gold"] = 50;
    chosen["requested_gold"] = 0;
    user::proposeTrade(2);
    untilOpened();
    EXPECT_EQ(opened.back().name, "opponent_detail");
    EXPECT_EQ(opened.back().params["mode"], "mingling");
    ASSERT_TRUE(user::isTradingWith(2));

    signInOn(kTomas);
    // A reference into user::info, which the reply to acceptTrade rebuilds. It is used up to that
    // call, and the later checks read user::info afresh.
    const json& inbox = user::info["trades"]["inbox"];
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(inbox[0]["source_username"], "mira");
    EXPECT_EQ(inbox[0]["sourcemoney"], 50);
    EXPECT_TRUE(user::info["trades"]["trinklehash"].contains("103"));
    EXPECT_EQ(user::unreadMessageCount("tradepropose"), 1);
    user::acceptTrade(inbox[0]["id"]);
    untilOpened();
    EXPECT_EQ(opened.back().name, "home");
    EXPECT_TRUE(user::info["items_stashed"].contains("103"));
    EXPECT_FALSE(user::info["items_equipped"].contains("201"));
    EXPECT_EQ(user::info["data"]["money"], 350);
    EXPECT_TRUE(user::info["trades"]["inbox"].empty());

    signInOn(kMira);
    EXPECT_TRUE(user::info["items_stashed"].contains("201"));
    EXPECT_EQ(user::info["items_stashed"]["201"]["ownerid"], 1);
    EXPECT_FALSE(user::info["items_stashed"].contains("103"));
    EXPECT_EQ(user::info["data"]["money"], 1200);
    EXPECT_FALSE(user::isTradingWith(2));
    EXPECT_EQ(user::unreadMessageCount("tradeaccept"), 1);
}

TEST_F(TwoPlayers, CancelledProposalLeavesTomasInboxEmpty) {
    signInOn(kMira);
    onPage("opponent_detail", {{"mode", "trade"}, {"opponent_id", 2}});
    globalRegistry.registeredPageVariables.values["requested_gold"] = 100;
    user::proposeTrade("2");
    untilOpened();
    // cancelTrade finds the trade by opponent in the local outbox, so the proposal's reply must
    // have been taken in first; the untilOpened above sees to that.
    user::cancelTrade(2);
    untilOpened();
    EXPECT_EQ(opened.back().name, "trade_messaging");
    EXPECT_FALSE(user::isTradingWith(2));

    signInOn(kTomas);
    EXPECT_TRUE(user::info["trades"]["inbox"].empty());
    EXPECT_EQ(user::unreadMessageCount("tradecancel"), 1);
}

TEST_F(TwoPlayers, MessagesReachTheOtherPlayerBothWays) {
    signInOn(kMira);
    // Mira's count is compared with this starting value, so messages she already has do not
    // matter.
    const int miraUnread = user::unreadMessageCount("direct");
    send("Meet me at the mudflats", 2);
    EXPECT_TRUE(error->text().empty()) << error->text();

    signInOn(kTomas);
    EXPECT_EQ(user::unreadMessageCount("direct"), 1);
    onPage("home", json::object());
    user::getMessages("direct", 1);
    untilOpened();
    EXPECT_EQ(opened.back().name, "manage_messages");
    // A copy, since marking as read rebuilds the record while messages[0] is still needed for the
    // reply's address.
    const json messages = user::info["fetched_messages"];
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["content"], "Meet me at the mudflats");
    EXPECT_EQ(messages[0]["from_addr"], 1);
    user::markReadMessages(messages[0]["id"]);
    // Marking as read without a refresh opens no page, so the wait watches the unread count
    // instead of untilOpened.
    until([] { return user::unreadMessageCount("direct") == 0; });
    send("On my way", messages[0]["from_addr"]);

    signInOn(kMira);
    EXPECT_EQ(user::unreadMessageCount("direct"), miraUnread + 1);
}

TEST_F(TwoPlayers, ABlockedPlayersMessageIsRefusedIntoTheDialog) {
    signInOn(kTomas);
    onPage("home", json::object());
    user::blockUser(1);
    untilOpened();
    EXPECT_TRUE(user::isBlocking(1));

    signInOn(kMira);
    // The block was made in another client, so the refusal comes from the server. It reaches the
    // error line, and that ends the wait in send.
    send("Still there?", 2);
    EXPECT_EQ(error->text(), "That player is not taking messages from you");
}

}  // namespace
