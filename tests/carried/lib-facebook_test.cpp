// The older Facebook layer on the engine's stand-in: the chain of log-in, profile and target,
// the stored token and the bounded re-logins.
#include "carried/lib-facebook.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/facebook.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace facebook = engine::facebook;
namespace older = carried::lib_facebook;

const json kProfile = {{"id", "4242"}, {"name", "Mira Fen"}, {"email", "mira@fb.invalid"}};

class OlderFacebookLayer : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The stored token starts as "tok-old" while a log-in hands out "tok-fresh", so a test can
    // tell that the chain replaced it. The server answer set here is a success; a test that needs
    // a refusal registers its own.
    OlderFacebookLayer() {
        stubPages(testsupport::kActionPages);
        user::overwriteUser(testsupport::wholePlayer());
        fb = &harness().runtime().install(std::make_unique<facebook::Facebook>(
            facebook::Settings{"tok-fresh", {{"me", {kProfile}}, {"me/feed", {{{"id", "p1"}}}}}}));
        gen_config["facebook_appid"] = "app-test";
        user::info["facebook_access_token"] = "tok-old";
        answer("api/set_facebook", {{"success", 1}, {"data", testsupport::wholePlayer()}});
    }
    // This body runs before the ScreenFixture base is destroyed, so the layer is reset while the
    // harness still exists.
    ~OlderFacebookLayer() override { older::reset(); }

    // Graph requests are listed by their path and other calls by their kind, so a full chain reads
    // "login", "me", "me/feed".
    std::vector<std::string> paths() const {
        std::vector<std::string> found;
        for (const auto& call : fb->calls()) {
            found.push_back(call.what == "request" ? call.path : call.what);
        }
        return found;
    }

    facebook::Facebook* fb = nullptr;
};

TEST_F(OlderFacebookLayer, WallPostFetchesTheProfilePostsShowsTheNoticeThenRunsTheCallback) {
    int called = 0;
    older::Action("me/feed", {.method = "POST",
                              .data = {{"message", "Found a Glass Eye"}},
                              .callback = [&] { ++called; }});
    settle();
    EXPECT_EQ(paths(), (std::vector<std::string>{"login", "me", "me/feed"}));
    EXPECT_EQ(fb->calls()[0].permissions, (std::vector<std::string>{"email", "publish_stream"}));
    EXPECT_EQ(fb->calls()[2].method, "POST");
    EXPECT_EQ(fb->calls()[2].params["message"], "Found a Glass Eye");
    EXPECT_TRUE(showing("Message Posted"));
    EXPECT_EQ(called, 1);
    EXPECT_EQ(user::info["facebook_access_token"], "tok-fresh");
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
}

TEST_F(OlderFacebookLayer, ProfileTargetRunsTheCallbackWhateverTheServerAnswers) {
    answer("api/set_facebook", {{"success", 0}, {"error", "That Facebook account is taken"}});
    int called = 0;
    older::Action("me", {.callback = [&] { ++called; }});
    settle();
    EXPECT_EQ(paths(), (std::vector<std::string>{"login", "me"}));
    EXPECT_EQ(called, 1) << "the chain ends with the profile request, not the server's answer";
}

TEST_F(OlderFacebookLayer, RefusedTokenLogsInAgainAndOtherErrorsOnlyHideTheIndicator) {
    struct Case {
        json reply;
        bool failed;
        std::size_t logins;
    };
    // Code 190 forces a new log-in even though the request itself succeeded. Code 100 does so only
    // when the request is also flagged as failed, and a reply that is no object ends the chain
    // after one log-in.
    const Case cases[] = {
        {{{"error", {{"code", 190}}}}, false, 2},
        {{{"error", {{"code", 100}}}}, false, 1},
        {{{"error", {{"code", 100}}}}, true, 2},
        {json("not json"), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        older::reset();
        fb->scriptGraph("me", {c.reply, c.failed});
        // The call list keeps growing across the cases, so each one counts from where the previous
        // one stopped.
        std::size_t before = fb->calls().size();
        older::Action("me");
        for (int i = 0; i < 20; ++i) {
            harness().step();
        }
        std::size_t logins = 0;
        // Four calls cover two rounds of log-in and profile, so a reply that keeps being refused
        // still counts as 2 here. The full number of retries is left to the next test.
        for (std::size_t i = before; i < fb->calls().size() && i < before + 4; ++i) {
            logins += fb->calls()[i].what == "login" ? 1 : 0;
        }
        EXPECT_EQ(logins, c.logins);
        // The token is one shared record: a case with a second log-in leaves it empty, and the
        // next case's log-in fills it again.
        EXPECT_EQ(user::info["facebook_access_token"], c.logins > 1 ? "" : "tok-fresh")
            << "a refused token is dropped";
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    }
}

TEST_F(OlderFacebookLayer, RequestsThatKeepFailingStopAfterThreeMoreLogIns) {
    fb->scriptGraph("me", {json::object(), true});
    older::Action("me");
    settle();
    std::size_t logins = 0;
    for (const auto& call : fb->calls()) {
        logins += call.what == "login" ? 1 : 0;
    }
    // The first log-in plus three repeats makes 4; without the limit a request that fails each
    // time would loop for as long as the test steps.
    EXPECT_EQ(logins, 4u);
    EXPECT_EQ(user::info["facebook_access_token"], "");
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
}

}  // namespace
