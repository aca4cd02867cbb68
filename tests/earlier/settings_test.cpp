// The earlier account settings against the development server: the live page's sections and
// message options in two boxes, the second as tall as the content's message types ask, every
// offset in design units whatever the screen's width.
#include "earlier/settings.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/content.hpp"
#include "runtime/records/settings.hpp"
#include "runtime/registry.hpp"
#include "tests/earlier/earlier_screens.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

namespace display = engine::display;
using nlohmann::json;
using screens_test::awaitReplies;
using testsupport::ScreenFixture;

// The height is 80 units with no message types and 30 more for each one, so one type gives 110 and
// three give 80 + 3 * 30 = 170. A null and an empty array both count as no types.
TEST(EarlierSettingsBox, GrowsByThirtyForEachMessageType) {
    const struct {
        json types;
        double height;
    } cases[] = {{json(), 80}, {json::array(), 80}, {{"direct"}, 110}, {{"a", "b", "c"}, 170}};
    for (const auto& c : cases) {
        // Each case goes through the content reader instead of a hand-built list, so the null case
        // also covers how the reader turns an absent value into a list of length zero.
        const auto types = records::readContentFace({{"message_types", c.types}}).message_types;
        EXPECT_DOUBLE_EQ(earlier::GamePages::MessageOptionsBoxHeight(types), c.height) << c.types;
    }
}

// Each test builds its own ScreenFixture and passes it to these helpers, because the screen's size
// is fixed at construction and one test needs a wider screen.
class EarlierSettings : public ::testing::Test {
  protected:
    // The page is opened last, so that it is built by the earlier screens and from the signed-in
    // player's record.
    void show(ScreenFixture& screen) {
        screens_test::signInAsMira(screen);
        earlier_test::useEarlierScreens(screen, {});
        screen.open("settings");
    }
    // The message options' switches, top to bottom and left to right.
    static std::vector<std::shared_ptr<display::Group>> switches(ScreenFixture& screen) {
        std::vector<std::shared_ptr<display::Group>> found;
        for (const auto& object : screen.harness().objects()) {
            auto group = std::dynamic_pointer_cast<display::Group>(object);
            // A group counts as a switch when its data has a "status" key, whatever the value, so
            // switches that are off are found too.
            if (group && group->data().contains("status")) {
                found.push_back(group);
            }
        }
        // Sorting by y and then x makes the index row * 3 + column when there are three channels.
        // This relies on the switches of one row having exactly the same y.
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        return found;
    }
    // Gives the vertical middle of the text's bounds. A missing text records a failure and yields
    // 0, since ASSERT macros cannot be used in a function that returns a value.
    static double middleOf(ScreenFixture& screen, const std::string& text) {
        auto shown = screen.harness().findText(text);
        EXPECT_NE(shown, nullptr) << text;
        return shown ? (shown->contentBounds().yMin + shown->contentBounds().yMax) / 2 : 0;
    }
};

TEST_F(EarlierSettings, EveryLineOfSwitchesLiesInsideTheSecondBox) {
    ScreenFixture screen({.devServer = true});
    show(screen);
    const json& types = field(GameContent::info, "message_types");
    // The later counts and heights rest on this number, so the test stops if it differs. Fourteen
    // types make the box 80 + 14 * 30 = 500 units high.
    ASSERT_EQ(types.size(), 14u);
    // The box's top edge is derived from its title, whose middle lies 15 units below that edge.
    const double top = middleOf(screen, "Message Options") - 15;
    const double bottom = top + earlier::GamePages::MessageOptionsBoxHeight(
                                    records::readContentFace(GameContent::info).message_types);
    const auto cells = switches(screen);
    ASSERT_EQ(cells.size(), 14u * 3) << "push, sms and email: the server's channels";
    for (const auto& cell : cells) {
        // The upper 50 units of the box are kept free of switches, while a switch may end exactly
        // on the bottom edge.
        EXPECT_GT(cell->contentBounds().yMin, top + 50);
        EXPECT_LE(cell->contentBounds().yMax, bottom);
    }
    // The first row's middle is 90 below the top and rows are 30 apart, the same step by which the
    // box grows. The fourteenth row then has its middle at 90 + 13 * 30 = 480, 20 short of the
    // bottom at 500.
    EXPECT_DOUBLE_EQ(middleOf(screen, "direct"), top + 90);
    EXPECT_DOUBLE_EQ(middleOf(screen, "attack") - middleOf(screen, "direct"), 30);
    // Enabled options are held as strings of type and channel joined by an underscore. At opening
    // the only one is push for direct messages.
    EXPECT_EQ(field(globalRegistry.globalTempData, "notification_options"), json({"direct_push"}));
}

