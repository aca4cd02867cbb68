// The framework kit's friend actions, difficulty wording, reload button and text rows.
#include "carried/lib/game-utils/rows.hpp"

#include <gtest/gtest.h>

#include <string>

#include "carried/hooks.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace display = engine::display;
namespace kit = carried::framework::GameUtils;

class FrameworkRows : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // A page is opened first so that the actions start from a current page. "requests" is a stub
    // too, which lets its visits be counted.
    FrameworkRows() {
        stubPages({"first", "requests"});
        open("first");
    }
    // The hook table is global and the tests put lambdas in it that refer to their local
    // variables, so it must be emptied before the next test runs.
    ~FrameworkRows() override { carried::hooks().clear(); }

    // The row's first text, the label.
    static std::shared_ptr<display::Text> labelOf(const display::Group& row) {
        // Children are searched in order and the first text wins. A row without text gives null,
        // which callers here do not expect.
        for (const auto& child : row.children()) {
            if (auto text = std::dynamic_pointer_cast<display::Text>(child)) {
                return text;
            }
        }
        return nullptr;
    }
    // Only direct children are looked at; an image inside a nested group would not be found.
    static bool holdsImage(const display::Group& row, const std::string& path) {
        for (const auto& child : row.children()) {
            auto image = std::dynamic_pointer_cast<display::Image>(child);
            if (image && image->path() == path) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(FrameworkRows, DifficultyLevelsReadAsWords) {
    struct Case {
        double level;
        const char* words;
    };
    // The values probe the limits. Only 1, 2 and 3 have harder wordings; 0, negative values and
    // anything from 4 up to below 6 read as average. 9.9 is still "Relatively Easy" and 10 starts
    // "Very Easy", with no upper end.
    const Case cases[] = {{1, "Very Difficult"}, {2, "Difficult"},       {3, "Somewhat Difficult"},
                          {0, "Average"},        {-2, "Average"},        {4, "Average"},
                          {5.5, "Average"},      {6, "Relatively Easy"}, {9.9, "Relatively Easy"},
                          {10, "Very Easy"},     {250, "Very Easy"}};
    for (const Case& c : cases) {
        EXPECT_EQ(kit::TranslateDifficulty(c.level), c.words) << c.level;
    }
}

TEST_F(FrameworkRows, EachFriendActionClosesTheModalThenActs) {
    json calls = json::array();
    for (const char* name : {"GameUtils.PromptMessageSend", "user.modifyFriend"}) {
        // The name is captured by value because the loop variable changes, while the log is shared
        // by reference. Each call is logged as a pair of name and arguments.
        carried::hooks()[name] = [&calls, name](const json& args) {
            calls.push_back({name, args});
            return json();
        };
    }
    json friendRecord = {{"user_name", "Tomas"}, {"uid", 12}};
    struct Case {
        const char* button;
        json call;  // null: none
        std::size_t requestsVisits;
    };
    // The message action passes the whole record, the removal only the uid and a verb. "See
    // Requests" stands last for a reason: visits add up over the loop, so an earlier place would
    // break the zero counts after it.
    const Case cases[] = {{"Send Message", {"GameUtils.PromptMessageSend", friendRecord}, 0},
                          {"Remove Alliance", {"user.modifyFriend", {12, "remove"}}, 0},
                          {"See Requests", nullptr, 1}};
    for (const Case& c : cases) {
        calls = json::array();
        EXPECT_TRUE(kit::PromptFriendActions(friendRecord));
        EXPECT_TRUE(showing("Tomas"));
        // The registry holds only a weak reference. It is locked before the tap so that the object
        // can still be asked whether it is alive after it has closed.
        auto modal = globalRegistry.modal.lock();
        harness().tap(harness().findText(c.button));
        harness().advance(400);
        EXPECT_FALSE(modal->alive()) << c.button;
        EXPECT_FALSE(globalRegistry.modal_mode);
        // The whole log is compared, so a second hook call fails the case as much as a missing
        // one.
        EXPECT_EQ(calls, c.call.is_null() ? json::array() : json::array({c.call})) << c.button;
        EXPECT_EQ(visitsOf("requests").size(), c.requestsVisits);
    }
}

// No hook is set here, so the removal has nothing to call. The modal must be closed by then, or
// the failure would leave the screen stuck in modal mode.
TEST_F(FrameworkRows, AFriendActionWithoutItsOperationStillClosesTheModal) {
    kit::PromptFriendActions({{"user_name", "Tomas"}, {"uid", 12}});
    harness().tap(harness().findText("Remove Alliance"));
    harness().advance(20);
    EXPECT_FALSE(globalRegistry.modal_mode);
}

TEST_F(FrameworkRows, TheReloadButtonRunsItsTap) {
    int taps = 0;
    auto button = kit::GetReloadButton([&](const display::TouchEvent&) { ++taps; });
    EXPECT_NEAR(button->contentWidth(), 30, 0.01);
    harness().tap(button);
    EXPECT_EQ(taps, 1);
}

TEST_F(FrameworkRows, TextRowOptionsShiftMarkAndWriteTheirDefaults) {
    // The options are taken by reference and the defaults written back into them, so each row
    // needs its own named object. An empty one returns with height 10 and a visible button.
    json plain = json::object();
    auto row = kit::GetTextItemRow("Plain", plain);
    EXPECT_EQ(plain["height"], 10);
    EXPECT_EQ(plain["hide_button"], false);
    EXPECT_TRUE(holdsImage(*row, "images/forward.png"));

    // The mere presence of complete_achievement moves the label 15 to the right, even when it is
    // false. The icon depends on the value, so this row has the gap without the picture.
    json notDone = {{"complete_achievement", false}, {"hide_button", true}};
    auto open = kit::GetTextItemRow("Open", notDone);
    EXPECT_NEAR(labelOf(*open)->x(), labelOf(*row)->x() + 15, 0.01);
    EXPECT_FALSE(holdsImage(*open, "images/icons/achievements_icon.png"));
    EXPECT_FALSE(holdsImage(*open, "images/forward.png"));

    json done = {{"complete_achievement", true}, {"height", 40}, {"unread", true}};
    auto complete = kit::GetTextItemRow("Done", done);
    EXPECT_TRUE(holdsImage(*complete, "images/icons/achievements_icon.png"));
    EXPECT_TRUE(holdsImage(*complete, "images/icons/unread.png"));
    // The background has to be the first child, behind the rest. Its alpha starts at 200 in this
    // unread row, goes to 40 while active and drops to 0 afterwards, so the unread shade does not
    // come back.
    auto background = std::dynamic_pointer_cast<display::Rect>(complete->child(0));
    EXPECT_EQ(background->fillColor().a, 200);
    complete->activate();
    EXPECT_EQ(background->fillColor().a, 40);
    complete->deactivate();
    EXPECT_EQ(background->fillColor().a, 0);
}

}  // namespace
