// The development server's profile actions, and the Facebook link of the game against it.
#include "server/devserver.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/base64.hpp"
#include "engine/facebook.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/facebook-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/profile.hpp"
#include "protocol/reply.hpp"
#include "protocol/request.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "runtime/server/lib-servercommunication.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"
#include "tests/support/devserver_run.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

using Step = testsupport::SessionStep;
using testsupport::noCheck;

// The steps run top to bottom against one server, so order matters: the friends list is refused
// until a later step links an account, and the same call then succeeds. An empty refusal text
// marks a step that must succeed and whose data goes to the check. Contact fields and the link
// come back under "user", options and notifications under "user_data".
const Step session[] = {
    {"api/set_cell_number",
     {{"cell_number", "+1 (555) 010-0222"}},
     "",
     [](const json& data) { EXPECT_EQ(data["user"]["cell_number"], "15550100222"); }},
    {"api/set_cell_number", {{"cell_number", "call me"}}, "That is not a cell number", noCheck},
    {"api/set_cell_number", {{"cell_number", "12"}}, "That is not a cell number", noCheck},
    {"api/set_cell_number",
     {},
     "",
     [](const json& data) { EXPECT_EQ(data["user"]["cell_number"], ""); }},
    {"api/set_email",
     {{"email", "mira@fen.invalid"}},
     "",
     [](const json& data) { EXPECT_EQ(data["user"]["email"], "mira@fen.invalid"); }},
    {"api/set_email", {{"email", "mira"}}, "That is not an e-mail address", noCheck},
    {"api/set_email", {{"email", "a b@c.d"}}, "That is not an e-mail address", noCheck},
    {"api/set_options",
     {{"preferred_trinkle_sort", "research"}, {"chat_color", "ff8800"}},
     "",
     [](const json& data) {
         EXPECT_EQ(data["user_data"]["preferred_trinkle_sort"], "research");
         EXPECT_EQ(data["user_data"]["chat_color"], "ff8800");
     }},
    {"api/set_options",
     {{"preferred_trinkle_sort", "colour"}},
     "Trinkles can't be sorted that way",
     noCheck},
    {"api/set_options", {{"chat_color", "<b>"}}, "That is not a chat colour", noCheck},
    {"api/set_notifications",
     {{"options", "direct_push,attack_email,direct_push"}},
     "",
     [](const json& data) {
         // The repeated direct_push is dropped and the order of first appearance is kept, so three
         // names sent become two stored.
         EXPECT_EQ(data["user_data"]["notification_options"],
                   json({"direct_push", "attack_email"}));
     }},
    {"api/set_notifications",
     {{"options", "direct_twitter"}},
     "Unknown notification option",
     noCheck},
    {"api/set_notifications",
     {},
     "",
     [](const json& data) { EXPECT_EQ(data["user_data"]["notification_options"], json::array()); }},
    {"api/get_facebook_friends", {}, "Link your Facebook account first", noCheck},
    {"api/set_facebook", {{"facebook_id", "4242"}}, "Log in to Facebook first", noCheck},
    {"api/set_facebook",
     {{"facebook_id", "4242"},
      {"facebook_name", "Mira Fen"},
      {"facebook_email", "mira@fb.invalid"},
      {"facebook_access_token", "tok-server"}},
     "",
     [](const json& data) {
         EXPECT_EQ(data["user"]["facebook_id"], "4242");
         // The reply admits to holding a token through this flag alone, which the game tests
         // before it asks for friends.
         EXPECT_EQ(data["user"]["has_fb_token"], 1);
         // Searching the whole serialized reply catches the token under whatever key it might
         // appear.
         EXPECT_EQ(data.dump().find("tok-server"), std::string::npos) << "the token stays";
     }},
    {"api/get_facebook_friends",
     {},
     "",
     [](const json& data) { EXPECT_EQ(data["fb_friends"], json::array()); }},
    {"api/set_password", {{"password", "YQ"}}, "That password is too short", noCheck},
    {"api/set_password",
     {{"password", "!!"}},
     "That password could not be read. Try that again",
     noCheck},
    {"api/set_password",
     {{"password", "aGVhdGhlcg"}},
     "",
     [](const json& data) {
         // The client learns that a password exists from this flag; the next check looks for the
         // hash's key name at any depth of the reply.
         EXPECT_EQ(data["user"]["password_set"], 1);
         EXPECT_EQ(data.dump().find("password_hash"), std::string::npos);
     }},
};

