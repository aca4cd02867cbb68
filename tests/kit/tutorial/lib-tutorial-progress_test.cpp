// The progress counter is the device's own record but may hold anything an earlier version or
// a damaged file left: it is held within the steps there are.
#include "kit/lib-tutorial.hpp"

#include <gtest/gtest.h>

#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

class TutorialProgress : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    TutorialProgress() {
        stubPages({"home"});
        user::overwriteUser(testsupport::userReply());
        GameContent::info = {{"tutorial", json::array({{{"text", "One."}}, {{"text", "Two."}}})}};
    }
};

TEST_F(TutorialProgress, ProgressOutOfRangeStartsOverOrEnds) {
    struct Case {
        json complete;
        const char* shown;  // null: the tutorial is over
    };
    const Case cases[] = {{-5, "One."}, {-1e300, "One."}, {"-3", "One."}, {1e300, nullptr}};
    for (const Case& c : cases) {
        user::info["tutorial"] = 0;
        user::info["tutorials_complete"] = c.complete;
        open("home");
        harness().advance(400);
        if (c.shown) {
            EXPECT_NE(harness().findText(c.shown), nullptr) << c.complete.dump();
            EXPECT_EQ(user::info["tutorials_complete"], 1) << c.complete.dump();
        } else {
            EXPECT_EQ(harness().findText("One."), nullptr) << c.complete.dump();
            EXPECT_EQ(harness().findText("Two."), nullptr) << c.complete.dump();
        }
    }
}

}  // namespace
