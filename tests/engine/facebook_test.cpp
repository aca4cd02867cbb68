/*
 * Runs log-ins and graph requests against a Facebook service that answers from given settings and
 * scripts. Calls only queue their answers, and a step of the harness delivers them to the listener
 * as events. The service also records its calls, so a test can check what was sent as well as what
 * came back.
 */
#include "engine/facebook.hpp"

#include <gtest/gtest.h>

#include "engine/testing/harness.hpp"

namespace {

using engine::testing::Harness;
namespace facebook = engine::facebook;

struct FacebookTest : ::testing::Test {
    // Must stay above the service, whose initializer installs it in this harness's runtime;
    // members are made in the order they are declared.
    Harness h;
    std::vector<facebook::Event> heard;
    facebook::Facebook& fb =
        install({"settings-token", {{"me", {{{"id", "42"}, {"name", "Pat"}}}}}});

    facebook::Facebook& install(facebook::Settings settings) {
        return h.runtime().install(std::make_unique<facebook::Facebook>(std::move(settings)));
    }
    facebook::Listener listener() {
        return [this](const facebook::Event& e) { heard.push_back(e); };
    }
};

TEST_F(FacebookTest, LogInAnswersWithTheTokenLaterThenGraphRequestsAreAnswered) {
    fb.login("app-1", listener(), {"email"});
    fb.request("me");
    // Nothing may be reported from inside the call, so a caller can finish its own work before its
    // listener runs.
    EXPECT_TRUE(heard.empty());
    h.step();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].type, "session");
    EXPECT_EQ(heard[0].phase, "login");
    EXPECT_EQ(heard[0].token, "settings-token");
    EXPECT_EQ(heard[1].type, "request");
    EXPECT_EQ(nlohmann::json::parse(heard[1].response)["name"], "Pat");
    ASSERT_EQ(fb.calls().size(), 2u);
    EXPECT_EQ(fb.calls()[0].appId, "app-1");
    EXPECT_EQ(fb.calls()[0].permissions, std::vector<std::string>{"email"});
}

TEST_F(FacebookTest, GraphErrorsAnswerUnknownPathsAndRequestsWithoutASession) {
    struct Case {
        bool loggedIn;
        std::string path;
        int code;
    };
    const Case cases[] = {{true, "me/friends", 803}, {false, "me", 190}};
    for (const auto& c : cases) {
        heard.clear();
        if (c.loggedIn) {
            fb.login("app-1", listener());
        } else {
            // The case before this one logged in on the same service, so the session has to be
            // ended first.
            fb.logout();
        }
        fb.request(c.path);
        h.step();
        ASSERT_FALSE(heard.empty());
        // The last event is the request's answer in both cases; after a log-in, the session event
        // comes before it.
        auto answer = nlohmann::json::parse(heard.back().response);
        EXPECT_EQ(answer["error"]["code"], c.code) << c.path;
    }
}

TEST_F(FacebookTest, ScriptedRefusalsComeFirstAndPostsAreRecorded) {
    // Scripted answers are used up in order, ahead of the token from the settings: the first
    // log-in is cancelled and the second gets the script's token.
    fb.scriptLogin({{"loginCancelled", ""}, {"login", "script-token"}});
    fb.scriptGraph("me/feed", {{{"id", "post-1"}}, false});
    fb.login("app-1", listener());
    fb.login("app-1", listener(), {"email", "publish_actions"});
    fb.request("me/feed", "POST", {{"message", "Hello"}});
    h.step();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].phase, "loginCancelled");
    EXPECT_EQ(heard[1].token, "script-token");
    EXPECT_EQ(nlohmann::json::parse(heard[2].response)["id"], "post-1");
    EXPECT_EQ(fb.calls().back().method, "POST");
    EXPECT_EQ(fb.calls().back().params["message"], "Hello");
}

TEST_F(FacebookTest, WithoutATokenSettingALogInIsRefused) {
    auto& none = install({});
    none.login("app-1", listener());
    h.step();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].phase, "loginCancelled");
    EXPECT_FALSE(none.isLoggedIn());
}

TEST_F(FacebookTest, AReportGoesToTheListenerOfTheLogInItWasAskedUnder) {
    std::vector<std::string> second;
    fb.login("app-1", listener());
    fb.request("me");
    // The second log-in comes before the first request is answered. That answer must still go to
    // the first listener, so each ends with one session and one request event.
    fb.login("app-1", [&](const facebook::Event& e) { second.push_back(e.type); });
    fb.request("me");
    h.step();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].type, "request");
    EXPECT_EQ(second, (std::vector<std::string>{"session", "request"}));
}

}  // namespace