// GoogleTest builds a new fixture for each test, so each one starts its own server run and no link
// or password carries over.
class DevServerProfile : public ::testing::Test {
  protected:
    // The defaults form a matching pair, player 1 and the device signed in to that account.
    // Overriding just one of them gets the call refused, as the last check of the friends test
    // shows.
    json payload(const std::string& action, protocol::Params params, const char* userId = "1",
                 const char* device = "drossmoor-dev-device") {
        return run.payload(action, std::move(params), userId, device);
    }
    // Player 2 has a device of its own, so both ids have to change together.
    json asTomas(const std::string& action, protocol::Params params) {
        return payload(action, std::move(params), "2", "drossmoor-dev-device-2");
    }

    // Must stay above the client: members are initialized in declaration order, and the client's
    // initializer asks this object for its port.
    testsupport::DevServerRun run;
    httplib::Client client{"127.0.0.1", run.port()};
};

TEST_F(DevServerProfile, SessionStepsRefuseOrLeaveTheirState) {
    for (const Step& step : session) {
        SCOPED_TRACE(step.action);
        json reply = payload(step.action, step.params);
        // A fatal failure inside the helper would otherwise return from the helper alone. Stopping
        // here keeps later steps from running on a state that was never reached.
        ASSERT_NO_FATAL_FAILURE(testsupport::expectOutcome(reply, step.refusal, step.check));
    }
}

TEST_F(DevServerProfile, ANewPasswordLogsInAndTheOldOneNoLonger) {
    // Kept in its encoded form because that is what travels in the request, and so what the
    // request list is searched for below.
    const std::string fresh = engine::base64::encodeUrlSafe("heather");
    ASSERT_EQ(payload("api/set_password", {{"password", fresh}})["success"], 1);
    auto login = [&](const std::string& password) {
        return payload("api/login", {{"user_name", "mira"},
                                     {"password", engine::base64::encodeUrlSafe(password)}});
    };
    // This login sends the same encoded text as the change did, so the request list read
    // afterwards has two requests that must be masked.
    EXPECT_EQ(login("heather")["success"], 1);
    EXPECT_EQ(login("moonstone")["error"], "Wrong user name or password");

    auto listed = client.Get("/_control/requests", run.controlHeaders());
    // The result is empty when no response came back, so it is tested before its body is read.
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->body.find(fresh), std::string::npos) << "the request list masks it";
}

