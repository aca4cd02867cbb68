// A Facebook sequence started while an earlier one still waits for the platform: the earlier
// sequence's reports must not be taken as the new one's.
#include "models/facebook-utils.hpp"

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

const json kProfile = {{"id", "4242"}, {"name", "Mira Fen"}, {"email", "mira@fb.invalid"}};

// Puts a scripted Facebook and a successful api/set_facebook answer in place, so a sequence can
// run to its end: log-in, profile, link, then the caller's request.
class FacebookSequences : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    FacebookSequences() {
        // The runtime owns the installed object and fb merely points to it, for reading the
        // recorded calls.
        fb = &harness().runtime().install(std::make_unique<facebook::Facebook>(
            facebook::Settings{"tok", {{"me", {kProfile}}, {"me/feed", {{{"id", "p1"}}}}}}));
        gen_config["facebook_appid"] = "app-test";
        answer("api/set_facebook",
               {{"success", 1},
                {"data",
                 {{"user", {{"id", 1}, {"user_name", "mira"}, {"facebook_id", "4242"}}},
                  {"user_data", {{"id", 1}, {"user_name", "mira"}}},
                  {"unread_messages", json::array()}}}});
    }

    // The Graph paths asked for from the call with that index on.
    std::vector<std::string> requestsFrom(std::size_t first) const {
        // Log-ins and log-outs are also recorded as calls, so they are filtered out here, and each
        // request is given as path and method, such as "me GET".
        std::vector<std::string> paths;
        for (std::size_t i = first; i < fb->calls().size(); ++i) {
            if (fb->calls()[i].what == "request") {
                paths.push_back(fb->calls()[i].path + " " + fb->calls()[i].method);
            }
        }
        return paths;
    }

    facebook::Facebook* fb = nullptr;
};

TEST_F(FacebookSequences, AWallPostStartedWhileAnEarlierSequenceWaitsRunsItsOwnSteps) {
    struct Case {
        const char* name;
        std::size_t earlierCalls;  // the earlier sequence's calls before the post starts
    };
    // After one call the log-in has been asked for and not answered; after two the log-in is done
    // and the request for "me" is waiting.
    const Case cases[] = {
        {"TheEarlierLogInIsPending", 1},
        {"TheEarlierProfileAnswerIsPending", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one screen, so the first case's "Message Posted" would otherwise satisfy
        // or spoil the second's checks.
        GameUtils::KillModal();
        int linked = 0;
        std::size_t start = fb->calls().size();
        FacebookUtils::Action("me", {.callback = [&] { ++linked; }});
        // Stops as soon as the wanted call is recorded, while its answer is still outstanding.
        // Calls from the previous case are excluded by counting from start.
        while (fb->calls().size() < start + c.earlierCalls) {
            harness().step();
        }
        std::size_t postStart = fb->calls().size();
        FacebookUtils::Action("me/feed", {.method = "POST", .data = {{"message", "Found it"}}});
        // One step can deliver the earlier sequence's answer. If it were taken as the answer to
        // the new post, the notice would already show.
        harness().step();
        EXPECT_FALSE(showing("Message Posted")) << "nothing is posted yet";
        harness().advance(1000);

        // The new sequence asks for the profile itself before posting. A second "me GET" would
        // mean that the earlier sequence was still going.
        EXPECT_EQ(requestsFrom(postStart), (std::vector<std::string>{"me GET", "me/feed POST"}));
        ASSERT_EQ(fb->calls().back().path, "me/feed");
        EXPECT_EQ(fb->calls().back().params["message"], "Found it");
        EXPECT_TRUE(showing("Message Posted"));
        EXPECT_EQ(linked, 0) << "the replaced sequence's completion does not run";
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    }
}

}  // namespace
