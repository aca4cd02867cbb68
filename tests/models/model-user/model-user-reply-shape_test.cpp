// A signed action reply that cannot be taken (no `success`, or data of the wrong shape) shows
// "Invalid response from server" and changes nothing.
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/lib-game-utils.hpp"
#include "models/model-user/social.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

class ReplyShape : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    ReplyShape() {
        stubPages(testsupport::kActionPages);
        stubPages({"favorites"});
        user::overwriteUser(testsupport::wholePlayer());
        open("arena");
    }
};

TEST_F(ReplyShape, AnUnusableReplyShowsInvalidResponseAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* action;
        json payload;
        const char* pageAfter;  // the action's own failure path: favourites start over
    };
    json noPlayer = {{"success", 1}, {"data", testsupport::wholePlayer()}};
    noPlayer["data"].erase("user_data");
    const Case cases[] = {
        {"a player action whose data lacks the player", user::swapStash, "api/swap_stash", noPlayer,
         "arena"},
        {"a player action whose data is no record",
         user::swapStash,
         "api/swap_stash",
         {{"success", 1}, {"data", json::array()}},
         "arena"},
        {"a player action without success",
         user::swapStash,
         "api/swap_stash",
         {{"data", testsupport::wholePlayer()}},
         "arena"},
        {"favourites without their list",
         user::getFavorites,
         "api/favorites_get",
         {{"success", 1}, {"data", {{"favourites", json::array()}}}},
         "splash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json before = user::info;
        answer(c.action, c.payload);
        c.call();
        settle();

        EXPECT_TRUE(showing("Invalid response from server"));
        EXPECT_EQ(globalRegistry.current_page_name, c.pageAfter);
        // The player fetch that follows, unanswered here, only restarts the record's age.
        json after = user::info;
        after["last_update"] = before["last_update"];
        EXPECT_EQ(after, before);
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
        GameUtils::KillModal();
        open("arena");
    }
}

}  // namespace
