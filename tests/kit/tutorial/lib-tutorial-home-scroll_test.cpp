// A tutorial step with a scroll position, shown over the real home screen: the router hands the
// page's content group on, and the step scrolls the home list before its bubble shows.
#include "kit/lib-tutorial.hpp"

#include <gtest/gtest.h>

#include "kit/tableView.hpp"
#include "kit/text_bubble.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;

class TutorialOnHome : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    TutorialOnHome() {
        screens_test::useAppScreens(*this);
        std::vector<json> stashed;
        for (int id = 1; id <= 20; ++id) {
            stashed.push_back(testsupport::trinkle(id, "stash"));
        }
        user::info = testsupport::playerRecord({}, stashed);
        user::info["data"]["stashsize"] = 20;
    }
    void steps(json list) { GameContent::info = {{"tutorial", std::move(list)}}; }
    bool bubbleShown() const { return globalRegistry.current_text_bubble.lock() != nullptr; }
};

TEST_F(TutorialOnHome, ScrollStepsMoveTheHomeListBeforeTheirBubbles) {
    steps({{{"text", "Your bag."}, {"page_name", "home"}, {"scroll", -300}, {"scroll_time", 500}},
           {{"text", "Back up."}, {"page_name", "home"}, {"scroll", -100}}});
    open("home");
    auto list = listView();
    ASSERT_NE(list, nullptr);
    harness().advance(600);
    EXPECT_EQ(list->y(), -300) << "the first step scrolls the home list";
    ASSERT_TRUE(bubbleShown());

    // Closing the bubble looks up the next step on the same page, which scrolls again (default
    // duration 1000 ms).
    harness().tapAt(160, 240);
    harness().advance(450 + 1100);
    EXPECT_EQ(list->y(), -100);
    EXPECT_TRUE(bubbleShown());
    EXPECT_EQ(user::info["tutorials_complete"], 2);
}

}  // namespace