TEST_F(DevServerProfile, FriendsAreTheOtherLinkedPlayersAndOneFacebookAccountLinksOnce) {
    // Name and e-mail are left out: an id with a token is enough to link.
    protocol::Params link = {{"facebook_id", "4242"}, {"facebook_access_token", "tok-m"}};
    ASSERT_EQ(payload("api/set_facebook", link)["success"], 1);
    // The token differs from player 1's, so it is the repeated Facebook id that causes the
    // refusal.
    EXPECT_EQ(asTomas("api/set_facebook",
                      {{"facebook_id", "4242"}, {"facebook_access_token", "t"}})["error"],
              "That Facebook account is linked to another player");
    // The refused attempt leaves player 2 free to link a different account.
    ASSERT_EQ(asTomas("api/set_facebook", {{"facebook_id", "5151"},
                                           {"facebook_name", "Tomas"},
                                           {"facebook_access_token", "tok-t"}})["success"],
              1);

    json friends = payload("api/get_facebook_friends", {})["data"]["fb_friends"];
    // Two players are linked by now, yet the list holds one, because the asking player is left
    // out. A wrong size stops the test before the entry is indexed.
    ASSERT_EQ(friends.size(), 1u);
    // An entry carries two ids: the Facebook one as a string at the top, and the game's own number
    // inside "user".
    EXPECT_EQ(friends[0]["id"], "5151");
    EXPECT_EQ(friends[0]["name"], "Tomas");
    EXPECT_EQ(friends[0]["user_data"]["user_name"], "tomas");
    EXPECT_EQ(friends[0]["user"]["id"], 2);
    EXPECT_FALSE(friends[0].contains("auth"));
    EXPECT_FALSE(friends[0]["user"].contains("auth"));

    // Both views are read after the link request has been handled, so the token has had its chance
    // to show up in the request log and in the stored world.
    for (const char* control : {"/_control/requests", "/_control/world"}) {
        auto shown = client.Get(control, run.controlHeaders());
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->body.find("tok-m"), std::string::npos) << control;
    }
    EXPECT_EQ(payload("api/set_email", {{"email", "x@y.invalid"}}, "1", "someone-else")["error"],
              "This device is not signed in to that account");
}

// The game's Facebook link over real HTTP against the development server in this process.
class FacebookRoad : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    FacebookRoad() : ScreenFixture({.devServer = true}) {
        // Has to be the device the server knows for player 1, or the calls below would be refused
        // as not signed in.
        device_id = "drossmoor-dev-device";
        // Stands in for Facebook with a fixed token and one canned answer for "me"; only the
        // game's own server is reached over HTTP.
        harness().runtime().install(
            std::make_unique<engine::facebook::Facebook>(engine::facebook::Settings{
                "tok-road", {{"me", {{{"id", "4242"}, {"name", "Mira Fen"}}}}}}));
        gen_config["facebook_appid"] = "app-road";
        // Replaces the real page with one that records its parameters and returns an empty group.
        // Opening it without parameters stores null, which the wait for an object below doesn't
        // accept.
        GamePages::registerPage("user_list", [this](const PageParams& params) {
            shown = params ? *params : json();
            return GamePages::PageGroup{engine::display::newGroup()};
        });
    }

    // ASSERT_TRUE needs a function that returns void, hence this wrapper around runUntil.
    void until(const std::function<bool()>& done) { ASSERT_TRUE(runUntil(done)); }

    // Null until the page opens, which is how the test knows that the friends reply has been
    // handled.
    json shown;
};

TEST_F(FacebookRoad, ConnectLinksTheAccountThenListsTheFriendsWhoPlay) {
    std::optional<json> player;
    // The callback writes to a local by reference, so the test has to wait for it before going on.
    ServerCommunication::ExecuteServerAction(
        "api/get_user", json::object(),
        [&](const engine::network::Response& event) { player = parse_async_response(event); });
    until([&] { return player.has_value(); });
    user::overwriteUser((*player)["data"]);

    bool linked = false;
    // One call covers the whole chain: the canned profile is read, sent to the server and merged
    // into the record before the callback runs.
    FacebookUtils::Action("me", {.callback = [&] { linked = true; }});
    until([&] { return linked; });
    EXPECT_EQ(user::info["facebook_id"], "4242");
    EXPECT_EQ(user::info["facebook_name"], "Mira Fen");
    EXPECT_EQ(user::info["has_fb_token"], 1);
    // The server never echoes the token, so the value here is the game's own copy, which has to
    // survive the rebuild of the record from the reply.
    EXPECT_EQ(user::info["facebook_access_token"], "tok-road");

    // Works at this point because the link has just set has_fb_token in the record.
    user::getFacebookFriends();
    until([&] { return shown.is_object(); });
    EXPECT_EQ(shown["mode"], "facebook");
    EXPECT_EQ(shown["users"], json::array()) << "no other player has linked an account";
}

}  // namespace
