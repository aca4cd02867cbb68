// A block or unblock that fails: a refusal leaves the local list as it was, a request that got no
// reply makes the edit and asks the server for its list again.
#include "models/model-user/social.hpp"

#include <gtest/gtest.h>

#include <string>

#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

class FailedBlock : public ::testing::Test, public testsupport::ScreenFixture {};

TEST_F(FailedBlock, ARefusalLeavesTheListAndNoReplyEditsItAndFetchesTheList) {
    struct Case {
        const char* name;
        bool unblock;
        bool answered;  // a refusal; else no reply at all
        json listAfter;
    };
    const json before = json::array({{{"blockid", 5}}});
    const Case cases[] = {
        {"RefusedBlock", false, true, before},
        {"RefusedUnblock", true, true, before},
        {"UnansweredBlock", false, false, json::array({{{"blockid", 5}}, {{"blockid", 2}}})},
        {"UnansweredUnblock", true, false, json::array()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameUtils::KillModal();
        harness().advance(1000);
        network().clearRequests();
        user::user_blocks = before;
        const char* action = c.unblock ? "api/unblock" : "api/block";
        if (c.answered) {
            answer(action, {{"success", 0}, {"error", "Not today"}});
        } else {
            answerNothing(action);
        }
        answerNothing("api/get_blocks");
        user::blockUser(c.unblock ? 5 : 2, c.unblock);
        harness().advance(1000);

        EXPECT_EQ(user::user_blocks, c.listAfter);
        EXPECT_EQ(sent("api/get_blocks").size(), c.answered ? 0u : 1u);
        EXPECT_TRUE(showing(c.answered ? "Not today" : "No response from server"));
    }
}

TEST_F(FailedBlock, TheListFetchedAfterNoReplySaysWhatTheServerHolds) {
    user::user_blocks = json::array();
    answerNothing("api/block");
    const json held = json::array({{{"blockid", 2}}, {{"blockid", 9}}});
    answer("api/get_blocks", {{"success", 1}, {"data", {{"blocks", held}}}});
    user::blockUser(2);
    harness().advance(1000);
    EXPECT_EQ(user::user_blocks, held);
}

}  // namespace