TEST_F(EarlierSettings, TheAccountBoxGrowsToHoldNotesThatRunPastItsHeight) {
    ScreenFixture screen({.devServer = true});
    show(screen);
    auto note = screen.harness().findText("Enter yout cell phone number");
    ASSERT_NE(note, nullptr) << "the cell number's note, the last of the account rows";
    // The parent's bounds are measured, so that whatever is grouped with the found text counts
    // towards the note's bottom.
    const double noteBottom = note->parent()->contentBounds().yMax;
    // This is a precondition: unless the notes reach more than 390 units below the first button,
    // the box has no need to grow and the check after it would prove nothing.
    ASSERT_GT(noteBottom - middleOf(screen, "Turn Off"), 390) << "every link unmade: four notes";
    EXPECT_GT(middleOf(screen, "Message Options") - 15, noteBottom);
}

TEST_F(EarlierSettings, OffsetsStayInDesignUnitsOnAWideScreen) {
    ScreenFixture screen({.width = 640, .height = 960, .devServer = true});
    show(screen);
    // Confirms that the design width really is 640, without which the right-edge check below would
    // measure against the wrong width.
    ASSERT_DOUBLE_EQ(gameWidth(), 640);
    // Edges in the content's own units, wherever the list has moved it.
    auto inContent = [](const display::Object& object, double x) {
        return object.parent()->contentToLocal(x, 0)[0];
    };
    auto audio = screen.harness().findText("Turn Off");
    ASSERT_NE(audio, nullptr);
    // The label's parent is the button, so the edge measured is the button's and not that of its
    // text.
    const display::Object& button = *audio->parent();
    // The button keeps 18 units from the right edge and so moves with the width, to 622 here,
    // while the note and the switch columns below stay at fixed offsets from the left.
    EXPECT_DOUBLE_EQ(inContent(button, button.contentBounds().xMax), 640 - 18);
    auto note = screen.harness().findText("Connect to your Facebook");
    ASSERT_NE(note, nullptr) << "the note's first line";
    EXPECT_DOUBLE_EQ(inContent(*note->parent(), note->contentBounds().xMin), 25);
    std::vector<double> columns;
    for (const auto& cell : switches(screen)) {
        // The switches come sorted, so the first three are the top row, one per channel, and their
        // x values give the columns, 45 units apart.
        if (columns.size() < 3) {
            columns.push_back(cell->x());
        }
    }
    EXPECT_EQ(columns, (std::vector<double>{105, 150, 195}));
}

TEST_F(EarlierSettings, TheSharedSectionsAndSwitchesActThroughThePlayerModel) {
    ScreenFixture screen({.devServer = true});
    show(screen);
    screens_test::tapInList(screen, screen.harness().findText("Turn Off"));
    screen.harness().advance(400);
    EXPECT_EQ(num(field(user::info, "audio_enabled")), 0);
    EXPECT_TRUE(screen.showing("Turn On")) << "reopened through the earlier router";

    // Row 1, column 2 is index 5: the second message type, attack, and the third channel, email.
    auto attackEmail = switches(screen)[1 * 3 + 2];
    screens_test::tapInList(screen, attackEmail);
    awaitReplies(screen);
    // The request carries the full list of enabled options joined by commas, not just the one that
    // changed, so direct_push, which was on from the start, is sent along.
    EXPECT_EQ(screens_test::lastParamsOf(screen, "api/set_notifications")["options"],
              "direct_push,attack_email");
    EXPECT_EQ(globalRegistry.current_page_name, "settings");
}

}  // namespace
