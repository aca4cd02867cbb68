// The Facebook link on the engine's stand-in: the log-in, the profile handed to the game server,
// the caller's request, the re-logins and where the access token is kept.
#include "models/facebook-utils.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/facebook.hpp"
#include "engine/secure.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/db-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace facebook = engine::facebook;
using Permissions = std::vector<std::string>;

const json kProfile = {{"id", "4242"}, {"name", "Mira Fen"}, {"email", "mira@fb.invalid"}};
// Code 190 is the answer treated as an invalid token, which leads to a log-out and a new log-in;
// the other codes used here do not.
const json kInvalidToken = {{"error", {{"message", "Session expired"}, {"code", 190}}}};

// Starts each test with a stored player who holds tok-old, while the scripted Facebook hands out
// tok-fresh, so the checks can tell a replaced token from a kept one. A successful link is the
// default server answer, which single tests override.
class FacebookLink : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    FacebookLink() {
        stubPages(testsupport::kActionPages);
        user::overwriteUser(testsupport::wholePlayer());
        storage = harness().runtime().find<engine::secure::Storage>();
        // The runtime takes ownership; fb stays valid until another Facebook is installed or this
        // one is uninstalled, and must then be pointed at the new one.
        fb = &harness().runtime().install(std::make_unique<facebook::Facebook>(
            facebook::Settings{"tok-fresh", {{"me", {kProfile}}, {"me/feed", {{{"id", "p1"}}}}}}));
        gen_config["facebook_appid"] = "app-test";
        user::info["facebook_access_token"] = "tok-old";
        // Writes the changed record to the database as well, so that memory and storage agree
        // before the link starts.
        user::storeUserInDB();
        answer("api/set_facebook", {{"success", 1}, {"data", linkedPlayer()}});
    }
    // The server's answer after linking: the usual player, now with the Facebook id that the
    // profile carries and the mark for a held token.
    static json linkedPlayer() {
        json player = testsupport::wholePlayer();
        player["user"]["facebook_id"] = "4242";
        player["user"]["has_fb_token"] = 1;
        return player;
    }

    // Returns copies, so the result stays usable while later steps record further calls.
    std::vector<facebook::Call> callsOf(const std::string& what) const {
        std::vector<facebook::Call> found;
        for (const auto& call : fb->calls()) {
            if (call.what == what) {
                found.push_back(call);
            }
        }
        return found;
    }

    // Steps the loop until the stand-in has recorded that many calls.
    void untilCalls(std::size_t count) {
        // The limit of 50 steps turns a sequence that has stalled into a failed check instead of
        // an endless loop.
        for (int i = 0; i < 50 && fb->calls().size() < count; ++i) {
            harness().step();
        }
        ASSERT_GE(fb->calls().size(), count);
    }

    std::vector<std::string> sentActions() {
        std::vector<std::string> actions;
        for (const auto& request : network().requests()) {
            // Drops the server address and cuts at the question mark, leaving an action such as
            // api/set_facebook without its parameters.
            auto path = request.url.substr(std::string(testsupport::GameClient::kServerUrl).size());
            actions.push_back(path.substr(0, path.find('?')));
        }
        return actions;
    }

    engine::secure::Storage* storage = nullptr;
    facebook::Facebook* fb = nullptr;
};

TEST_F(FacebookLink, ConnectLogsInAsksForTheProfileLinksItThenRunsTheCallback) {
    int called = 0;
    FacebookUtils::Action("me", {.callback = [&] { ++called; }});
    // Checked before the loop has stepped, so the clearing happens inside Action and does not wait
    // for the log-in.
    EXPECT_EQ(user::info["facebook_id"], "") << "cleared when the link starts";
    harness().advance(2);
    EXPECT_TRUE(GameUtils::ActivityIndicatorStatus()) << "while logging in";
    settle();

    // Two calls and no more: the link already asks for "me", so a caller that wants just the
    // profile causes no second request.
    ASSERT_EQ(fb->calls().size(), 2u);
    EXPECT_EQ(fb->calls()[0].what, "login");
    EXPECT_EQ(fb->calls()[0].appId, "app-test");
    EXPECT_TRUE(fb->calls()[0].permissions.empty());
    EXPECT_EQ(fb->calls()[1].path, "me");
    EXPECT_EQ(fb->calls()[1].method, "GET");
    EXPECT_EQ(sentActions(), std::vector<std::string>{"api/set_facebook"});
    auto query = lastSent();
    EXPECT_EQ(query["facebook_id"], "4242");
    EXPECT_EQ(query["facebook_name"], "Mira Fen");
    EXPECT_EQ(query["facebook_email"], "mira@fb.invalid");
    // The server gets the token from this log-in, not the tok-old that was in the record.
    EXPECT_EQ(query["facebook_access_token"], "tok-fresh");
    EXPECT_EQ(called, 1);
    EXPECT_EQ(user::info["facebook_id"], "4242") << "the server's id is back in the record";
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
}

TEST_F(FacebookLink, TheServersRefusalOfTheProfileShowsAndTheCallbackDoesNotRun) {
    // Replaces the fixture's successful answer. The profile has been fetched by then, so the
    // server's refusal alone keeps the callback from running.
    answer("api/set_facebook", {{"success", 0}, {"error", "That Facebook account is taken"}});
    bool called = false;
    FacebookUtils::Action("me", {.callback = [&] { called = true; }});
    settle();
    EXPECT_TRUE(showing("That Facebook account is taken"));
    EXPECT_FALSE(called);
}

TEST_F(FacebookLink, WallPostLinksTheProfileThenPostsAndShowsMessagePostedOnlyForThePost) {
    for (bool posted : {true, false}) {
        SCOPED_TRACE(posted);
        GameUtils::KillModal();
        // The second round answers the post with an error that is not about the token, so the
        // sequence ends without logging in again.
        fb->scriptGraph("me/feed", posted ? facebook::GraphAnswer{{{"id", "p1"}}}
                                          : facebook::GraphAnswer{{{"error", {{"code", 506}}}}});
        std::size_t before = fb->calls().size();
        FacebookUtils::Action("me/feed",
                              {.method = "POST", .data = {{"message", "Found a Glass Eye"}}});
        settle();

        // Calls pile up over both rounds, so each round looks at its own part: the log-in, the
        // profile and the post.
        std::vector<facebook::Call> calls(fb->calls().begin() + before, fb->calls().end());
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[1].path, "me");
        EXPECT_EQ(calls[2].path, "me/feed");
        EXPECT_EQ(calls[2].method, "POST");
        EXPECT_EQ(calls[2].params["message"], "Found a Glass Eye");
        EXPECT_EQ(showing("Message Posted"), posted);
        // The profile is linked before the post is tried, so this request goes out even when the
        // post fails.
        EXPECT_EQ(sentActions().back(), "api/set_facebook");
    }
}

TEST_F(FacebookLink, InvalidTokenClearsItEverywhereAndLogsInAgainAskingPublishStream) {
    // Two different tokens show which log-in a stored token came from.
    fb->scriptLogin({{"login", "tok-A"}, {"login", "tok-B"}});
    fb->scriptGraph("me", {kInvalidToken});
    FacebookUtils::Action("me");
    // Log-in and profile request are recorded, but the 190 answer has not been handled yet, so
    // tok-A is still expected in secure storage.
    untilCalls(2);
    EXPECT_EQ(storage->get("facebook_access_token"), "tok-A");
    untilCalls(4);  // the 190 answer: log-out and a new log-in
    // The replacement answer has to be set while the second log-in is still pending; otherwise the
    // next profile request would get 190 again.
    fb->scriptGraph("me", {kProfile});
    EXPECT_EQ(user::info["facebook_access_token"], "");
    EXPECT_EQ(storage->get("facebook_access_token"), std::nullopt);
    EXPECT_EQ(fb->calls()[2].what, "logout");
    // The calls are log-in, "me", log-out, log-in. This last one asks for permissions, which the
    // first log-in does not.
    EXPECT_EQ(fb->calls()[3].permissions, (Permissions{"email", "publish_stream"}));
    settle();

    EXPECT_EQ(lastSent()["facebook_access_token"], "tok-B");
    EXPECT_EQ(storage->get("facebook_access_token"), "tok-B");
}

TEST_F(FacebookLink, ARefusedLogInIsTriedAgainAtMostThreeTimes) {
    // Scripted answers are used up first and the settings' token answers after them, so an empty
    // token with no script refuses each attempt.
    struct Case {
        const char* name;
        std::vector<facebook::LoginAnswer> logins;  // then the settings' token
        std::string token;                          // the settings' token ("" refuses)
        std::size_t logins_made;
        bool linked;
    };
    // Two refusals and an acceptance make 3 log-ins. With constant refusal it is the first attempt
    // plus three retries, so 4.
    const Case cases[] = {
        {"RefusedTwiceThenAccepted",
         {{"loginCancelled", ""}, {"loginFailed", ""}},
         "tok-fresh",
         3,
         true},
        {"AlwaysRefused", {}, "", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Facebook for each case starts with an empty call list, and fb has to follow it
        // because callsOf reads through that pointer.
        auto& stand = harness().runtime().install(std::make_unique<facebook::Facebook>(
            facebook::Settings{c.token, {{"me", {kProfile}}}}));
        fb = &stand;
        network().clearRequests();
        fb->scriptLogin(c.logins);
        FacebookUtils::Action("me");
        settle();
        // More time passes after the sequence has settled, so a retry beyond the limit would still
        // be counted.
        harness().advance(1000);

        auto logins = callsOf("login");
        ASSERT_EQ(logins.size(), c.logins_made);
        for (std::size_t i = 1; i < logins.size(); ++i) {
            // Log-ins after a refusal ask for publish_actions, unlike those after an invalid
            // token, which ask for publish_stream. The first log-in, at index 0, is left out.
            EXPECT_EQ(logins[i].permissions, (Permissions{"email", "publish_actions"}));
        }
        // A log-out comes before each retry, so there is one fewer than there are log-ins: 2 for
        // 3, or 3 for 4.
        EXPECT_EQ(callsOf("logout").size(), c.logins_made - 1);
        EXPECT_EQ(network().requests().size(), c.linked ? 1u : 0u);
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus()) << "the player can leave";
    }
}

TEST_F(FacebookLink, AnInvalidTokenOrAFailedRequestEveryTimeEndsAfterThreeMoreLogIns) {
    // The first answer is a delivered reply that contains code 190. The second holds a good
    // profile but is flagged as a failed request, so the flag has to win over the content.
    const facebook::GraphAnswer answers[] = {{kInvalidToken}, {kProfile, true}};
    for (const auto& graph : answers) {
        SCOPED_TRACE(graph.isError);
        auto& stand = harness().runtime().install(
            std::make_unique<facebook::Facebook>(facebook::Settings{"tok-fresh", {{"me", graph}}}));
        fb = &stand;
        FacebookUtils::Action("me");
        harness().advance(1000);
        auto logins = callsOf("login");
        ASSERT_EQ(logins.size(), 4u);
        EXPECT_EQ(logins.back().permissions, (Permissions{"email", "publish_stream"}));
        // Each log-in succeeds here and is followed by a profile request, so both counts reach 4.
        // As no profile is accepted, nothing goes to the game server.
        EXPECT_EQ(callsOf("request").size(), 4u);
        EXPECT_TRUE(network().requests().empty());
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    }
}

TEST_F(FacebookLink, OtherGraphErrorsAndAnswersThatAreNoRecordEndTheHandlingQuietly) {
    // One answer is an error with another code, the other a JSON string where an object is
    // expected; reading its fields must not throw.
    for (const json& answerText : {json{{"error", {{"code", 803}}}}, json("not json")}) {
        std::size_t before = fb->calls().size();
        fb->scriptGraph("me", {answerText});
        FacebookUtils::Action("me");
        settle();
        EXPECT_EQ(fb->calls().size(), before + 2) << "no log-in again";
        EXPECT_TRUE(network().requests().empty());
        // Unlike after code 190, the token stays in storage.
        EXPECT_EQ(storage->get("facebook_access_token"), "tok-fresh");
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    }
}

TEST_F(FacebookLink, AFreshTokenIsStoredAtOnceSoThePlayerFetchKeepsItAndItIsNeverPrinted) {
    // With these switches on, addresses, SQL and Facebook traffic are printed, which gives the
    // token its chances to leak into the captured text.
    debug_api_urls = true;
    debug_sql = true;
    debug_facebook = true;
    testing::internal::CaptureStdout();
    FacebookUtils::Action("me");
    // Two steps bring in the log-in's answer but no server reply, so finding the token here shows
    // that storing it does not depend on api/set_facebook.
    harness().step();
    harness().step();
    EXPECT_EQ(storage->get("facebook_access_token"), "tok-fresh") << "before any reply";
    settle();

    answer("api/get_user", {{"success", 1}, {"data", testsupport::wholePlayer()}});
    // The fetch brings in the player anew, and the token must still be in the record afterwards.
    user::getUser(device_id);
    settle();
    // Both dump functions print the record while it holds the token, so they have to leave its
    // value out.
    dump(user::info, "USER");
    rdump(user::info, "USER");
    std::string console = testing::internal::GetCapturedStdout();
    resetDebugSwitches();

    EXPECT_EQ(user::info["facebook_access_token"], "tok-fresh");
    // Proves that the printing was active; with an empty capture the next check would pass without
    // meaning anything.
    EXPECT_NE(console.find("api/set_facebook"), std::string::npos) << "the address was printed";
    EXPECT_EQ(console.find("tok-fresh"), std::string::npos) << console;
    // Reads the column itself, past the in-memory record: the token is kept in secure storage and
    // the database holds an empty text.
    auto rows = dbBase(json{{"db", "user"}}).query("SELECT facebook_access_token FROM user_data");
    EXPECT_EQ(rows[0]["facebook_access_token"], "") << "never in the clear in the database";

    // Removing the entry by hand makes a second write visible. The next log-in returns the same
    // tok-fresh, so storage staying empty means that no write took place.
    storage->remove("facebook_access_token");
    FacebookUtils::Action("me");
    settle();
    EXPECT_EQ(storage->get("facebook_access_token"), std::nullopt)
        << "the same token is not written again";
    EXPECT_EQ(user::info["facebook_access_token"], "tok-fresh");
}

TEST_F(FacebookLink, WithoutFacebookOnTheDeviceTheNoticeSaysSoAndTheIndicatorGoes) {
    // Destroys the object that fb points to, so fb is not used in the rest of this test. Action
    // then finds no Facebook and has to end the sequence itself, taking the indicator down and
    // sending nothing.
    harness().runtime().uninstall<facebook::Facebook>();
    FacebookUtils::Action("me");
    settle();
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    EXPECT_TRUE(showing("Facebook is not available on this device"));
    EXPECT_TRUE(network().requests().empty());
}

}  // namespace
